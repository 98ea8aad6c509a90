// Cost of writing and of reading back a mission of 64, 128 and 256 triggers
// made on the sample catalogue: the script text alone, the whole export (every
// file replaced on disk and the map patched), and opening the mission again.

#include "editor/files/mission_export.h"
#include "editor/files/script_reader.h"
#include "mission_test_support.h"
#include "platform/huge_heap.h"

#include <benchmark/benchmark.h>

using namespace plotwright::model;
using namespace plotwright::files;

using namespace missiontest;

namespace {

// The heap as plotwright-cli and the editor set it up before they read or
// write a mission. Left as glibc sets it, the heap's top past 128 KiB goes back
// to the kernel when the script's buffer is freed, and the next composition
// faults it in again: at 256 triggers (a script of 93 KB, a buffer of 128 KB)
// a third of the time measured, which the programs never spend.
const bool kHeapAsInThePrograms = [] {
    platform::UseHugeHeapPages(std::size_t{128} << 20);
    return true;
}();

// A game directory with the sample data and maps and a generated scenario.
struct Bench {
    explicit Bench(int triggers) : folder(SourceDir() / "gamedata" / "Data", "bench_export") {
        setenv("VANTORRA_NO_DIALOGS", "1", 1);
        fs::copy(SourceDir() / "gamedata" / "Maps", folder.Game() / "Maps",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        scenario = folder.MakeScenario();
        if (!LoadMap(*scenario, "Maps\\Ashford.m3d"))
            throw std::runtime_error("cannot read the sample map");
        BuildLargeScenario(*scenario, triggers);
    }
    GameFolder folder;
    std::unique_ptr<Scenario> scenario;
};

void ComposeScript(benchmark::State& state) {
    Bench bench(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        MissionScript script = MissionScriptText(*bench.scenario);
        bytes = script.bytes.size();
        benchmark::DoNotOptimize(script);
    }
    state.counters["script_bytes"] = static_cast<double>(bytes);
    state.SetComplexityN(state.range(0));
}

void ExportMissionFiles(benchmark::State& state) {
    Bench bench(static_cast<int>(state.range(0)));
    for (auto _ : state)
        ExportMission(*bench.scenario);
    state.SetComplexityN(state.range(0));
}

void OpenMissionFiles(benchmark::State& state) {
    Bench bench(static_cast<int>(state.range(0)));
    ExportMission(*bench.scenario);
    auto opened = bench.folder.MakeScenario();
    for (auto _ : state) {
        MissionState mission;
        if (!OpenMission(*opened, "Maps\\Ashford.m3d", false, mission))
            state.SkipWithError("the mission did not open");
        benchmark::DoNotOptimize(opened->Triggers().Count());
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(ComposeScript)->Arg(64)->Arg(128)->Arg(256)->Complexity(benchmark::oN);
BENCHMARK(ExportMissionFiles)->Arg(64)->Arg(128)->Arg(256)->Complexity(benchmark::oN);
BENCHMARK(OpenMissionFiles)->Arg(64)->Arg(128)->Arg(256)->Complexity(benchmark::oN);

} // namespace
