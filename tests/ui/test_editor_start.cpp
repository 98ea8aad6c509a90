// The editor's start as a program, with a home of its own (the settings file
// in its config folder, its data folder): started with or without --game-dir,
// with or without a remembered game directory, in a game directory or in an
// empty folder, from the build folder or from an install layout with the
// sample beside it. What it chose shows as its current directory and in its
// settings file; the folder dialog is answered by VANTORRA_NO_DIALOGS with
// its default, the offered sample.

#include "test_main_window_support.h"

#include <QProcess>

#include <chrono>
#include <csignal>
#include <thread>

using namespace wintest;

namespace {

class EditorStart : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        std::string pattern = (fs::temp_directory_path() / "editor_start_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        for (const fs::path& game : {Argument(), Remembered(), GameHere()})
            fs::copy(fs::path(VANTORRA_SOURCE_DIR) / "gamedata", game, fs::copy_options::recursive);
        fs::create_directories(Empty());
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all);
    }
    void TearDown() override {
        if (editor.state() != QProcess::NotRunning) {
            editor.kill();
            editor.waitForFinished(10000);
        }
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    fs::path Argument() const { return root / "argument"; }
    fs::path Remembered() const { return root / "remembered"; }
    fs::path GameHere() const { return root / "here"; }
    fs::path Empty() const { return root / "empty"; }
    fs::path Home() const { return root / "home"; }
    fs::path SettingsFile() const { return Home() / ".config" / "vantorra" / "plotwright.conf"; }
    fs::path SampleCopy() const { return Home() / ".local" / "share" / "vantorra" / "gamedata"; }
    fs::path InstalledSample() const { return root / "usr" / "share" / "vantorra" / "gamedata"; }

    void RememberGameDirectory(const fs::path& folder) {
        fs::create_directories(SettingsFile().parent_path());
        testsupport::WriteFile(SettingsFile(),
                               "[General]\ngameDirectory=" + folder.string() + "\n");
    }

    // The editor as installed: the program in usr/bin, the sample in
    // usr/share/vantorra/gamedata.
    std::string InstalledProgram() {
        const fs::path program = root / "usr" / "bin" / "plotwright";
        fs::create_directories(program.parent_path());
        std::error_code ec;
        fs::create_hard_link(PLOTWRIGHT_PROGRAM, program, ec);
        if (ec)
            fs::copy_file(PLOTWRIGHT_PROGRAM, program);
        fs::create_directories(InstalledSample().parent_path());
        fs::copy(fs::path(VANTORRA_SOURCE_DIR) / "gamedata", InstalledSample(),
                 fs::copy_options::recursive);
        return program.string();
    }

    void Start(const std::string& program, const QStringList& arguments, const fs::path& folder) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("VANTORRA_NO_DIALOGS", "1");
        environment.insert("HOME", QString::fromStdString(Home().string()));
        environment.remove("XDG_CONFIG_HOME");
        environment.remove("XDG_DATA_HOME");
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((root / "runtime").string()));
        environment.insert("VANTORRA_REGISTRY",
                           QString::fromStdString((root / "registry.reg").string()));
        editor.setProcessEnvironment(environment);
        editor.setWorkingDirectory(QString::fromStdString(folder.string()));
        editor.start(QString::fromStdString(program), arguments);
        ASSERT_TRUE(editor.waitForStarted(10000));
    }

    // Waits until the editor has started in `expected` (its current
    // directory) and remembered it, and its settings hold `alsoSet`; then
    // ends it. False when it did not.
    bool StartedIn(const fs::path& expected, const std::string& alsoSet = {}) {
        const bool started = WaitStarted(expected, alsoSet);
        End();
        return started;
    }
    bool WaitStarted(const fs::path& expected, const std::string& alsoSet = {}) {
        const fs::path cwd = "/proc/" + std::to_string(editor.processId()) + "/cwd";
        const std::string remembered = "gameDirectory=" + expected.string() + "\n";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool started = false;
        while (!started && std::chrono::steady_clock::now() < until &&
               editor.state() == QProcess::Running) {
            std::error_code ec;
            const std::string settings = testsupport::ReadFileOrEmpty(SettingsFile());
            started = fs::read_symlink(cwd, ec) == expected &&
                      settings.find(remembered) != std::string::npos &&
                      settings.find(alsoSet) != std::string::npos;
            if (!started)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return started;
    }
    void End() {
        editor.terminate();
        editor.waitForFinished(10000);
        errors = editor.readAllStandardError().toStdString();
    }

    fs::path root;
    QProcess editor;
    std::string errors;
};

