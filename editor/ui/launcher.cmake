# The game launcher (included by editor/ui/CMakeLists.txt, in its directory
# scope): "play the mission" and "go to the map editor". It links no Qt, so it
# goes into the editor's Qt-free library, which the main window links.
target_sources(vantorra_editor PRIVATE game_launcher.cpp game_launcher.h)
