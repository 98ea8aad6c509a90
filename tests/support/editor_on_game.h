#pragma once
// The string table and a ScenEditor on a temporary copy of the sample game
// directory (Data, Maps, Missions and the drive), as the editing tests and
// the dialog tests work on it.

#include "tests/support/game_folder.h"

#include "editor/control/control_table.h"
#include "editor/editing/scen_editor.h"

#include <memory>

namespace testsupport {

class EditorOnGame {
public:
    // Every function's argument places count as filled, as outside a running dialog.
    explicit EditorOnGame(plotwright::control::ControlTable& table);
    ~EditorOnGame();
    EditorOnGame(const EditorOnGame&) = delete;
    EditorOnGame& operator=(const EditorOnGame&) = delete;

    // Opens the sample map Ashford as "New scenario" does; false when it fails.
    bool LoadSampleMap();

    GameFolder game{"editor_on_game"};
    std::unique_ptr<plotwright::editing::ScenEditor> editor;
};

} // namespace testsupport