// Each way of finding the game directory, with every later way ready to give
// another one.
struct StartCase {
    const char* name;
    bool argument, remembered, inGameDirectory;
    const char* expected; // argument, remembered, here
};

class EditorStartOrder : public EditorStart, public ::testing::WithParamInterface<StartCase> {};

TEST_P(EditorStartOrder, StartsInTheFirstGameDirectoryFound) {
    const StartCase& c = GetParam();
    if (c.remembered)
        RememberGameDirectory(Remembered());
    QStringList arguments;
    if (c.argument)
        arguments << "--game-dir" << QString::fromStdString(Argument().string());
    Start(PLOTWRIGHT_PROGRAM, arguments, c.inGameDirectory ? GameHere() : Empty());
    const fs::path expected = root / c.expected;
    EXPECT_TRUE(StartedIn(expected)) << errors;
    EXPECT_FALSE(fs::exists(SampleCopy()));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EditorStartOrder,
    ::testing::Values(StartCase{"Argument", true, true, true, "argument"},
                      StartCase{"Remembered", false, true, true, "remembered"},
                      StartCase{"CurrentDirectory", false, false, true, "here"}),
    [](const ::testing::TestParamInfo<StartCase>& tested) { return tested.param.name; });

// The window's skin and menu bar read their pictures without Qt's image
// format plugins (which a picture of unknown format has Qt load, all of them,
// before the first paint).
TEST_F(EditorStart, TheWindowLoadsNoImageFormatPlugin) {
    Start(PLOTWRIGHT_PROGRAM, {}, GameHere());
    ASSERT_TRUE(WaitStarted(GameHere()));
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // past the first paint
    const std::string maps =
        testsupport::ReadFileOrEmpty("/proc/" + std::to_string(editor.processId()) + "/maps");
    End();
    ASSERT_NE(maps.find("libQt6Widgets"), std::string::npos);
    EXPECT_EQ(maps.find("/imageformats/"), std::string::npos);
}

TEST_F(EditorStart, WithoutAGameDirectoryTheDialogOffersTheInstalledSampleWhichIsCopied) {
    Start(InstalledProgram(), {}, Empty());
    EXPECT_TRUE(StartedIn(SampleCopy())) << errors;
    EXPECT_NE(errors.find("Plotwright: Choose the game directory (the folder that holds "
                          "Data/str): " +
                          InstalledSample().string()),
              std::string::npos)
        << errors;
    EXPECT_EQ(testsupport::ReadFile(SampleCopy() / "Data" / "str"),
              testsupport::ReadFile(InstalledSample() / "Data" / "str"));
}

TEST_F(EditorStart, RememberedGameDirectoryThatHasGoneIsReportedAndTheDialogFollows) {
    RememberGameDirectory(root / "gone");
    Start(InstalledProgram(), {}, Empty());
    EXPECT_TRUE(StartedIn(SampleCopy())) << errors;
    const std::string line =
        "Plotwright: The game directory used last, " + (root / "gone").string() + ", is gone.\n";
    const size_t reported = errors.find(line);
    EXPECT_NE(reported, std::string::npos) << errors;
    EXPECT_GT(errors.find("Plotwright: Choose the game directory"), reported) << errors;
}

TEST_F(EditorStart, MissionOfTheCommandLineIsOpenedAndBecomesRecent) {
    Start(PLOTWRIGHT_PROGRAM,
          {"--game-dir", QString::fromStdString(Argument().string()), "Maps/Thornvale.m3d"},
          Argument());
    EXPECT_TRUE(StartedIn(Argument(), "title=The Ford at Thornvale")) << errors;
}

} // namespace
