// plotwright-cli scramble, unscramble, listing, reexport, dump and check, run as the
// real program on a copy of the sample game directory with a mission of the
// sample map Ashford written here.

#include "editor/model/scramble.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

using namespace plotwright::model;

namespace fs = std::filesystem;

namespace {

struct CliRun {
    int exitCode = -1;
    std::string output; // standard output
    std::string errors; // standard error
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string Scrambled(std::string bytes) {
    ScrambleBuffer(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    return bytes;
}

class CliMissionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "cli_mission_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "runtime");
        setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        setenv("VANTORRA_REGISTRY", (root / "registry.reg").c_str(), 1);
        game = root / "game";
        fs::create_directories(game / "Maps");
        fs::copy(fs::path(VANTORRA_SOURCE_DIR) / "gamedata" / "Data", game / "Data",
                 fs::copy_options::recursive);
        fs::copy_file(fs::path(VANTORRA_SOURCE_DIR) / "gamedata" / "Maps" / "Ashford.m3d",
                      game / "Maps" / "Ashford.m3d");
        mission = game / "UserMissions" / "Ashford";
        WriteFile(game / "UserMissions" / "Ashford.add",
                  Crlf("Harbour raid\nMaps\\Ashford.m3d\nUserMissions\\Ashford\\Ashford.cms\n"));
        WriteFile(mission / "Ashford.dsc", "Hold the harbour.");
        WriteFile(mission / "Ashford.txt",
                  Crlf("#BRIEFING faces 0\n{A}Hold the harbour\n{B}~Hold the harbour~\n"
                       "#PAGE0 Missions\\Pictures\\castle 0\nThe fleet is coming.\n"));
        WriteScript(kGoodScript);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void WriteScript(const std::string& plain) {
        WriteFile(mission / "Ashford.cms", Scrambled(Crlf(plain)));
    }

    CliRun Run(const std::string& arguments) {
        CliRun run;
        const fs::path errors = root / "stderr.txt";
        const std::string command = "cd '" + game.string() + "' && " + PLOTWRIGHT_CLI + " " +
                                    arguments + " 2>'" + errors.string() + "'";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return run;
        std::array<char, 4096> buffer{};
        size_t n = 0;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            run.output.append(buffer.data(), n);
        const int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.errors = ReadFile(errors);
        return run;
    }

    static constexpr const char* kGoodScript =
        "% VT mission script file\n"
        "#DYNGROUPS\nRaiders_Dyn\n#END\n\n"
        "#SCRIPT\n"
        "CONDITION \tGroupInZone( Smugglers,Beach Landing )\n"
        "TIMES\t\t1\n"
        "ACTION \t\t\n"
        "\tShowPageEx( 0 ), \n"
        "\tEnableMission( 'A' ), \n"
        "\tIF IsSwitchOn( 0 )\n\t[\n\t\tSendGroup( Militia,Harbour ) \n\t]\n"
        "\tELSE\n\t[\n\t\tSendGroup( Raiders_Dyn,Harbour ) \n\t] \n"
        "\n"
        "CONDITION \t ALWAYS\nACTION \t\t\n\tSetSwitch( 0,1 ) \n\n"
        "#END\n\n"
        "#TRIGGERS\nLanding\nAlarm\n#END\n"
        "#SWITCHES\nAlarm bell\n#END\n";

    fs::path root, game, mission;
};

TEST_F(CliMissionTest, ScrambleAndUnscramble) {
    const std::string plain = Crlf(kGoodScript);
    WriteFile(root / "plain.txt", plain);
    CliRun run =
        Run("scramble '" + (root / "plain.txt").string() + "' '" + (root / "s.cms").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadFile(root / "s.cms"), Scrambled(plain));
    EXPECT_NE(ReadFile(root / "s.cms"), plain);
    run = Run("unscramble '" + (root / "s.cms").string() + "' '" + (root / "back.txt").string() +
              "'");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadFile(root / "back.txt"), plain);
    // The mission's own script turns into its plain text.
    run = Run("unscramble UserMissions/Ashford/Ashford.cms plain.cms");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadFile(game / "plain.cms"), plain);
}

