// Fuzz target: the scenario dump reader on arbitrary bytes, then the writer on
// whatever texts the reader gave the scenario. When those are texts the format
// can carry (no empty name, no "#", which may read back as a section keyword,
// a one-line description, no line over 1024 bytes), reading the dump back
// gives the same texts, so writing again gives the same dump.

#include "editor/files/scenario_dump.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "fuzz_scenario.h"
#include "tests/support/game_folder.h"

#include <cstdint>
#include <memory>

using namespace plotwright::model;
using namespace plotwright::files;

namespace {

constexpr const char* kStrings = "#STRINGS\r\ntxtPlayer Player\r\ntxtDynGroup Group\r\n"
                                 "txtObjective Objective\r\ntxtSwitch Switch\r\n"
                                 "txtTimer Timer\r\n#END\r\n";

// A scenario read from a small data set; the folder goes, the scenario stays.
std::unique_ptr<Scenario> MakeScenario() {
    const testsupport::GameFolder folder("fuzz_dump");
    folder.WriteData({.strings = kStrings,
                      .declarations = "#FUNCTIONS\r\nAlways() \"always\" \"Always\"\r\n#END\r\n"
                                      "#GROUPS\r\n#nations\r\nRed\r\nBlue\r\n#END\r\n",
                      .structure = "#CONDITION\r\nAlways\r\n#END\r\n"});
    StringTable::LoadFromMemory(kStrings);
    auto scenario = std::make_unique<Scenario>(folder.Game());
    scenario->ResetObjects();
    for (int i = 0; i < 5; ++i) {
        auto trigger = std::make_unique<CommandBlock>();
        trigger->text = "Trigger" + std::to_string(i);
        scenario->Triggers().Append(std::move(trigger));
    }
    return scenario;
}

// Whether every text the dump holds comes back from reading it: plain names
// (fuzz_scenario.h), and a title and description of one line without "#".
bool SurvivesReading(const Scenario& scenario) {
    for (const std::string_view single : {scenario.Title(), scenario.Description()})
        if (single.size() > 1000 || single.find_first_of("#\r\n") != std::string_view::npos)
            return false;
    return fuzzing::PlainNames(scenario);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<Scenario> scenario = MakeScenario();
    LoadDumpFromMemory(*scenario, {reinterpret_cast<const char*>(data), size});
    const std::string written = DumpText(*scenario);
    const bool survives = SurvivesReading(*scenario);
    LoadDumpFromMemory(*scenario, written);
    if (survives)
        FUZZ_CHECK(DumpText(*scenario) == written);
    return 0;
}
