// libFuzzer target: the scenario dump reader on arbitrary bytes, then the
// writer on whatever texts the reader gave the scenario.

#include "editor/files/scenario_dump.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<Scenario> scenario = MakeScenario();
    LoadDumpFromMemory(*scenario, {reinterpret_cast<const char*>(data), size});
    const std::string written = DumpText(*scenario);
    LoadDumpFromMemory(*scenario, written);
    return 0;
}
