# The Qt application, main window and dialogs of the editor (included by
# editor/ui/CMakeLists.txt, in its directory scope).
#   vantorra_editor_window: the dialog templates and the dialogs built from
#     them, the main window CScenEditDlg and the application CPlotwrightApp.
#   plotwright: the scenario editor program.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

add_library(vantorra_editor_window STATIC
  dialog_template.cpp dialog_template.h
  template_dialog.cpp template_dialog.h
  enter_string.cpp enter_string.h
  command_dialogs.cpp command_dialogs.h
  mission_select.cpp mission_select.h
  info_dialogs.cpp info_dialogs.h
  file_dialogs.cpp file_dialogs.h
  ui_support.cpp ui_support.h
  scen_edit_dlg.cpp scen_edit_dlg.h command_ids.h
  plotwright_app.cpp plotwright_app.h)
set_target_properties(vantorra_editor_window PROPERTIES AUTOMOC ON AUTORCC ON)
target_link_libraries(vantorra_editor_window
  PUBLIC vantorra_editor vantorra_skin vantorra_files vantorra_model vantorra_platform Qt6::Widgets)

add_executable(plotwright plotwright_main.cpp)
set_target_properties(plotwright PROPERTIES AUTOMOC ON)
target_link_libraries(plotwright PRIVATE vantorra_config vantorra_editor_window)
