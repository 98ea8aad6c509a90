#pragma once
// Wine as a test peer: Debian's wine runs the Windows programs of a test in a
// prefix of the test program's own, with no display, no desktop integration
// and a time limit.
//
// The prefix lives in the build folder (WINE_DIR) and is made once, by the
// first test process that needs it, under a lock the others wait on: booting
// a fresh prefix takes seconds, and every test case runs in a process of its own.

#include <filesystem>
#include <string>
#include <vector>

namespace moduletest {

class WinePeer {
public:
    // The peer of this test process; it asks once whether wine can run here.
    static WinePeer& Get();

    // Empty when wine can run 32-bit Windows programs here, else why not.
    const std::string& WhyNot() const { return whyNot_; }
    // "wine-8.0 (Debian 8.0~repack-4)".
    const std::string& Version() const { return version_; }

    // Makes the prefix unless it is there; empty on success, else what failed.
    std::string MakePrefix();

    // Runs `wine ARGS` in CWD, standard output and error into the files OUT
    // and ERR, stopping the whole run after SECONDS. Returns the exit code, or
    // -1 when the time ran out.
    int Run(const std::vector<std::string>& args, const std::filesystem::path& cwd,
            const std::filesystem::path& out, const std::filesystem::path& err,
            int seconds = 60) const;

private:
    WinePeer();
    std::vector<std::string> Environment() const;

    std::string whyNot_;
    std::string version_;
    std::filesystem::path prefix_;
};

} // namespace moduletest
