// The Windows build of velmora: a 32-bit DLL that imports the game's 18
// functions from korun.exe by name and exports OnInit and ProcessScenary; and
// the Windows korun.exe, a program that exports those 18 by name.
#include "tests/missionmodule/module_run.h"

#include <algorithm>
#include <set>

using namespace moduletest;

namespace {

// Checks the two Windows binaries by reading their headers, without running them. SetUp dumps the
// DLL with objdump into lines, which ImportsFrom searches for one library's import table. Exports
// takes its dump as a parameter, so the korun.exe tests make a second dump and pass that in. Names
// are compared as sets, so neither the order of this list nor that of the tables matters, but a
// missing or extra name fails.
const std::vector<std::string> kGameExports = {
    "RegisterVar",      "RegisterUnits",   "RegisterZone",      "RegisterDynGroup",
    "RegisterUnitType", "SetPlayerName",   "SaveSelectedUnits", "ClearSelection",
    "SelectUnits",      "SelChangeNation", "SelSendTo",         "AttackEnemyInZone",
    "GetUnitsAmount0",  "GetUnitsAmount1", "GetUnitsAmount2",   "GetTotalAmount0",
    "GetResource",      "AddResource"};

class VelmoraDllTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // An empty path means there is nothing to inspect, so the test is skipped before objdump
        // is started.
        if (std::string(VELMORA_DLL).empty() || std::string(KORUN_WINDOWS_EXE).empty() ||
            std::string(MINGW_OBJDUMP).empty())
            GTEST_SKIP() << "the mingw-w64 cross compiler (g++-mingw-w64-i686) is not installed";
        ASSERT_NO_FATAL_FAILURE(lines = Headers(VELMORA_DLL));
    }

    // The lines of `objdump -p FILE`.
    std::vector<std::string> Headers(const std::string& file) {
        const testsupport::ProcessResult objdump =
            testsupport::RunProcess(MINGW_OBJDUMP, {"-p", file});
        EXPECT_EQ(objdump.exitCode, 0) << objdump.err;
        return Lines(objdump.out);
    }

    // The names imported from DLL (the lines after "DLL Name: DLL" up to the next DLL).
    std::set<std::string> ImportsFrom(const std::string& dll) const {
        std::set<std::string> names;
        bool inside = false;
        for (const std::string& line : lines) {
            if (line.find("DLL Name:") != std::string::npos) {
                // The next library's heading sets this back to false, so names are taken only from
                // the table asked for.
                inside = line.ends_with("DLL Name: " + dll);
                continue;
            }
            // The column heading must be skipped here: its second word is no number, so the parse
            // below would fail on it and end the table before the first name.
            if (!inside || line.find("Hint/Ord") != std::string::npos)
                continue;
            // "\tHINT-RVA\t ORDINAL  NAME"; the table ends at the first other line.
            std::istringstream in(line);
            std::string rva, name;
            int hint = 0;
            // The address is read as text because it is hexadecimal. For "\t8050\t   12
            // AddResource" this gives rva "8050", hint 12 and name "AddResource".
            if (!line.starts_with("\t") || !(in >> rva >> hint >> name)) {
                inside = false;
                continue;
            }
            names.insert(name);
        }
        return names;
    }

    // The names of the export table ("[   0] OnInit") of the headers HEADERS.
    static std::set<std::string> Exports(const std::vector<std::string>& headers) {
        std::set<std::string> names;
        bool inside = false;
        for (const std::string& line : headers) {
            if (line.find("[Ordinal/Name Pointer] Table") != std::string::npos) {
                inside = true;
                continue;
            }
            if (inside) {
                const auto close = line.find(']');
                // The first line without brackets ends the table, and nothing after it is read.
                if (line.find('[') == std::string::npos || close == std::string::npos)
                    break;
                // In "[   0] OnInit" the bracket closes at 5, the search from 6 stops at 7, and
                // the rest is "OnInit".
                names.insert(line.substr(line.find_first_not_of(' ', close + 1)));
            }
        }
        return names;
    }

    // The DLL's dump, filled anew by SetUp for each test. ImportsFrom reads this even in tests
    // that also dump korun.exe.
    std::vector<std::string> lines;
};

