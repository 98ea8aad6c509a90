// Fuzz target: the mission script and pages file, read, written and read
// again as the editor opens a mission. The input is a pages file and an
// unscrambled script, separated by a NUL byte. When both read without error
// and what was read is what the formats can hold (fuzz_scenario.h: PlainNames,
// PlainConditions, PlainPages), the mission written from them reads without
// error too, and writing that gives the same script and pages file.

#include "editor/files/map_scenario.h"
#include "editor/files/mission_export.h"
#include "editor/files/script_reader.h"
#include "fuzz_scenario.h"

using namespace plotwright::model;
using namespace plotwright::files;

namespace {

struct Written {
    std::string script;
    std::string pages;
    bool plain = false; // what was read is what the formats hold
};

// Reads the mission into the scenario and writes it; nothing when the reader
// fails.
std::optional<Written> ReadAndWrite(Scenario& scenario, std::string_view pages,
                                    std::string_view script) {
    scenario.ResetObjects();
    fuzzing::FillMap(scenario);
    MissionState state;
    state.scriptText.assign(script);
    try {
        ReadPagesFile(scenario, pages, state.pages);
        ParseScript(scenario, state);
        FixDynGroupNames(scenario);
        scenario.UpdateTexts();
        const MissionScript written = MissionScriptText(scenario);
        return Written{written.bytes, PagesFileText(scenario, written.pages),
                       fuzzing::PlainNames(scenario) && fuzzing::PlainConditions(scenario) &&
                           fuzzing::PlainPages(written.pages)};
    } catch (const EditorError&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<Scenario> scenario = fuzzing::MakeScenario();
    const std::vector<std::string_view> parts = fuzzing::SplitAtNul(fuzzing::AsText(data, size), 2);
    const std::optional<Written> first = ReadAndWrite(*scenario, parts[0], parts[1]);
    if (!first || !first->plain)
        return 0;
    const std::optional<Written> second = ReadAndWrite(*scenario, first->pages, first->script);
    FUZZ_CHECK(second.has_value());
    FUZZ_CHECK(second->script == first->script);
    FUZZ_CHECK(second->pages == first->pages);
    return 0;
}
