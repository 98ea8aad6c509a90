// The setup form is a program of its own: a transfer run of netlyx loads no
// Qt, and `netlyx /C` becomes netlyx-setup, which shows the form.

#include "netlyx/setup_program.h"
#include "tests/netlyx/test_support.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using netlyx_test::TempDir;

std::string Read(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SetupProgram, TheTransferRunLinksNoQt) {
    const netlyx_test::ProgramResult ldd =
        netlyx_test::RunProgram("/usr/bin/ldd", {NETLYX_BINARY}, {}, fs::temp_directory_path());
    ASSERT_EQ(ldd.exitCode, 0) << ldd.output;
    EXPECT_NE(ldd.output.find("libc.so"), std::string::npos) << ldd.output;
    EXPECT_EQ(ldd.output.find("libQt"), std::string::npos) << ldd.output;
}

// netlyx /C: the same process turns into netlyx-setup and maps Qt's widgets
// to show the form; it is ended once it has.
TEST(SetupProgram, SlashCBecomesTheSetupForm) {
    TempDir dir("netlyx-setup-test");
    fs::create_directories(dir / "runtime");
    fs::permissions(dir / "runtime", fs::perms::owner_all);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("VANTORRA_NO_DIALOGS=1");
    env.push_back("XDG_RUNTIME_DIR=" + (dir / "runtime").string());
    env.push_back("VANTORRA_REGISTRY=" + (dir / "registry.reg").string());
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = NETLYX_BINARY;
    std::string slashC = "/C";
    char* argv[] = {program.data(), slashC.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    const fs::path proc = "/proc/" + std::to_string(pid);
    bool became = false;
    bool showsForm = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(became && showsForm) && std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        became = fs::read_symlink(proc / "exe", ec).filename() == netlyx::kSetupProgramName;
        showsForm = Read(proc / "maps").find("libQt6Widgets") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(became);
    EXPECT_TRUE(showsForm);
}

TEST(SetupProgram, IsFoundBesideTheProgramThenInLibVantorra) {
    TempDir dir("netlyx-setup-find");
    const fs::path bin = dir / "bin";
    const fs::path lib = dir / "lib" / "vantorra";
    fs::create_directories(bin);
    fs::create_directories(lib);
    EXPECT_FALSE(netlyx::FindSetupProgram(bin));
    for (const fs::path& folder : {lib, bin}) {
        netlyx_test::WriteFile(folder / netlyx::kSetupProgramName, "#!/bin/sh\n");
        fs::permissions(folder / netlyx::kSetupProgramName, fs::perms::owner_all);
        EXPECT_EQ(netlyx::FindSetupProgram(bin), folder / netlyx::kSetupProgramName);
    }
}

} // namespace