TEST_F(VelmoraDllTest, IsA32BitWindowsDll) {
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) {
                               return l.find("file format pei-i386") != std::string::npos;
                           }),
              lines.end());
}

TEST_F(VelmoraDllTest, ImportsTheGamesFunctionsFromKorunExe) {
    EXPECT_EQ(ImportsFrom("korun.exe"),
              std::set<std::string>(kGameExports.begin(), kGameExports.end()));
}

TEST_F(VelmoraDllTest, ExportsOnInitAndProcessScenary) {
    EXPECT_EQ(Exports(lines), (std::set<std::string>{"OnInit", "ProcessScenary"}));
}

TEST_F(VelmoraDllTest, NeedsNoRuntimeDllOfTheCrossCompiler) {
    for (const std::string& line : lines)
        if (line.find("DLL Name:") != std::string::npos) {
            SCOPED_TRACE(line);
            // A substring is enough, as these file names carry suffixes, for example
            // libgcc_s_dw2-1.dll. An import of one would tie loading to a compiler file being
            // present.
            EXPECT_EQ(line.find("libgcc"), std::string::npos);
            EXPECT_EQ(line.find("libstdc++"), std::string::npos);
            EXPECT_EQ(line.find("libwinpthread"), std::string::npos);
        }
}

// The names korun.def lists after EXPORTS.
std::set<std::string> DefinitionExports() {
    std::set<std::string> names;
    bool inside = false;
    for (const std::string& line :
         SplitLines(ReadText(fs::path(VANTORRA_SOURCE_DIR) / "missionmodule/korun.def"))) {
        if (line.empty() || line.starts_with(";"))
            continue;
        if (inside)
            names.insert(line);
        // Set after the insert above, so the EXPORTS line itself does not become a name.
        inside = inside || line == "EXPORTS";
    }
    return names;
}

TEST_F(VelmoraDllTest, KorunExeExportsByNameWhatTheDllImports) {
    const std::vector<std::string> exe = Headers(KORUN_WINDOWS_EXE);
    const std::set<std::string> exports = Exports(exe);
    EXPECT_EQ(exports, DefinitionExports());
    EXPECT_EQ(exports, std::set<std::string>(kGameExports.begin(), kGameExports.end()));
    // The imports come from the DLL's dump and the exports from the program's, so this equality
    // ties the two binaries together.
    EXPECT_EQ(ImportsFrom("korun.exe"), exports);
}

TEST_F(VelmoraDllTest, KorunExeIsA32BitConsoleProgramNotADll) {
    const std::vector<std::string> exe = Headers(KORUN_WINDOWS_EXE);
    auto has = [&](const std::string& text) {
        return std::any_of(exe.begin(), exe.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("file format pei-i386"));
    EXPECT_TRUE(has("(Windows CUI)"));
    // The Characteristics lines, up to the blank line after them, name no DLL.
    auto at = std::find_if(exe.begin(), exe.end(), [](const std::string& line) {
        return line.starts_with("Characteristics");
    });
    // Stops the test if the heading is absent, because the loop below first steps past it and the
    // end iterator must not be advanced.
    ASSERT_NE(at, exe.end());
    // The whole line is compared, and only within this block, since "DLL" also occurs in other
    // parts of the dump, such as the import headings.
    for (++at; at != exe.end() && !at->empty(); ++at)
        EXPECT_NE(*at, "\tDLL");
    for (const std::string& line : exe)
        if (line.find("DLL Name:") != std::string::npos) {
            SCOPED_TRACE(line);
            EXPECT_EQ(line.find("libgcc"), std::string::npos);
            EXPECT_EQ(line.find("libstdc++"), std::string::npos);
            EXPECT_EQ(line.find("libwinpthread"), std::string::npos);
        }
}

} // namespace
