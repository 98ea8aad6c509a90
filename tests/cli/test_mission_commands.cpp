// plotwright-cli scramble, unscramble, listing, reexport, dump and check, run as the
// real program on a copy of the sample game directory with a mission of the
// sample map Ashford written here.

#include "editor/model/scramble.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/game_folder_test.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace plotwright::model;

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// Also used on the expected side of comparisons, so the program's output is measured against the
// same ScrambleBuffer that writes the fixture.
std::string Scrambled(std::string bytes) {
    ScrambleBuffer(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    return bytes;
}

class CliMissionTest : public GameFolderTest {
protected:
    // Builds a complete mission around one sample map. The field mission has to be set before
    // WriteScript, which puts the script in that folder.
    void SetUp() override {
        folder.CopySample({"Data", "Missions"});
        // copy_file does not create the parent folder of its target, so Maps has to exist first.
        fs::create_directories(game / "Maps");
        fs::copy_file(SampleGameDir() / "Maps" / "Ashford.m3d", game / "Maps" / "Ashford.m3d");
        mission = game / "UserMissions" / "Ashford";
        // Three lines tie the mission together: its title, the map and the script, both as game
        // paths with backslashes. CheckWithoutMissionOrMap deletes this file to cut the map off
        // from its mission.
        WriteFile(game / "UserMissions" / "Ashford.add",
                  Crlf("Harbour raid\nMaps\\Ashford.m3d\nUserMissions\\Ashford\\Ashford.cms\n"));
        WriteFile(mission / "Ashford.dsc", "Hold the harbour.");
        // Page 0 is the one the script shows with ShowPageEx( 0 ), and its text turns up quoted in
        // the listing.
        WriteFile(mission / "Ashford.txt",
                  Crlf("#BRIEFING faces 0\n{A}Hold the harbour\n{B}~Hold the harbour~\n"
                       "#PAGE0 Missions\\Pictures\\castle 0\nThe fleet is coming.\n"));
        WriteScript(kGoodScript);
    }
    // Takes plain text with bare LF, so tests can edit kGoodScript directly; CR LF is added before
    // scrambling, since the line ends are part of the scrambled bytes.
    void WriteScript(const std::string& plain) {
        WriteFile(mission / "Ashford.cms", Scrambled(Crlf(plain)));
    }

    // plotwright-cli with these arguments, run in the game directory.
    ProcessResult Run(const std::vector<std::string>& arguments) const {
        ProcessOptions options;
        // Lets tests name files relative to the game directory, both for input such as
        // "Maps/Ashford.m3d" and for output such as "plain.cms".
        options.workingDirectory = game;
        return RunProcess(PLOTWRIGHT_CLI, arguments, options);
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
        "CONDITION \tObjectiveDone( 'A' )\nACTION \t\t\n\tSetSwitch( 0,1 ) \n\n"
        "#END\n\n"
        "#TRIGGERS\nLanding\nAlarm\n#END\n"
        "#SWITCHES\nAlarm bell\n#END\n";

    fs::path mission;
};

TEST_F(CliMissionTest, ScrambleAndUnscramble) {
    const std::string plain = Crlf(kGoodScript);
    WriteFile(root / "plain.txt", plain);
    ProcessResult run = Run({"scramble", (root / "plain.txt").string(), (root / "s.cms").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(root / "s.cms"), Scrambled(plain));
    // Rules out a scramble that merely copies, which the round trip below would not notice.
    EXPECT_NE(ReadFile(root / "s.cms"), plain);
    run = Run({"unscramble", (root / "s.cms").string(), (root / "back.txt").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(root / "back.txt"), plain);
    // The mission's own script turns into its plain text.
    run = Run({"unscramble", "UserMissions/Ashford/Ashford.cms", "plain.cms"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The relative output name was resolved against the working directory that Run sets, hence
    // game and not root.
    EXPECT_EQ(ReadFile(game / "plain.cms"), plain);
}

TEST_F(CliMissionTest, ScrambleErrors) {
    ProcessResult run = Run({"scramble", (root / "missing").string(), "out"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Cannot read the file " + (root / "missing").string() + ".\n");
    // A failed read must not leave an empty output file behind; "out" would have landed in the
    // game directory.
    EXPECT_FALSE(fs::exists(game / "out"));
    run = Run({"unscramble", "onlyone"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "usage: plotwright-cli unscramble IN OUT\n");
    // The input can be read, but the output's parent folders do not exist, so this reaches the
    // write error.
    run = Run({"scramble", "Data/str", (root / "no" / "such" / "folder").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Cannot write the file"), std::string::npos) << run.err;
}

TEST_F(CliMissionTest, CheckAGoodMission) {
    // The map as a game path, as a host path from the game directory, and absolute.
    for (const std::string& map :
         {std::string("Maps\\Ashford.m3d"), std::string("Maps/Ashford.m3d"),
          (game / "Maps" / "Ashford.m3d").string()}) {
        SCOPED_TRACE(map);
        const ProcessResult run = Run({"check", map});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The script is reported by its game path whichever way the map was given.
        EXPECT_EQ(run.out, "UserMissions\\Ashford\\Ashford.cms: no errors, 2 triggers\n");
    }
}

TEST_F(CliMissionTest, CheckReportsTheFirstErrorWithLineAndColumn) {
    std::string script = kGoodScript;
    script.replace(script.find("\tSetSwitch( 0,1 )"), 17, "\tSetSwitch( 0,1,\"open )");
    script.replace(script.find("\t\tSendGroup( Militia,Harbour )"), 30, "\t\tSendTroops( 1 )");
    WriteScript(script);
    const ProcessResult run = Run({"check", "Maps/Ashford.m3d"});
    EXPECT_EQ(run.exitCode, 1);
    // Line 14 of the plain script, after its two tabs.
    EXPECT_EQ(run.err,
              "UserMissions\\Ashford\\Ashford.cms:14:3: SendTroops : script command is not "
              "recognized.\n");
    // A script that cannot be read ends the check with a message on standard error, without the
    // summary line on standard output.
    EXPECT_EQ(run.out, "");
}

TEST_F(CliMissionTest, CheckReportsStatementsLeftOutAsErrors) {
    std::string script = kGoodScript;
    // The command is known and the syntax is right; only the name Atlantis is not on the map.
    // Reading therefore goes on, and the problem comes on standard output with a summary that
    // still counts both triggers.
    script.replace(script.find("SendGroup( Militia,Harbour )"), 28,
                   "SendGroup( Militia,Atlantis )");
    WriteScript(script);
    const ProcessResult run = Run({"check", "Maps/Ashford.m3d"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out,
              "UserMissions\\Ashford\\Ashford.cms:14:3: error: SendGroup( Militia,Atlantis ) "
              "was left out when the mission was read: an argument names no object of "
              "the map\n"
              "UserMissions\\Ashford\\Ashford.cms: 1 error, 2 triggers\n");
}

// What stands where the script goes: the check ends at once with the file's
// name (a pipe once made it wait forever, a folder gave a stream error
// without a name).
TEST_F(CliMissionTest, CheckRefusesAScriptThatIsNoFile) {
    const fs::path script = mission / "Ashford.cms";
    const std::string expected = "UserMissions/Ashford/Ashford.cms: not a regular file\n";
    // Declared as std::string so that the comparisons below compare text and not pointers.
    for (const std::string kind : {"fifo", "folder", "device"}) {
        SCOPED_TRACE(kind);
        // Clears what the previous round left, or the next kind could not be created. For a
        // symbolic link remove_all deletes the link itself, not /dev/zero.
        fs::remove_all(script);
        if (kind == "fifo")
            ASSERT_EQ(mkfifo(script.c_str(), 0600), 0);
        else if (kind == "folder")
            fs::create_directory(script);
        else
            fs::create_symlink("/dev/zero", script);
        const ProcessResult run = Run({"check", "Maps/Ashford.m3d"});
        EXPECT_EQ(run.exitCode, 1);
        // A search, not equality, so other text around the message is allowed.
        EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
    }
}

TEST_F(CliMissionTest, CheckWarnsOfAScriptWithoutScriptBlockAndFailsACutOffOne) {
    // The CONDITION line stands outside a #SCRIPT block, so it counts as no trigger. That is a
    // warning, and the exit code stays 0.
    WriteScript("% a note, not a mission script\nCONDITION \tIsSwitchOn( 0 )\n");
    ProcessResult run = Run({"check", "Maps/Ashford.m3d"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "UserMissions\\Ashford\\Ashford.cms: warning: no script block "
                       "(\"#SCRIPT\") in the mission script; it reads as a mission without "
                       "triggers\n"
                       "UserMissions\\Ashford\\Ashford.cms: no errors, 0 triggers\n");

    std::string cut = kGoodScript;
    // Cuts before the second trigger, so #SCRIPT has begun but its #END is gone; the #END that
    // remains closes #DYNGROUPS.
    cut.resize(cut.find("CONDITION \tObjectiveDone"));
    WriteScript(cut);
    run = Run({"check", "Maps/Ashford.m3d"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "UserMissions\\Ashford\\Ashford.cms: the mission script ends before #END\n");
}

TEST_F(CliMissionTest, CheckWarnsOfPageTextsThePagesFileDoesNotKeep) {
    // The same pages file as in SetUp, except that the page's text now begins with "12 ", the
    // digits and blank the warning speaks of.
    WriteFile(mission / "Ashford.txt",
              Crlf("#BRIEFING faces 0\n{A}Hold the harbour\n{B}~Hold the harbour~\n"
                   "#PAGE0 Missions\\Pictures\\castle 0\n12 ships are coming.\n"));
    const ProcessResult run = Run({"check", "Maps/Ashford.m3d"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("UserMissions\\Ashford\\Ashford.txt: warning: page 0: The pages "
                           "file cannot keep this text as it is: the digits and blanks it "
                           "begins with are dropped.\n"),
              std::string::npos)
        << run.out;
}

TEST_F(CliMissionTest, CheckWithoutMissionOrMap) {
    // Stays deleted for the rest of the test; the later cases fail on the map or the arguments
    // instead.
    fs::remove(game / "UserMissions" / "Ashford.add");
    ProcessResult run = Run({"check", "Maps/Ashford.m3d"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "There is no mission for the map Maps/Ashford.m3d: "
                       "UserMissions\\Ashford.add is missing.\n");
    run = Run({"check", "Maps/Nowhere.m3d"});
    EXPECT_EQ(run.exitCode, 1);
    // Two lines are expected: the reason, then the map's path as it was given.
    EXPECT_EQ(run.err, "Plotwright: The map file cannot be opened.\n"
                       "Cannot read the map Maps/Nowhere.m3d.\n");
    run = Run({"check"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "usage: plotwright-cli check [--werror] [--json] MAP\n");
}

TEST_F(CliMissionTest, ListingToAFileAndToStandardOutput) {
    const ProcessResult toFile =
        Run({"listing", "Maps/Ashford.m3d", (root / "listing.txt").string()});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    const std::string listing = ReadFile(root / "listing.txt");
    const ProcessResult toOutput = Run({"listing", "Maps/Ashford.m3d"});
    ASSERT_EQ(toOutput.exitCode, 0) << toOutput.err;
    // Without an output path the same bytes go to standard output, CR LF included.
    EXPECT_EQ(toOutput.out, listing);
    for (const char* expected : {"Harbour raid\r\n", "Hold the harbour.\r\n", ": Landing\r\n",
                                 ": Alarm\r\n", "\"The fleet is coming.\"", "\"Hold the harbour\"",
                                 "Smugglers", "Beach Landing", "Raiders_Dyn", "Alarm bell"})
        EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\n" << listing;
}

TEST_F(CliMissionTest, DumpOfTheMission) {
    const ProcessResult run = Run({"dump", "Maps/Ashford.m3d", (root / "a.dmp").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string dump = ReadFile(root / "a.dmp");
    // With a start position of 0, rfind matches only at the beginning, so the title section must
    // come first in the dump.
    EXPECT_EQ(dump.rfind("#TITLE\r\nHarbour raid\r\n#END\r\n", 0), 0u) << dump;
    EXPECT_NE(dump.find("\r\n#OBJECTIVES\r\nHold the harbour\r\n"), std::string::npos);
    EXPECT_NE(dump.find("\r\n#TRIGGERS\r\nLanding\r\nAlarm\r\n#END\r\n"), std::string::npos);
    EXPECT_NE(dump.find("\r\n#SWITCHES\r\nAlarm bell\r\n"), std::string::npos);
    const ProcessResult failed =
        Run({"dump", "Maps/Ashford.m3d", (root / "no" / "x.dmp").string()});
    // The folder "no" does not exist, so the dump file cannot be created.
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, "Cannot write the dump " + (root / "no" / "x.dmp").string() + ".\n");
}

TEST_F(CliMissionTest, ReexportWritesTheMissionAgain) {
    ProcessResult run = Run({"reexport", "Maps/Ashford.m3d"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Reads the four mission files afresh at each call, so the same lambda serves before and after
    // the second export.
    const auto files = [&] {
        return std::vector<std::string>{
            ReadFile(game / "UserMissions" / "Ashford.add"), ReadFile(mission / "Ashford.cms"),
            ReadFile(mission / "Ashford.txt"), ReadFile(mission / "Ashford.dsc")};
    };
    // The reference is the result of the first export, not the files from SetUp, which the export
    // may lay out differently.
    const std::vector<std::string> first = files();
    EXPECT_EQ(first[0],
              "Harbour raid\r\nMaps\\Ashford.m3d\r\nUserMissions\\Ashford\\Ashford.cms\r\n");
    EXPECT_EQ(first[3], "Hold the harbour.");
    std::string plain = first[1];
    // Scrambling a second time gives the plain text back, so the export can be searched.
    ScrambleBuffer(reinterpret_cast<unsigned char*>(plain.data()), plain.size());
    EXPECT_NE(plain.find("\r\n#SCRIPT\r\nCONDITION \tGroupInZone( Smugglers,Beach Landing )\r\n"
                         "TIMES\t\t1\r\n"),
              std::string::npos)
        << plain;
    // What the export wrote opens without error and exports to the same bytes.
    run = Run({"check", "Maps/Ashford.m3d"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    run = Run({"reexport", "Maps/Ashford.m3d"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Exporting what was exported must change nothing, in any of the four files.
    EXPECT_EQ(files(), first);
    run = Run({"reexport", "Maps/Nowhere.m3d"});
    EXPECT_EQ(run.exitCode, 1);
}

} // namespace
