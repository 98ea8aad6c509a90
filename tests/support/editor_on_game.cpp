/*
 * Builds a ScenEditor over a temporary copy of the sample game, loads a map into it on request,
 * and takes the editor and the string table down again together.
 */
#include "tests/support/editor_on_game.h"

#include "editor/files/map_scenario.h"
#include "editor/model/string_table.h"

#include <filesystem>

namespace testsupport {

using namespace plotwright::model;

EditorOnGame::EditorOnGame(plotwright::control::ControlTable& table) {
    game.CopySample({"Data", "Maps", "Missions", "drive_c"});
    std::filesystem::create_directories(game.Game() / "Missions" / "Pictures");
    std::filesystem::create_directories(game.Game() / "UserMissions");
    StringTable::Load(game.GamePath());
    editor = std::make_unique<plotwright::editing::ScenEditor>(table, game.Game());
    for (Template& entry : editor->Functions())
        entry.MarkSlotsFilled();
}

EditorOnGame::~EditorOnGame() {
    // Reset by hand: left to the member's own destruction, the editor would go only after this
    // body, when the string table is already cleared.
    editor.reset();
    StringTable::Clear();
}

bool EditorOnGame::LoadSampleMap() {
    if (!plotwright::files::LoadMap(*editor, "Maps\\Ashford.m3d"))
        return false;
    editor->SetLoaded(true);
    editor->ResetObjects();
    editor->ResetHistory(); // a new mission, as the main window's New makes one
    return true;
}

} // namespace testsupport
