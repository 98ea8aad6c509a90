// Fuzz target: the scenario dump reader on arbitrary bytes, then the writer on
// whatever texts the reader gave the scenario. When those are texts the format
// can carry (no empty name, no "#", which may read back as a section keyword,
// a one-line description, no line over 1024 bytes), reading the dump back
// gives the same texts, so writing again gives the same dump.

#include "editor/files/scenario_dump.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "fuzz_scenario.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <unistd.h>

using namespace plotwright::model;
using namespace plotwright::files;

namespace fs = std::filesystem;

namespace {

constexpr const char* kStrings = "#STRINGS\r\ntxtPlayer Player\r\ntxtDynGroup Group\r\n"
                                 "txtObjective Objective\r\ntxtSwitch Switch\r\n"
                                 "txtTimer Timer\r\n#END\r\n";

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::unique_ptr<Scenario> MakeScenario() {
    std::string pattern = (fs::temp_directory_path() / "fuzz-dump-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    const fs::path root = pattern;
    fs::create_directories(root / "Data");
    WriteFile(root / "Data/str", kStrings);
    WriteFile(root / "Data/FuncDecl", "#FUNCTIONS\r\nAlways() \"always\" \"Always\"\r\n#END\r\n"
                                      "#GROUPS\r\n#nations\r\nRed\r\nBlue\r\n#END\r\n");
    WriteFile(root / "Data/FuncStruct", "#CONDITION\r\nAlways\r\n#END\r\n");
    WriteFile(root / "Data/orders.lst", "#Line\r\n***\r\n#END\r\n");
    WriteFile(root / "Data/unitslist.dat", "Red\r\nPike(RE) Pikeman\r\n");
    WriteFile(root / "Data/upglist.dat", "");
    StringTable::LoadFromMemory(kStrings);
    auto scenario = std::make_unique<Scenario>(root);
    scenario->ResetObjects();
    for (int i = 0; i < 5; ++i) {
        auto trigger = std::make_unique<CommandBlock>();
        trigger->text = "Trigger" + std::to_string(i);
        scenario->Triggers().Append(std::move(trigger));
    }
    std::error_code ec;
    fs::remove_all(root, ec);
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
