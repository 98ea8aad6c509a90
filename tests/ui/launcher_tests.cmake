# Tests of the game launcher (included by tests/ui/CMakeLists.txt). They talk to
# the stand-in game korun-sim, as the running game window and as the korun.exe
# that the launcher starts; its path comes as KORUN_EXE. Without the game host
# in the build there is no game to talk to, and the tests are left out.
#   ui_test_game_launcher: the launcher itself, no window.
#   ui_test_game_launcher_window: F9 and F4 on the real main window, offscreen.
if(NOT TARGET korun-sim)
  message(STATUS "Game launcher tests left out: korun-sim is not part of this build")
  return()
endif()

vantorra_add_gtest(ui_test_game_launcher SOURCES test_game_launcher.cpp LIBS vantorra_editor)
target_compile_definitions(ui_test_game_launcher PRIVATE
  KORUN_EXE="$<TARGET_FILE_DIR:korun-sim>/korun.exe")
add_dependencies(ui_test_game_launcher korun-sim)

if(TARGET vantorra_editor_window)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  vantorra_add_gtest(ui_test_game_launcher_window SOURCES test_game_launcher_window.cpp
    LIBS vantorra_editor_window Qt6::Test QT
    ENVIRONMENT LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp)
  target_compile_definitions(ui_test_game_launcher_window PRIVATE
    KORUN_EXE="$<TARGET_FILE_DIR:korun-sim>/korun.exe")
  add_dependencies(ui_test_game_launcher_window korun-sim)
endif()
