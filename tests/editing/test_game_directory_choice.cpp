// The order in which the editor finds its game directory, on real folders: the
// argument, the one used last, the current directory, and the folder dialog
// with the installed sample offered and copied to the user's data folder.

#include "editor/editing/game_directory_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace plotwright::editing;

namespace fs = std::filesystem;

namespace {

// Parent folders are created first because an ofstream doesn't create them. Binary mode keeps the
// \r\n of the test texts as written, and an existing file is replaced whole, which the tests use
// to change a file in the copy.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Folders of one case: game directories that hold Data/str, an empty current
// directory, an installed sample beside a program folder, and the place of
// the user's copy.
class GameDirectoryFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so it needs a writable buffer and not a temporary
        // string. Each test gets a folder of its own, and runs side by side don't meet.
        std::string pattern = (fs::temp_directory_path() / "game_dir_choice_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The path helpers build on root, so they may be called only after root is set above.
        for (const fs::path& game : {Argument(), Remembered(), GameHere()})
            WriteText(game / "Data" / "str", "#STRINGS\r\ntxtOK OK\r\n");
        fs::create_directories(Empty());
        // The program folder and the sample share the parent "prefix": from prefix/bin, the sample
        // is found at prefix/share/vantorra/gamedata.
        fs::create_directories(root / "prefix" / "bin");
        fs::create_directories(Installed());
        fs::copy(fs::path(VANTORRA_SOURCE_DIR) / "gamedata" / "Data", Installed() / "Data",
                 fs::copy_options::recursive);
        WriteText(Installed() / "UserMissions" / "Sample.add", "Sample\r\n");
        // The installed files are read-only, as under /usr for a user.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Installed()))
            if (entry.is_regular_file())
                fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read);
    }
    void TearDown() override {
        // With an error code, a failed removal doesn't throw out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    fs::path Argument() const { return root / "argument"; }
    fs::path Remembered() const { return root / "remembered"; }
    fs::path GameHere() const { return root / "here"; }
    fs::path Empty() const { return root / "empty"; }
    fs::path Installed() const { return root / "prefix" / "share" / "vantorra" / "gamedata"; }
    // SetUp doesn't create this folder or its parents, so its existence after a choice shows that
    // a copy was made.
    fs::path Copy() const { return root / "data" / "vantorra" / "gamedata"; }

    // The starting point of the tests: no argument, no remembered folder and a current directory
    // without Data/str, so the search gets as far as the dialog. A test then sets only the sources
    // it is about.
    GameDirectorySources Sources() const {
        GameDirectorySources sources;
        sources.currentDirectory = Empty();
        sources.installedSample = InstalledSampleFolder(root / "prefix" / "bin");
        sources.sampleCopy = Copy();
        return sources;
    }

    // Runs the choice with a dialog that records what it was offered and
    // answers `answer`, and records the reported lines.
    GameDirectoryChoice Choose(const GameDirectorySources& sources,
                               std::optional<fs::path> answer = std::nullopt) {
        // Without an answer the dialog counts as cancelled. The records are not reset between
        // calls: a second Choose in one test overwrites offered, while asked and reported go on
        // growing.
        return ChooseGameDirectory(
            sources,
            [this, answer](const std::optional<fs::path>& offeredFolder) {
                // The count is needed beside offered, which is empty both when the dialog was not
                // asked and when it was asked with nothing to offer.
                ++asked;
                offered = offeredFolder;
                return answer;
            },
            [this](const std::string& line) { reported.push_back(line); });
    }

    fs::path root;
    int asked = 0;
    std::optional<fs::path> offered;
    std::vector<std::string> reported;
};

// Each source is taken before the ones after it, and none after it is asked.
struct OrderCase {
    const char* name;
    // Which sources hold a game directory. With gameHere false the current directory is still set,
    // but to the empty folder.
    bool argument, remembered, gameHere;
    GameDirectorySource expected;
};

// The fixture already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class GameDirectoryOrder : public GameDirectoryFolders,
                           public ::testing::WithParamInterface<OrderCase> {};

