#pragma once
// A generated mission of many triggers with 20 commands each (missiongen
// --large) on a copy of the sample game directory, opened in an editor with no
// controls: the subject of the editing layer's benchmarks. One per size, made
// once per program.

#include "editor/control/control_table.h"
#include "editor/editing/scen_editor.h"
#include "editor/files/script_reader.h"
#include "editor/model/command_block.h"
#include "tests/support/game_folder.h"
#include "tools/missiongen/large_mission.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

namespace editingbench {

class LargeMission {
public:
    static LargeMission& Get(int triggers) {
        static std::map<int, std::unique_ptr<LargeMission>> missions;
        auto& mission = missions[triggers];
        if (!mission)
            mission.reset(new LargeMission(triggers));
        return *mission;
    }
    plotwright::editing::ScenEditor& Editor() { return *editor_; }
    const plotwright::files::MissionState& State() const { return state_; }

    // A small change of trigger `n` (modulo the count): its repeat count.
    void Edit(int n) {
        plotwright::model::CommandBlock& trigger = *editor_->Trigger(n % triggers_);
        trigger.repeatCount = trigger.repeatCount == 7 ? 8 : 7;
    }

private:
    explicit LargeMission(int triggers) : triggers_(triggers) {
        ::setenv("VANTORRA_NO_DIALOGS", "1", 1);
        game_.CopyWholeSample();
        missiongen::LargeMissionSize size;
        size.triggers = triggers;
        missiongen::GenerateLargeMission(game_.Game(), size);
        editor_ = std::make_unique<plotwright::editing::ScenEditor>(table_, game_.Game());
        if (!plotwright::files::OpenMission(*editor_, missiongen::LargeMissionMap(size), false,
                                            state_) ||
            editor_->Triggers().Count() != triggers)
            throw std::runtime_error("the large mission did not open");
    }

    int triggers_;
    testsupport::GameFolder game_{"bench_large_mission"};
    plotwright::control::ControlTable table_;
    std::unique_ptr<plotwright::editing::ScenEditor> editor_;
    plotwright::files::MissionState state_;
};

} // namespace editingbench
