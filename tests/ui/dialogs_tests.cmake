# Tests of the editing dialogs (included by tests/ui/CMakeLists.txt).
#   ui_test_dialog_arguments: argument editing of the ScenEditor through fake
#     controls; no Qt.
#   ui_test_dialog_widgets: each dialog offscreen with a real ScenEditor;
#     screenshots go to <build>/screenshots.
vantorra_add_gtest(ui_test_dialog_arguments SOURCES test_dialog_arguments.cpp LIBS vantorra_editor)

if(NOT TARGET vantorra_editor_window)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

vantorra_add_gtest(ui_test_dialog_widgets SOURCES test_dialog_widgets.cpp
  LIBS vantorra_editor_window Qt6::Test QT)
vantorra_add_gtest(ui_test_dialog_entry SOURCES test_dialog_entry.cpp
  LIBS vantorra_editor_window Qt6::Test QT)
vantorra_add_gtest(ui_test_dialog_pictures SOURCES test_dialog_pictures.cpp
  LIBS vantorra_editor_window Qt6::Test QT)

# The end-to-end test: a mission composed in the real main window, saved, and
# listed by plotwright-cli.
if(TARGET plotwright-cli)
  vantorra_add_gtest(ui_test_dialog_mission SOURCES test_dialog_mission.cpp
    LIBS vantorra_editor_window Qt6::Test QT)
  target_compile_definitions(ui_test_dialog_mission PRIVATE
    PLOTWRIGHT_CLI="$<TARGET_FILE:plotwright-cli>")
  add_dependencies(ui_test_dialog_mission plotwright-cli)
endif()