TEST_F(CliMissionTest, ScrambleErrors) {
    CliRun run = Run("scramble '" + (root / "missing").string() + "' out");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "Cannot read the file " + (root / "missing").string() + ".\n");
    EXPECT_FALSE(fs::exists(game / "out"));
    run = Run("unscramble onlyone");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "usage: plotwright-cli unscramble IN OUT\n");
    run = Run("scramble Data/str '" + (root / "no" / "such" / "folder").string() + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("Cannot write the file"), std::string::npos) << run.errors;
}

TEST_F(CliMissionTest, CheckAGoodMission) {
    // The map as a game path, as a host path from the game directory, and absolute.
    for (const std::string& map :
         {std::string("'Maps\\Ashford.m3d'"), std::string("Maps/Ashford.m3d"),
          "'" + (game / "Maps" / "Ashford.m3d").string() + "'"}) {
        SCOPED_TRACE(map);
        const CliRun run = Run("check " + map);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.output, "UserMissions\\Ashford\\Ashford.cms: no errors, 2 triggers\n");
    }
}

TEST_F(CliMissionTest, CheckReportsTheFirstErrorWithLineAndColumn) {
    std::string script = kGoodScript;
    script.replace(script.find("\tSetSwitch( 0,1 )"), 17, "\tSetSwitch( 0,1,\"open )");
    script.replace(script.find("\t\tSendGroup( Militia,Harbour )"), 30, "\t\tSendTroops( 1 )");
    WriteScript(script);
    const CliRun run = Run("check Maps/Ashford.m3d");
    EXPECT_EQ(run.exitCode, 1);
    // Line 14 of the plain script, after its two tabs.
    EXPECT_EQ(run.errors,
              "UserMissions\\Ashford\\Ashford.cms:14:3: SendTroops : script command is not "
              "recognized.\n");
    EXPECT_EQ(run.output, "");
}

TEST_F(CliMissionTest, CheckWarnsOfStatementsLeftOut) {
    std::string script = kGoodScript;
    script.replace(script.find("SendGroup( Militia,Harbour )"), 28,
                   "SendGroup( Militia,Atlantis )");
    WriteScript(script);
    const CliRun run = Run("check Maps/Ashford.m3d");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "UserMissions\\Ashford\\Ashford.cms:14:3: warning: SendGroup left out: "
                          "an argument names no known object\n"
                          "UserMissions\\Ashford\\Ashford.cms: no errors, 2 triggers\n");
}

// What stands where the script goes: the check ends at once with the file's
// name (a pipe once made it wait forever, a folder gave a stream error
// without a name).
TEST_F(CliMissionTest, CheckRefusesAScriptThatIsNoFile) {
    const fs::path script = mission / "Ashford.cms";
    const std::string expected = "UserMissions/Ashford/Ashford.cms: not a regular file\n";
    for (const std::string kind : {"fifo", "folder", "device"}) {
        SCOPED_TRACE(kind);
        fs::remove_all(script);
        if (kind == "fifo")
            ASSERT_EQ(mkfifo(script.c_str(), 0600), 0);
        else if (kind == "folder")
            fs::create_directory(script);
        else
            fs::create_symlink("/dev/zero", script);
        const CliRun run = Run("check Maps/Ashford.m3d");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find(expected), std::string::npos) << run.errors;
    }
}

TEST_F(CliMissionTest, CheckWarnsOfAScriptWithoutScriptBlockAndFailsACutOffOne) {
    WriteScript("% a note, not a mission script\nCONDITION \tIsSwitchOn( 0 )\n");
    CliRun run = Run("check Maps/Ashford.m3d");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "UserMissions\\Ashford\\Ashford.cms: warning: no script block "
                          "(\"#SCRIPT\") in the mission script; it reads as a mission without "
                          "triggers\n"
                          "UserMissions\\Ashford\\Ashford.cms: no errors, 0 triggers\n");

    std::string cut = kGoodScript;
    cut.resize(cut.find("CONDITION \t ALWAYS"));
    WriteScript(cut);
    run = Run("check Maps/Ashford.m3d");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors,
              "UserMissions\\Ashford\\Ashford.cms: the mission script ends before #END\n");
}

