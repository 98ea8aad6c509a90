# The editing dialogs (included by editor/ui/CMakeLists.txt, in its directory
# scope, after window.cmake).
#   In vantorra_editor (no Qt): argument editing of the ScenEditor.
#   In vantorra_editor_window: the dialogs that ask for the value of one
#     argument (objects, numbers, formations, unit types, upgrades, directions,
#     alliances), the mission-properties dialog and the briefing-page dialog,
#     which the main window makes.
target_sources(vantorra_editor PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/argument_editing.cpp)

if(NOT TARGET vantorra_editor_window)
  return()
endif()
target_sources(vantorra_editor_window PRIVATE
  dialogs/editing_dialog.cpp dialogs/editing_dialog.h
  dialogs/editing_templates.cpp dialogs/editing_templates.h
  dialogs/object_select.cpp dialogs/object_select.h
  dialogs/num_input.cpp dialogs/num_input.h
  dialogs/formation_dialog.cpp dialogs/formation_dialog.h
  dialogs/tree_choosers.cpp dialogs/tree_choosers.h
  dialogs/direction_dialog.cpp dialogs/direction_dialog.h
  dialogs/alliance_table.cpp dialogs/alliance_table.h
  dialogs/friends_edit.cpp dialogs/friends_edit.h
  dialogs/mission_pictures.cpp dialogs/mission_pictures.h
  dialogs/properties_edit.cpp dialogs/properties_edit.h
  dialogs/page_pictures.cpp dialogs/page_pictures.h
  dialogs/edit_page.cpp dialogs/edit_page.h)
