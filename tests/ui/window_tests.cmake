# Tests of the Qt application, main window and dialogs (included by
# tests/ui/CMakeLists.txt): the real window offscreen in a temporary copy of
# gamedata/, driven with Qt Test.
#   ui_test_main_window: commands, keys, questions, failures, the activation
#     refresh, and the program's start without its strings file.
#   ui_test_main_window_screens: pictures of the window and its dialogs in
#     test-output/ui of the build folder, and the dialog templates.
if(NOT TARGET vantorra_editor_window)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

vantorra_add_gtest(ui_test_main_window SOURCES test_main_window.cpp
  LIBS vantorra_editor_window Qt6::Test QT)
target_compile_definitions(ui_test_main_window PRIVATE
  PLOTWRIGHT_PROGRAM="$<TARGET_FILE:plotwright>"
  PLOTWRIGHT_CLI="$<TARGET_FILE:plotwright-cli>")
add_dependencies(ui_test_main_window plotwright plotwright-cli)

vantorra_add_gtest(ui_test_main_window_screens SOURCES test_main_window_screens.cpp
  LIBS vantorra_editor_window Qt6::Test QT)