TEST_F(CliMissionTest, CheckWarnsOfPageTextsThePagesFileDoesNotKeep) {
    WriteFile(mission / "Ashford.txt",
              Crlf("#BRIEFING faces 0\n{A}Hold the harbour\n{B}~Hold the harbour~\n"
                   "#PAGE0 Missions\\Pictures\\castle 0\n12 ships are coming.\n"));
    const CliRun run = Run("check Maps/Ashford.m3d");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find("UserMissions\\Ashford\\Ashford.txt: warning: page 0: The pages "
                              "file cannot keep this text as it is: the digits and blanks it "
                              "begins with are dropped.\n"),
              std::string::npos)
        << run.output;
}

TEST_F(CliMissionTest, CheckWithoutMissionOrMap) {
    fs::remove(game / "UserMissions" / "Ashford.add");
    CliRun run = Run("check Maps/Ashford.m3d");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "There is no mission for the map Maps/Ashford.m3d: "
                          "UserMissions\\Ashford.add is missing.\n");
    run = Run("check Maps/Nowhere.m3d");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "Plotwright: The map file cannot be opened.\n"
                          "Cannot read the map Maps/Nowhere.m3d.\n");
    run = Run("check");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "usage: plotwright-cli check MAP\n");
}

TEST_F(CliMissionTest, ListingToAFileAndToStandardOutput) {
    const CliRun toFile = Run("listing Maps/Ashford.m3d '" + (root / "listing.txt").string() + "'");
    ASSERT_EQ(toFile.exitCode, 0) << toFile.errors;
    const std::string listing = ReadFile(root / "listing.txt");
    const CliRun toOutput = Run("listing Maps/Ashford.m3d");
    ASSERT_EQ(toOutput.exitCode, 0) << toOutput.errors;
    EXPECT_EQ(toOutput.output, listing);
    for (const char* expected : {"Harbour raid\r\n", "Hold the harbour.\r\n", ": Landing\r\n",
                                 ": Alarm\r\n", "\"The fleet is coming.\"", "\"Hold the harbour\"",
                                 "Smugglers", "Beach Landing", "Raiders_Dyn", "Alarm bell"})
        EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\n" << listing;
}

TEST_F(CliMissionTest, DumpOfTheMission) {
    const CliRun run = Run("dump Maps/Ashford.m3d '" + (root / "a.dmp").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string dump = ReadFile(root / "a.dmp");
    EXPECT_EQ(dump.rfind("#TITLE\r\nHarbour raid\r\n#END\r\n", 0), 0u) << dump;
    EXPECT_NE(dump.find("\r\n#OBJECTIVES\r\nHold the harbour\r\n"), std::string::npos);
    EXPECT_NE(dump.find("\r\n#TRIGGERS\r\nLanding\r\nAlarm\r\n#END\r\n"), std::string::npos);
    EXPECT_NE(dump.find("\r\n#SWITCHES\r\nAlarm bell\r\n"), std::string::npos);
    const CliRun failed = Run("dump Maps/Ashford.m3d '" + (root / "no" / "x.dmp").string() + "'");
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.errors, "Cannot write the dump " + (root / "no" / "x.dmp").string() + ".\n");
}

TEST_F(CliMissionTest, ReexportWritesTheMissionAgain) {
    CliRun run = Run("reexport Maps/Ashford.m3d");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto files = [&] {
        return std::vector<std::string>{
            ReadFile(game / "UserMissions" / "Ashford.add"), ReadFile(mission / "Ashford.cms"),
            ReadFile(mission / "Ashford.txt"), ReadFile(mission / "Ashford.dsc")};
    };
    const std::vector<std::string> first = files();
    EXPECT_EQ(first[0],
              "Harbour raid\r\nMaps\\Ashford.m3d\r\nUserMissions\\Ashford\\Ashford.cms\r\n");
    EXPECT_EQ(first[3], "Hold the harbour.");
    std::string plain = first[1];
    ScrambleBuffer(reinterpret_cast<unsigned char*>(plain.data()), plain.size());
    EXPECT_NE(plain.find("\r\n#SCRIPT\r\nCONDITION \tGroupInZone( Smugglers,Beach Landing )\r\n"
                         "TIMES\t\t1\r\n"),
              std::string::npos)
        << plain;
    // What the export wrote opens without error and exports to the same bytes.
    run = Run("check Maps/Ashford.m3d");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    run = Run("reexport Maps/Ashford.m3d");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(files(), first);
    run = Run("reexport Maps/Nowhere.m3d");
    EXPECT_EQ(run.exitCode, 1);
}

} // namespace