TEST_P(GameDirectoryOrder, TakesTheFirstSourceThatGivesOne) {
    const OrderCase& c = GetParam();
    GameDirectorySources sources = Sources();
    if (c.argument)
        sources.argument = Argument();
    if (c.remembered)
        sources.remembered = Remembered();
    if (c.gameHere)
        sources.currentDirectory = GameHere();
    // The dialog would answer with a valid game directory in each case, so a search that wrongly
    // went on to it would show in source and asked. For example, with false, true, true the
    // remembered folder must win over the current directory, and asked must stay 0.
    const GameDirectoryChoice choice = Choose(sources, Argument());

    EXPECT_EQ(choice.source, c.expected);
    switch (c.expected) {
    case GameDirectorySource::Argument:
        EXPECT_EQ(choice.folder, Argument());
        break;
    case GameDirectorySource::Remembered:
        EXPECT_EQ(choice.folder, Remembered());
        break;
    case GameDirectorySource::CurrentDirectory:
        EXPECT_EQ(choice.folder, GameHere());
        break;
    default:
        break;
    }
    EXPECT_EQ(asked, c.expected == GameDirectorySource::Dialog ? 1 : 0);
    EXPECT_TRUE(reported.empty());
    // None of the folders chosen here is the installed sample, so nothing may be copied.
    EXPECT_FALSE(fs::exists(Copy()));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, GameDirectoryOrder,
    ::testing::Values(
        OrderCase{"ArgumentBeforeAll", true, true, true, GameDirectorySource::Argument},
        OrderCase{"RememberedBeforeCurrentDirectory", false, true, true,
                  GameDirectorySource::Remembered},
        OrderCase{"CurrentDirectoryWithoutRemembered", false, false, true,
                  GameDirectorySource::CurrentDirectory},
        OrderCase{"DialogWhenNothingElse", false, false, false, GameDirectorySource::Dialog}),
    [](const ::testing::TestParamInfo<OrderCase>& tested) { return tested.param.name; });

// The process's own current directory is left alone: "argument" has to be resolved against
// sources.currentDirectory, here root, which gives root/argument.
TEST_F(GameDirectoryFolders, RelativeArgumentIsTakenFromTheCurrentDirectory) {
    GameDirectorySources sources = Sources();
    sources.currentDirectory = root;
    sources.argument = fs::path("argument");
    EXPECT_EQ(Choose(sources).folder, Argument());
}

TEST_F(GameDirectoryFolders, DialogOffersTheInstalledSampleAndWorksOnACopy) {
    const GameDirectoryChoice choice = Choose(Sources(), Installed());
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(*offered, Installed());
    EXPECT_EQ(choice.source, GameDirectorySource::Dialog);
    EXPECT_EQ(choice.folder, Copy());
    EXPECT_EQ(ReadText(Copy() / "Data" / "str"), ReadText(Installed() / "Data" / "str"));
    EXPECT_TRUE(fs::exists(Copy() / "UserMissions" / "Sample.add"));
    // The copy is the user's to edit, though the installed files are read-only.
    EXPECT_NE(fs::status(Copy() / "Data" / "str").permissions() & fs::perms::owner_write,
              fs::perms::none);
    EXPECT_TRUE(HoldsStringsFile(Copy()));
    // Nothing but the copy was made beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(Copy().parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(GameDirectoryFolders, ExistingCopyIsOfferedAndKeptWithTheUsersChanges) {
    Choose(Sources(), Installed());
    WriteText(Copy() / "UserMissions" / "Mine.add", "Mine\r\n");
    WriteText(Copy() / "Data" / "str", "#STRINGS\r\ntxtOK Changed\r\n");

    // The dialog answers with the installed folder again, although the copy is what it was
    // offered. Even that answer must lead to the existing copy and leave its files alone.
    const GameDirectoryChoice again = Choose(Sources(), Installed());
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(*offered, Copy());
    EXPECT_EQ(again.folder, Copy());
    EXPECT_EQ(ReadText(Copy() / "Data" / "str"), "#STRINGS\r\ntxtOK Changed\r\n");
    EXPECT_TRUE(fs::exists(Copy() / "UserMissions" / "Mine.add"));
}

TEST_F(GameDirectoryFolders, CopyThatLostItsStringsFileGetsItBackAndKeepsTheRest) {
    Choose(Sources(), Installed());
    WriteText(Copy() / "UserMissions" / "Mine.add", "Mine\r\n");
    // Without Data/str the copy is no game directory any more, while Mine.add, which the sample
    // lacks, shows whether the folder was filled up or replaced.
    fs::remove(Copy() / "Data" / "str");

    EXPECT_EQ(Choose(Sources(), Installed()).folder, Copy());
    EXPECT_TRUE(HoldsStringsFile(Copy()));
    EXPECT_TRUE(fs::exists(Copy() / "UserMissions" / "Mine.add"));
}

