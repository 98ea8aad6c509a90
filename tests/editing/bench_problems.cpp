// Cost of the problems check, where-used and find on generated missions of
// 256 and 2000 triggers with 20 commands each (missiongen --large): the check
// runs after every edit in the window, find and where-used at every keystroke
// of the find window.

#include "editor/editing/find_text.h"
#include "editor/editing/object_refs.h"
#include "editor/editing/problems.h"
#include "large_mission_fixture.h"

#include <benchmark/benchmark.h>

using namespace plotwright::editing;
using editingbench::LargeMission;

namespace {

// The whole check, as after a change that may reach every trigger (after an
// edit of one trigger the window's check looks again at that one alone: that
// is in the edit benchmarks of the window).
void CheckProblemsOf(benchmark::State& state) {
    LargeMission& mission = LargeMission::Get(static_cast<int>(state.range(0)));
    size_t problems = 0;
    for (auto _ : state) {
        const std::vector<Problem> found =
            CheckProblems(mission.Editor(), mission.Editor().LeftOut());
        problems = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["problems"] = static_cast<double>(problems);
}

// The check the window runs after a trigger moved down: the moved trigger,
// marked as edited, is looked at again, the others' kept results replayed.
void KeptCheckAfterMove(benchmark::State& state) {
    LargeMission& mission = LargeMission::Get(static_cast<int>(state.range(0)));
    plotwright::model::CommandSeq& triggers = mission.Editor().Triggers();
    KeptChecks kept;
    CheckProblems(mission.Editor(), mission.Editor().LeftOut(), nullptr, &kept);
    int moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        triggers.MoveDown(moved);
        static_cast<plotwright::model::CommandBlock&>(*triggers.Get(moved + 1)).MarkEdited();
        moved = (moved + 41) % (triggers.Count() - 1);
        state.ResumeTiming();
        const std::vector<Problem> found =
            CheckProblems(mission.Editor(), mission.Editor().LeftOut(), nullptr, &kept);
        benchmark::DoNotOptimize(found);
    }
}

// A text of many matches, then an object's uses.
void FindAndWhereUsed(benchmark::State& state) {
    LargeMission& mission = LargeMission::Get(static_cast<int>(state.range(0)));
    const std::vector<ObjectRef> ford = FindObjects(mission.Editor(), "Old Ford");
    if (ford.empty()) {
        state.SkipWithError("the zone Old Ford is not on the map");
        return;
    }
    size_t matches = 0;
    for (auto _ : state) {
        matches = FindText(mission.Editor(), "old ford").size();
        matches += WhereUsed(mission.Editor(), ford[0]).size();
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(matches);
}

BENCHMARK(CheckProblemsOf)->Arg(256)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(KeptCheckAfterMove)->Arg(256)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(FindAndWhereUsed)->Arg(256)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
