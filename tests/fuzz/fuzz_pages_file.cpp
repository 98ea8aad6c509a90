// Fuzz target: the mission pages file (objectives and briefing pages), read,
// written and read again. When what was read is what the format can hold
// (fuzz_scenario.h: PlainNames, PlainPages), writing and reading it again
// change nothing.

#include "editor/files/mission_export.h"
#include "editor/files/script_reader.h"
#include "fuzz_scenario.h"

using namespace plotwright::model;
using namespace plotwright::files;

namespace {

struct Reading {
    std::vector<std::string> objectives;
    PageList pages;
    std::string written;
    bool plain = false; // what was read is what the format holds
};

Reading Read(Scenario& scenario, std::string_view text) {
    scenario.ResetObjects();
    Reading reading;
    ReadPagesFile(scenario, text, reading.pages);
    const TextList& objectives = scenario.GetGroup(kObjectivesGroup);
    for (int k = 0; k < objectives.Count(); ++k)
        reading.objectives.push_back(objectives[k]);
    reading.written = PagesFileText(scenario, reading.pages);
    reading.plain = fuzzing::PlainNames(scenario) && fuzzing::PlainPages(reading.pages);
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<Scenario> scenario = fuzzing::MakeScenario();
    const Reading first = Read(*scenario, fuzzing::AsText(data, size));
    for (const PageRecord& page : first.pages)
        FUZZ_CHECK(page.picture.ends_with(".gp") && page.text.size() <= 511);
    if (!first.plain)
        return 0;
    const Reading second = Read(*scenario, first.written);
    const Reading third = Read(*scenario, second.written);
    FUZZ_CHECK(second.written == first.written);
    FUZZ_CHECK(third.objectives == second.objectives);
    FUZZ_CHECK(third.pages == second.pages);
    return 0;
}