TEST_F(GameDirectoryFolders, InstalledSampleNamedOnTheCommandLineIsWorkedOnAsACopy) {
    GameDirectorySources sources = Sources();
    sources.argument = Installed();
    const GameDirectoryChoice choice = Choose(sources);
    // The source names where the choice came from, not the folder it ended in: it stays Argument
    // though the folder is the copy.
    EXPECT_EQ(choice.source, GameDirectorySource::Argument);
    EXPECT_EQ(choice.folder, Copy());
    EXPECT_TRUE(HoldsStringsFile(Copy()));
}

// A remembered folder that is no game directory any more is reported in one
// line, and the search goes on.
struct GoneCase {
    const char* name;
    bool removeFolder; // else only its Data/str
    // The end of the reported line. It follows the folder's path directly, so it starts with the
    // comma.
    const char* line;
};

class RememberedFolderGone : public GameDirectoryFolders,
                             public ::testing::WithParamInterface<GoneCase> {};

TEST_P(RememberedFolderGone, IsReportedAndTheDialogFollows) {
    if (GetParam().removeFolder)
        fs::remove_all(Remembered());
    else
        fs::remove(Remembered() / "Data" / "str");
    GameDirectorySources sources = Sources();
    sources.remembered = Remembered();

    const GameDirectoryChoice choice = Choose(sources, Installed());
    // An assertion, since reported[0] is read next. With the folder removed, the whole line is
    // "The game directory used last, <root>/remembered, is gone."
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0],
              "The game directory used last, " + Remembered().string() + GetParam().line);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(choice.folder, Copy());
}

TEST_P(RememberedFolderGone, GivesWayToTheCurrentDirectory) {
    if (GetParam().removeFolder)
        fs::remove_all(Remembered());
    else
        fs::remove(Remembered() / "Data" / "str");
    GameDirectorySources sources = Sources();
    sources.remembered = Remembered();
    sources.currentDirectory = GameHere();

    EXPECT_EQ(Choose(sources).folder, GameHere());
    // The line is reported even when a later source gives a folder without the dialog.
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(asked, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RememberedFolderGone,
    ::testing::Values(GoneCase{"FolderRemoved", true, ", is gone."},
                      GoneCase{"StringsFileRemoved", false, ", no longer holds Data/str."}),
    [](const ::testing::TestParamInfo<GoneCase>& tested) { return tested.param.name; });

TEST_F(GameDirectoryFolders, CancelledDialogChoosesNothing) {
    const GameDirectoryChoice choice = Choose(Sources(), std::nullopt);
    EXPECT_EQ(choice.source, GameDirectorySource::None);
    EXPECT_TRUE(choice.folder.empty());
    // The sample was offered but not taken, so copying has to wait for the answer.
    EXPECT_FALSE(fs::exists(Copy()));
}

TEST_F(GameDirectoryFolders, WithoutAnInstalledSampleTheDialogOffersNothing) {
    GameDirectorySources sources = Sources();
    sources.installedSample = InstalledSampleFolder(root / "elsewhere" / "bin");
    EXPECT_FALSE(sources.installedSample.has_value());
    Choose(sources, Argument());
    // Shows that the dialog did run, without which the empty offer below would prove nothing.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(offered.has_value());
}

TEST_F(GameDirectoryFolders, StringsFileIsFoundWhateverItsLetterCase) {
    fs::create_directories(root / "cased" / "DATA");
    // On a file system that tells letter case apart, DATA/STR is another name than Data/str, so
    // the lookup has to compare names without regard to case.
    WriteText(root / "cased" / "DATA" / "STR", "#STRINGS\r\n");
    EXPECT_TRUE(HoldsStringsFile(root / "cased"));
    EXPECT_FALSE(HoldsStringsFile(Empty()));
}

TEST(SampleCopyFolder, FollowsXdgDataHomeElseHome) {
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // The values are copied because setenv and unsetenv may invalidate what getenv returned. The
    // pointers are used afterwards only to tell a variable that was unset from one that was empty.
    const std::string data = savedData ? savedData : "";
    const std::string home = savedHome ? savedHome : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(SampleCopyFolder(), fs::path("/data/home/vantorra/gamedata"));
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/users/designer", 1);
    EXPECT_EQ(SampleCopyFolder(), fs::path("/users/designer/.local/share/vantorra/gamedata"));
    // The environment belongs to the whole process, so later tests would see these changes. The
    // checks above are EXPECTs, which let the test run on to this restoring even when they fail.
    savedData ? ::setenv("XDG_DATA_HOME", data.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

} // namespace
