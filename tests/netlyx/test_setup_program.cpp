// The setup form is a program of its own: a transfer run of netlyx loads no
// Qt, and `netlyx /C` becomes netlyx-setup, which shows the form.

#include "netlyx/setup_program.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

TEST(SetupProgram, TheTransferRunLinksNoQt) {
    const ProcessResult ldd = RunProcess("/usr/bin/ldd", {NETLYX_BINARY});
    ASSERT_EQ(ldd.exitCode, 0) << ldd.err;
    EXPECT_NE(ldd.out.find("libc.so"), std::string::npos) << ldd.out;
    EXPECT_EQ(ldd.out.find("libQt"), std::string::npos) << ldd.out;
}

// netlyx /C: the same process turns into netlyx-setup and maps Qt's widgets
// to show the form; it is ended once it has.
TEST(SetupProgram, SlashCBecomesTheSetupForm) {
    const TempFolder dir("netlyx-setup-test");
    fs::create_directories(dir.Path() / "runtime");
    fs::permissions(dir.Path() / "runtime", fs::perms::owner_all);
    ProcessOptions options;
    options.environment = {{"QT_QPA_PLATFORM", "offscreen"},
                           {"VANTORRA_NO_DIALOGS", "1"},
                           {"XDG_RUNTIME_DIR", (dir.Path() / "runtime").string()},
                           {"VANTORRA_REGISTRY", (dir.Path() / "registry.reg").string()}};
    ChildProcess netlyx(NETLYX_BINARY, {"/C"}, options);

    const fs::path proc = "/proc/" + std::to_string(netlyx.Pid());
    bool became = false;
    bool showsForm = false;
    WaitUntil(
        [&] {
            std::error_code ec;
            became = fs::read_symlink(proc / "exe", ec).filename() == netlyx::kSetupProgramName;
            showsForm = ReadFileOrEmpty(proc / "maps").find("libQt6Widgets") != std::string::npos;
            return became && showsForm;
        },
        std::chrono::seconds(30));
    netlyx.Kill();
    EXPECT_TRUE(became);
    EXPECT_TRUE(showsForm);
}

TEST(SetupProgram, IsFoundBesideTheProgramThenInLibVantorra) {
    const TempFolder dir("netlyx-setup-find");
    const fs::path bin = dir.Path() / "bin";
    const fs::path lib = dir.Path() / "lib" / "vantorra";
    fs::create_directories(bin);
    fs::create_directories(lib);
    EXPECT_FALSE(netlyx::FindSetupProgram(bin));
    for (const fs::path& folder : {lib, bin}) {
        WriteExecutable(folder / netlyx::kSetupProgramName, "#!/bin/sh\n");
        EXPECT_EQ(netlyx::FindSetupProgram(bin), folder / netlyx::kSetupProgramName);
    }
}

} // namespace
