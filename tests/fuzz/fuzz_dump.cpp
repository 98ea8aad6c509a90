// Fuzz target: the scenario dump reader on arbitrary bytes, then the writer on
// whatever texts the reader gave the scenario. Reading that dump back gives the
// same texts, so writing again gives the same dump, unless a text is one the
// format cannot carry: an empty name or one that begins with "#", a description
// of more than one line, a line of more than 1024 bytes, or a text holding a
// section keyword (sections are found by searching the whole text).

#include "editor/files/scenario_dump.h"
#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "editor/model/text_file.h"
#include "fuzz_support.h"
#include "platform/shared_list_file.h"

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

constexpr std::string_view kKeywords[] = {"#TITLE",    "#DESCRIPTION", "#OBJECTIVES",
                                          "#PAGES",    "#DYNGROUPS",   "#SWITCHES",
                                          "#TRIGGERS", "#TIMERS",      "#PLAYERS"};

bool IsKeywordLine(std::string_view line) {
    for (std::string_view keyword : kKeywords)
        if (line == keyword)
            return true;
    return false;
}

bool HoldsKeyword(std::string_view line) {
    for (std::string_view keyword : kKeywords)
        if (line.find(keyword) != std::string_view::npos)
            return true;
    return false;
}

// Whether every text of a dump the writer made comes back from reading it.
bool SurvivesReading(std::string_view dump) {
    std::string_view section;
    int lines = 0;
    for (const std::string& line : platform::SplitLines(dump)) {
        if (IsKeywordLine(line)) {
            section = line;
            lines = 0;
            continue;
        }
        if (line == "#END") {
            section = {};
            continue;
        }
        if (section.empty())
            continue; // the empty line between two sections
        ++lines;
        const bool single = section == "#TITLE" || section == "#DESCRIPTION";
        if ((single && lines > 1) || (!single && line.empty()) || line.starts_with('#') ||
            line.size() > static_cast<size_t>(kMaxLineLength) || HoldsKeyword(line))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<Scenario> scenario = MakeScenario();
    LoadDumpFromMemory(*scenario, {reinterpret_cast<const char*>(data), size});
    const std::string written = DumpText(*scenario);
    LoadDumpFromMemory(*scenario, written);
    if (SurvivesReading(written))
        FUZZ_CHECK(DumpText(*scenario) == written);
    return 0;
}
