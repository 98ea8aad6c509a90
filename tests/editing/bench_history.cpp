// Cost of the edit history on a generated mission of 256 triggers with 20
// commands each (missiongen --large): recording a step (the scenario's state
// captured, sharing what the step left alone, and added to the history),
// undoing and redoing one (the scenario put back into the state, its texts
// composed), and the memory that 200 steps hold. Each step changes one
// trigger, a different one each time, as a designer's edits do.

#include "editor/editing/edit_history.h"
#include "editor/editing/scenario_state.h"
#include "large_mission_fixture.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>

using namespace plotwright::model;
using namespace plotwright::editing;
using editingbench::LargeMission;

namespace {

constexpr int kTriggers = 256;

void RecordStep(benchmark::State& state) {
    LargeMission& mission = LargeMission::Get(kTriggers);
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
    LargeMission& mission = LargeMission::Get(kTriggers);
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
    LargeMission& mission = LargeMission::Get(kTriggers);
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
