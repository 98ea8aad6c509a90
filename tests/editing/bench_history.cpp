// Cost of the edit history on a generated mission of 256 triggers with 20
// commands each (missiongen --large): recording a step (the scenario's state
// captured, sharing what the step left alone, and added to the history),
// undoing and redoing one (the scenario put back into the state, its texts
// composed), and the memory that 200 steps hold. Each step changes one
// trigger, a different one each time, as a designer's edits do.

#include "editor/control/control_table.h"
#include "editor/editing/edit_history.h"
#include "editor/editing/scen_editor.h"
#include "editor/editing/scenario_state.h"
#include "editor/files/script_reader.h"
#include "editor/model/command_block.h"
#include "tests/support/game_folder.h"
#include "tools/missiongen/large_mission.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>
#include <stdexcept>

using namespace plotwright::model;
using namespace plotwright::editing;

namespace {

constexpr int kTriggers = 256;

// The sample game directory with the large mission, opened in an editor.
class LargeMission {
public:
    static LargeMission& Get() {
        static LargeMission mission;
        return mission;
    }
    ScenEditor& Editor() { return *editor_; }

    // A small change of trigger `n % kTriggers`: its repeat count.
    void Edit(int n) {
        CommandBlock& trigger = *editor_->Trigger(n % kTriggers);
        trigger.repeatCount = trigger.repeatCount == 7 ? 8 : 7;
    }

private:
    LargeMission() {
        ::setenv("VANTORRA_NO_DIALOGS", "1", 1);
        game_.CopyWholeSample();
        missiongen::LargeMissionSize size;
        size.triggers = kTriggers;
        missiongen::GenerateLargeMission(game_.Game(), size);
        editor_ = std::make_unique<ScenEditor>(table_, game_.Game());
        plotwright::files::MissionState state;
        if (!plotwright::files::OpenMission(*editor_, missiongen::LargeMissionMap(size), false,
                                            state) ||
            editor_->Triggers().Count() != kTriggers)
            throw std::runtime_error("the large mission did not open");
    }

    testsupport::GameFolder game_{"bench_history"};
    plotwright::control::ControlTable table_;
    std::unique_ptr<ScenEditor> editor_;
};

void RecordStep(benchmark::State& state) {
    LargeMission& mission = LargeMission::Get();
    EditHistory history;
    history.Reset(CaptureState(mission.Editor(), {}, nullptr));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mission.Edit(n++);
        state.ResumeTiming();
        history.Record("step", CaptureState(mission.Editor(), {}, &history.Current()), {}, {});
    }
}

// Alternately undoes and redoes the last of 200 steps.
void UndoOrRedoStep(benchmark::State& state) {
    LargeMission& mission = LargeMission::Get();
    EditHistory history;
    history.Reset(CaptureState(mission.Editor(), {}, nullptr));
    for (int n = 0; n < EditHistory::kLimit; ++n) {
        mission.Edit(n);
        history.Record("step", CaptureState(mission.Editor(), {}, &history.Current()), {}, {});
    }
    bool undo = true;
    for (auto _ : state) {
        RestoreState(mission.Editor(), *(undo ? history.Undo() : history.Redo()).state);
        undo = !undo;
    }
}

// The heap that 200 steps add to the history, as a counter in MiB.
void MemoryOf200Steps(benchmark::State& state) {
    LargeMission& mission = LargeMission::Get();
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto history = std::make_unique<EditHistory>();
        history->Reset(CaptureState(mission.Editor(), {}, nullptr));
        const size_t first = mallinfo2().uordblks;
        for (int n = 0; n < EditHistory::kLimit; ++n) {
            mission.Edit(n);
            history->Record("step", CaptureState(mission.Editor(), {}, &history->Current()), {},
                            {});
        }
        const size_t after = mallinfo2().uordblks;
        state.counters["history_MiB"] = static_cast<double>(after - before) / (1 << 20);
        state.counters["first_state_MiB"] = static_cast<double>(first - before) / (1 << 20);
        benchmark::DoNotOptimize(history);
    }
}

BENCHMARK(RecordStep)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoOrRedoStep)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryOf200Steps)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
