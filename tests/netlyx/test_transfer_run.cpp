// The transfer run end to end: the netlyx program copied with an INTERNET folder
// into a temporary game folder, run against the real servers of the private
// network namespace.

#include "netlyx/transfer_run.h"
#include "platform/shared_list_file.h"
#include "tests/netlyx/netns_harness.h"
#include "tests/netlyx/small_limits.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;
using namespace netlyx_test;
using testsupport::ChildProcess;
using testsupport::Exists;
using testsupport::ProcessOptions;
using testsupport::ProcessResult;
using testsupport::ReadFile;
using testsupport::RunProcess;
using testsupport::TempFolder;
using testsupport::WriteFile;
using Lines = std::vector<std::string>;

namespace {

std::string CrLf(const Lines& lines) {
    return platform::JoinLines(lines);
}

class TransferRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Creating `data` creates `game` as well, which must exist before the copy. The program
        // works on the INTERNET folder beside its own file, so it is copied here instead of being
        // run from where it was built.
        fs::create_directories(data);
        fs::copy_file(NETLYX_BINARY, game / "netlyx");
        // A copied netlyx shows its setup form with the form's program beside it.
        fs::copy_file(fs::path(NETLYX_BINARY).parent_path() / "netlyx-setup",
                      game / "netlyx-setup");
        // The lists are empty, not absent: without upload.dat or postponed.dat a run ends before
        // its first request.
        for (const char* list : {"upload.dat", "postponed.dat", "downloaded.dat"})
            WriteFile(data / list, "");
    }

    // The program's environment, its working folder outside the game folder,
    // standard output and error together.
    ProcessOptions Options() const {
        // The registry path keeps the settings inside the temporary folder, and the update host
        // sends the list request to this test's server. The working folder is the parent of the
        // game folder, so a relative path resolved from the wrong base shows up as a file in
        // `temp`.
        ProcessOptions options;
        options.environment = {{"VANTORRA_REGISTRY", (temp / "registry.reg").string()},
                               {"XDG_RUNTIME_DIR", temp.Path().string()},
                               {"NETLYX_UPDATE_HOST", host},
                               {"VANTORRA_NO_DIALOGS", "1"}};
        options.workingDirectory = temp.Path();
        options.stderrToStdout = true;
        return options;
    }

    ProcessResult RunNetlyx(const std::vector<std::string>& args, const ProcessOptions& options) {
        return RunProcess(game / "netlyx", args, options);
    }

    // One run; it always ends with code 0 and prints nothing.
    void Run() {
        // Failed requests do not change the exit code or print anything, so a test has to judge a
        // run by its lists, files and request lines.
        const ProcessResult result = RunNetlyx({}, Options());
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, "");
    }

    // A run started without waiting; its output goes to the file NAME.
    ChildProcess Start(const std::string& name) { return Start(name, {}, Options()); }
    ChildProcess Start(const std::string& name, const std::vector<std::string>& args,
                       ProcessOptions options) {
        // `options` is a copy, so the caller can use its own object again for a run whose output
        // is captured.
        options.stdoutFile = temp / name;
        return ChildProcess(game / "netlyx", args, options);
    }

    // Replaces the whole registry file. `values` must consist of complete lines, each with its
    // newline, because the text is put behind the key line unchanged.
    void Registry(const std::string& values) {
        WriteFile(temp / "registry.reg", "Windows Registry Editor Version 5.00\n\n"
                                         "[HKEY_CURRENT_USER\\Software\\Korvelsoft]\n" +
                                             values);
    }

    void UpdateList(const Lines& lines) {
        WriteFile(www / "games" / "Harrowfen" / "updates" / "trnvlist.dat", CrLf(lines));
    }

    Lines List(const std::string& name) const {
        return platform::SplitLines(ReadFile(data / name));
    }

    // Waits until the server has seen a request line containing `text`.
    bool WaitForRequest(const std::string& text) {
        // 500 rounds with a pause of 20 ms give the request at least ten seconds to arrive.
        for (int i = 0; i < 500; ++i) {
            for (const std::string& line : RequestLinesTo(host))
                if (line.find(text) != std::string::npos)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Every file of the data folder with its content and change time.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(data)) {
            struct stat st {};
            stat(entry.path().c_str(), &st);
            // The inode number and the nanoseconds reveal a file that was replaced or rewritten
            // with the same bytes, which a comparison of contents alone would miss.
            files[entry.path().filename().string()] =
                ReadFile(entry.path()) + "|" + std::to_string(st.st_ino) + "|" +
                std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        }
        return files;
    }

    // Addresses in the lists carry no scheme: the host name is followed directly by the path.
    std::string Url(const std::string& path) const { return host + path; }

    // Members are initialised in the order of declaration: `www` needs `host`, `game` needs
    // `temp`, and `data` needs `game`. Moving one above its source would read an object that is
    // not yet constructed.
    const std::string host = NextHost();
    const fs::path www = HostRoot(host);
    TempFolder temp{"netlyx-run"};
    const fs::path game = temp / "game";
    const fs::path data = game / "INTERNET";
    const std::string listLine = "GET /games/Harrowfen/updates/trnvlist.dat HTTP/1.0";
};

// The first run hangs in its upload request and so is certainly at work when the second one
// starts. The second must leave even the inode and change time of the lock file and lists as they
// were.
TEST_F(TransferRunTest, ASecondStartWhileARunWorksTouchesNothing) {
    WriteFile(data / "upload.dat", CrLf({Url("/_wait/first")}));
    WriteFile(data / "postponed.dat", CrLf({Url("/p"), "2"}));
    UpdateList({});
    ChildProcess first = Start("first.out");
    ASSERT_TRUE(WaitForRequest("/_wait/first")) << ReadFile(temp / "first.out");
    const auto before = Snapshot();
    const size_t requestsBefore = RequestsTo(host).size();

    Run(); // the second start
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(RequestsTo(host).size(), requestsBefore);

    // Releases the held request, so the first run can finish its queue undisturbed by the second
    // start.
    WriteFile(www / "first.go", "");
    EXPECT_EQ(first.Wait(std::chrono::seconds(60)), 0);
    EXPECT_EQ(List("upload.dat"), Lines{});
    EXPECT_TRUE(Exists(data / "netlyx.lck")) << "the lock file is never deleted";
}

// The failing address stands between two good ones, which shows that a failure does not stop the
// queue. It moves to postponed.dat as a pair of lines, address and attempt count, starting at 1.
TEST_F(TransferRunTest, EveryUploadLeavesTheQueueAndAFailedOneIsPostponed) {
    WriteFile(www / "ok1", "reply 1");
    WriteFile(www / "ok2", "reply 2");
    WriteFile(data / "upload.dat",
              CrLf({Url("/ok1?user=a"), Url("/_status/500/fail"), Url("/ok2")}));
    // No update list on the server: the run ends after the update phase, so the
    // postponed request keeps its first count.
    Run();
    EXPECT_EQ(List("upload.dat"), Lines{});
    EXPECT_EQ(List("postponed.dat"), (Lines{Url("/_status/500/fail"), "1"}));
    EXPECT_EQ(RequestLinesTo(host),
              (Lines{"GET /ok1?user=a HTTP/1.0", "GET /_status/500/fail HTTP/1.0",
                     "GET /ok2 HTTP/1.0", listLine}));
    EXPECT_FALSE(Exists(data / "reply.dat"));
    EXPECT_FALSE(Exists(data / "trnvlist.dat"));
    EXPECT_FALSE(Exists(data / "header.dat"));
}

// The late line is added while the first upload is still open, so a run that wrote back the list
// as it was at the start would lose it. The line is sent in the same run, before the update list
// is fetched, and its 503 reply moves it to postponed.dat.
TEST_F(TransferRunTest, LinesAppendedWhileTheRunWorksAreKept) {
    WriteFile(data / "upload.dat", CrLf({Url("/_wait/upload")}));
    ChildProcess run = Start("run.out");
    ASSERT_TRUE(WaitForRequest("/_wait/upload"));
    // The game appends as design.md says: under the sibling lock.
    platform::AppendToSharedList(data / "upload.dat", {Url("/_status/503/late")});
    WriteFile(www / "upload.go", "");
    EXPECT_EQ(run.Wait(std::chrono::seconds(60)), 0);
    EXPECT_EQ(List("upload.dat"), Lines{});
    EXPECT_EQ(List("postponed.dat"), (Lines{Url("/_status/503/late"), "1"}));
    EXPECT_EQ(RequestLinesTo(host),
              (Lines{"GET /_wait/upload HTTP/1.0", "GET /_status/503/late HTTP/1.0", listLine}));
}

// An update entry is three lines: address, version, local path. Seven lines make two entries and
// one line over, so c.bin is not requested. The second path says `data` in lower case, yet lands
// in the `Data` folder that the first download made; downloaded.dat keeps the path as the update
// list spells it.
TEST_F(TransferRunTest, SevenLinesOfTheUpdateListAreTwoTriples) {
    WriteFile(www / "u" / "a.bin", "file a");
    WriteFile(www / "u" / "b.bin", "file b");
    WriteFile(www / "u" / "c.bin", "file c");
    UpdateList({Url("/u/a.bin"), "1.0", "Data\\a.bin", Url("/u/b.bin"), "1.0", "data\\Sub\\b.bin",
                Url("/u/c.bin")});
    Run();
    EXPECT_EQ(ReadFile(game / "Data" / "a.bin"), "file a");
    EXPECT_EQ(ReadFile(game / "Data" / "Sub" / "b.bin"), "file b")
        << "a relative local path is taken from the program's folder";
    EXPECT_FALSE(Exists(temp / "Data")) << "not from the working folder";
    EXPECT_EQ(List("downloaded.dat"), (Lines{Url("/u/a.bin"), "1.0", "Data\\a.bin", Url("/u/b.bin"),
                                             "1.0", "data\\Sub\\b.bin"}));
    EXPECT_EQ(RequestLinesTo(host),
              (Lines{listLine, "GET /u/a.bin HTTP/1.0", "GET /u/b.bin HTTP/1.0"}));
    EXPECT_FALSE(Exists(data / "trnvlist.dat"));
}

// Three cases in one list. For a.bin the stored and offered versions are both 1, so it is skipped.
// For b.bin 1 meets 2, so the file is fetched and the version line changed in place, while the
// stored spelling of the address stays. The address of c.bin is unknown, so its triple goes to the
// end and the list grows from six lines to nine.
TEST_F(TransferRunTest, KnownVersionsAreSkippedNewOnesReplaceTheVersionNewAddressesAppend) {
    WriteFile(www / "u" / "a.bin", "a2");
    WriteFile(www / "u" / "b.bin", "b2");
    WriteFile(www / "u" / "c.bin", "c1");
    WriteFile(game / "Data" / "a.bin", "a1");
    WriteFile(game / "Data" / "b.bin", "b1");
    // Stored with other letter case: addresses compare without regard to it.
    WriteFile(data / "downloaded.dat",
              CrLf({Url("/U/A.BIN"), "1", "Data\\a.bin", Url("/U/B.BIN"), "1", "Data\\b.bin"}));
    UpdateList({Url("/u/a.bin"), "1", "Data\\a.bin", Url("/u/b.bin"), "2", "Data\\b.bin",
                Url("/u/c.bin"), "1", "Data\\c.bin"});
    Run();
    EXPECT_EQ(ReadFile(game / "Data" / "a.bin"), "a1") << "a known version is not fetched";
    EXPECT_EQ(ReadFile(game / "Data" / "b.bin"), "b2");
    EXPECT_EQ(ReadFile(game / "Data" / "c.bin"), "c1");
    EXPECT_EQ(List("downloaded.dat"),
              (Lines{Url("/U/A.BIN"), "1", "Data\\a.bin", Url("/U/B.BIN"), "2", "Data\\b.bin",
                     Url("/u/c.bin"), "1", "Data\\c.bin"}));
    EXPECT_EQ(RequestLinesTo(host),
              (Lines{listLine, "GET /u/b.bin HTTP/1.0", "GET /u/c.bin HTTP/1.0"}));
}

// Both entries are offered as version 2 over a stored 1. The stored version may change only after
// a complete download; otherwise the next run would take the old file for the new one and skip it.
TEST_F(TransferRunTest, AFailedOrBrokenDownloadLeavesTheFileAndTheListAlone) {
    WriteFile(game / "Data" / "a.bin", "old a");
    WriteFile(game / "Data" / "b.bin", "old b");
    const std::string downloaded =
        CrLf({Url("/u/a.bin"), "1", "Data\\a.bin", Url("/_short/2000"), "1", "Data\\b.bin"});
    WriteFile(data / "downloaded.dat", downloaded);
    UpdateList({Url("/u/a.bin"), "2", "Data\\a.bin", Url("/_short/2000"), "2", "Data\\b.bin"});
    Run(); // a.bin is missing on the server (404); b.bin breaks off before its length
    EXPECT_EQ(ReadFile(game / "Data" / "a.bin"), "old a");
    EXPECT_EQ(ReadFile(game / "Data" / "b.bin"), "old b");
    EXPECT_EQ(ReadFile(data / "downloaded.dat"), downloaded);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(game / "Data"))
        ++files;
    // The two files present before the run are the two counted, so the broken download left no
    // partial file beside them.
    EXPECT_EQ(files, 2u) << "no temporary file is left";
}

TEST_F(TransferRunTest, OnlyTheFirstLineOfEachWholeTripleIsAnAddress) {
    WriteFile(www / "u" / "a.bin", "a");
    // A version line that reads like the address, and a cut-off last triple.
    WriteFile(data / "downloaded.dat",
              CrLf({Url("/other"), Url("/u/a.bin"), "Data\\other.bin", Url("/u/a.bin"), "1"}));
    UpdateList({Url("/u/a.bin"), "1", "Data\\a.bin"});
    Run();
    EXPECT_EQ(ReadFile(game / "Data" / "a.bin"), "a");
    EXPECT_EQ(List("downloaded.dat"), (Lines{Url("/other"), Url("/u/a.bin"), "Data\\other.bin",
                                             Url("/u/a.bin"), "1", "Data\\a.bin"}));
}

// The refused paths are, in order: one climbing out with `..`, one with a drive letter, an
// absolute one, and two into the data folder, the last in lower case. The good entry comes last to
// show that a refusal skips one entry and not the rest of the list.
TEST_F(TransferRunTest, LocalPathsOutsideTheProgramFolderOrInTheDataFolderAreRefused) {
    for (const char* name : {"e1", "e2", "e3", "e4", "e5", "good"})
        WriteFile(www / name, std::string("payload ") + name);
    const std::string upload = CrLf({Url("/queued")});
    WriteFile(data / "upload.dat", upload);
    WriteFile(www / "queued", "q");
    UpdateList({Url("/e1"), "1", "..\\evil.bin", Url("/e2"), "1", "c:\\evil.bin", Url("/e3"), "1",
                (temp / "evil.bin").string(), Url("/e4"), "1", "INTERNET\\upload.dat", Url("/e5"),
                "1", "internet\\netlyx.lck", Url("/good"), "1", "Data\\good.bin"});
    Run();
    EXPECT_EQ(ReadFile(game / "Data" / "good.bin"), "payload good");
    // Both `..\evil.bin`, taken from the game folder, and the absolute path name this same file,
    // so one check covers the two.
    EXPECT_FALSE(Exists(temp / "evil.bin"));
    // The queued upload succeeded and left the list empty, so a payload from /e4 written over
    // upload.dat would show here.
    EXPECT_EQ(List("upload.dat"), Lines{});
    EXPECT_EQ(ReadFile(data / "netlyx.lck"), "");
    EXPECT_EQ(List("downloaded.dat"), (Lines{Url("/good"), "1", "Data\\good.bin"}));
    // The refused addresses are missing from the log: the path is checked before the request is
    // made, not after the download.
    EXPECT_EQ(RequestLinesTo(host),
              (Lines{"GET /queued HTTP/1.0", listLine, "GET /good HTTP/1.0"}));
}

// The empty update list is needed because a run reaches the retries only once that list has
// arrived. Going backwards means that removing a pair does not move the pairs still to be tried.
TEST_F(TransferRunTest, RetriesGoFromTheLastPairToTheFirstAndCountAttempts) {
    WriteFile(www / "p1", "ok");
    UpdateList({});
    WriteFile(data / "postponed.dat",
              CrLf({Url("/p1"), "1", Url("/_status/500/p2"), "2", Url("/_status/500/p3"), "4",
                    Url("/_status/500/p4"), "3"}));
    Run();
    EXPECT_EQ(RequestLinesTo(host),
              (Lines{listLine, "GET /_status/500/p4 HTTP/1.0", "GET /_status/500/p3 HTTP/1.0",
                     "GET /_status/500/p2 HTTP/1.0", "GET /p1 HTTP/1.0"}));
    // p4: 3 -> 4 stays; p3: 4 -> 5 is dropped; p2: 2 -> 3 stays; p1 succeeded.
    EXPECT_EQ(List("postponed.dat"),
              (Lines{Url("/_status/500/p2"), "3", Url("/_status/500/p4"), "4"}));
    EXPECT_FALSE(Exists(data / "reply.dat"));
}

// The retries go through the list as it is on disk after each request; a list
// that another program shortened meanwhile is not read beyond its end.
TEST_F(TransferRunTest, AListShortenedDuringTheRetriesIsNotReadBeyondItsEnd) {
    WriteFile(www / "p1", "ok");
    UpdateList({});
    WriteFile(data / "postponed.dat",
              CrLf({Url("/p1"), "1", Url("/p2"), "1", Url("/_wait/p3"), "1"}));
    ChildProcess run = Start("run.out");
    ASSERT_TRUE(WaitForRequest("/_wait/p3")) << ReadFile(temp / "run.out");
    // The list is replaced while the request for p3 is held open, so the change surely falls
    // between that request and the next look at the list. It shrinks from three pairs to one.
    WriteFile(data / "postponed.dat", CrLf({Url("/p9"), "1"}));
    WriteFile(www / "p3.go", "");
    EXPECT_EQ(run.Wait(std::chrono::seconds(60)), 0) << ReadFile(temp / "run.out");
    // p3's pair is gone from the list, p2's place lies beyond its end, and the
    // one pair left is tried.
    EXPECT_EQ(RequestLinesTo(host),
              (Lines{listLine, "GET /_wait/p3 HTTP/1.0", "GET /p9 HTTP/1.0"}));
}

// The failed upload enters postponed.dat with count 1, and the retry phase of the same run raises
// it to 2. Without an update list on the server the count would stay at 1.
TEST_F(TransferRunTest, AFailedUploadIsRetriedInTheSameRunWhenTheUpdateListArrives) {
    UpdateList({});
    WriteFile(data / "upload.dat", CrLf({Url("/_status/500/u")}));
    Run();
    EXPECT_EQ(List("postponed.dat"), (Lines{Url("/_status/500/u"), "2"}));
}

// The server would need about 200 seconds for 100 bytes. Since a byte does arrive every two
// seconds, an idle timeout longer than that does not end the request; the low-speed limit has to.
TEST_F(TransferRunTest, ATricklingServerFailsItsRequestsAndTheRunGoesOn) {
    // One byte every two seconds: without the speed limit the run would wait minutes.
    const std::string slow = Url("/_trickle/2000/100");
    WriteFile(www / "files" / "new.dat", "new file");
    WriteFile(www / "up", "reply");
    UpdateList({Url("/files/new.dat"), "1", "Data\\new.dat"});
    WriteFile(data / "upload.dat", CrLf({slow, Url("/up")}));
    // The run takes place in the test process because the small limits can be handed over only
    // through TransferOptions. Options() plays no part here, so the program folder and the address
    // of the update list are set by hand.
    netlyx::TransferOptions options;
    options.programFolder = game;
    options.updateListAddress = host + netlyx::kUpdateListPath;
    options.limits = SmallLimits();
    netlyx::RunTransfer(options);
    EXPECT_EQ(List("upload.dat"), Lines{});
    // Failed in the upload phase and once more in the retry phase.
    EXPECT_EQ(List("postponed.dat"), (Lines{slow, "2"}));
    EXPECT_EQ(ReadFile(game / "Data" / "new.dat"), "new file");
    EXPECT_EQ(List("downloaded.dat"), (Lines{Url("/files/new.dat"), "1", "Data\\new.dat"}));
}

// The count goes from 7 to 8. A check for exactly 5 would let such a pair stay for ever, so the
// limit has to hold for larger counts too.
TEST_F(TransferRunTest, ACountAtOrAboveTheLimitIsDroppedOnTheNextFailure) {
    UpdateList({});
    WriteFile(data / "postponed.dat", CrLf({Url("/_status/500/a"), "7"}));
    Run();
    EXPECT_EQ(List("postponed.dat"), Lines{});
}

// The pair with the count `x` is last and therefore tried first. Its request fails, the count
// cannot be raised, and the run ends there: the pair before it is not requested and the list keeps
// its exact bytes.
TEST_F(TransferRunTest, AnAttemptCountThatIsNoNumberEndsTheRun) {
    UpdateList({});
    const std::string postponed = CrLf({Url("/_status/500/a"), "1", Url("/_status/500/b"), "x"});
    WriteFile(data / "postponed.dat", postponed);
    Run();
    EXPECT_EQ(ReadFile(data / "postponed.dat"), postponed);
    EXPECT_EQ(RequestLinesTo(host), (Lines{listLine, "GET /_status/500/b HTTP/1.0"}));
}

// The stale trnvlist.dat must not pass for a fresh one when the server has none. It is gone after
// the run, and the unchanged count shows that the retries did not start.
TEST_F(TransferRunTest, WithoutTheUpdateListTheRunEndsBeforeTheRetries) {
    WriteFile(data / "postponed.dat", CrLf({Url("/p"), "1"}));
    WriteFile(data / "trnvlist.dat", "stale");
    Run();
    EXPECT_EQ(List("postponed.dat"), (Lines{Url("/p"), "1"}));
    EXPECT_FALSE(Exists(data / "trnvlist.dat"));
    EXPECT_EQ(RequestLinesTo(host), Lines{listLine});
}

TEST_F(TransferRunTest, AMissingListEndsTheRunBeforeAnyRequest) {
    for (const char* missing : {"upload.dat", "postponed.dat"}) {
        SCOPED_TRACE(missing);
        // Both lists are written again in each round because the round before removed one of them.
        // The request log keeps growing across rounds, so finding it empty in the second also
        // covers the first.
        WriteFile(data / "upload.dat", CrLf({Url("/x")}));
        WriteFile(data / "postponed.dat", "");
        fs::remove(data / missing);
        Run();
        EXPECT_TRUE(RequestLinesTo(host).empty());
        if (std::string(missing) != "upload.dat") {
            EXPECT_EQ(List("upload.dat"), Lines{Url("/x")});
        }
    }
}

// The data folder is not created on demand, not even for the lock file.
TEST_F(TransferRunTest, WithoutTheDataFolderNothingHappens) {
    fs::remove_all(data);
    Run();
    EXPECT_FALSE(Exists(data));
    EXPECT_TRUE(RequestLinesTo(host).empty());
}

// A file lock belongs to the inode. If a run put a new file in place of the old one, two runs
// could each hold a lock on a different file and both go to work. The equal inode numbers rule
// that out, while size 0 shows that the old text was removed.
TEST_F(TransferRunTest, TheLockFileIsEmptiedNotReplaced) {
    WriteFile(data / "netlyx.lck", "left over");
    struct stat before {};
    stat((data / "netlyx.lck").c_str(), &before);
    Run();
    struct stat after {};
    stat((data / "netlyx.lck").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, 0);
}

// A link in place of the lock file or of header.dat: nothing is written through
// it. With the lock a link, no run takes place; with header.dat one, the
// request fails (and is postponed) and the file the link names is untouched.
TEST_F(TransferRunTest, LinksInTheDataFolderAreNotFollowed) {
    WriteFile(temp / "precious", "keep me");
    fs::create_symlink(temp / "precious", data / "netlyx.lck");
    WriteFile(www / "ok1", "reply 1");
    WriteFile(data / "upload.dat", CrLf({Url("/ok1")}));
    UpdateList({});
    Run();
    EXPECT_EQ(ReadFile(temp / "precious"), "keep me");
    EXPECT_TRUE(RequestLinesTo(host).empty());
    EXPECT_EQ(List("upload.dat"), (Lines{Url("/ok1")}));

    // The upload is still queued from the first half. With the linked lock file out of the way the
    // second run can start and reaches header.dat.
    fs::remove(data / "netlyx.lck");
    fs::create_symlink(temp / "precious", data / "header.dat");
    Run();
    EXPECT_EQ(ReadFile(temp / "precious"), "keep me");
    // is_symlink looks at the link itself, while exists follows it. The check accepts the link
    // left in place or removed, but not a regular file in its stead.
    EXPECT_TRUE(fs::is_symlink(data / "header.dat") || !fs::exists(data / "header.dat"));
}

// The recording server plays the proxy, so a request for service.example appears in the log of
// `host`: the program connects to the proxy and names the real target in the request line. The two
// no-cache lines go with proxied requests; the direct ones in
// DirectRequestsGoToPort80OfTheHostPart carry the request line alone.
TEST_F(TransferRunTest, ThroughTheProxyEveryRequestCarriesTheWholeAddress) {
    Registry("\"netlyxUseProxy\"=dword:00000001\n\"netlyxProxyAddr\"=\"" + host +
             "\"\n\"netlyxProxyPort\"=dword:00001f90\n"); // 8080, the recording server
    WriteFile(data / "upload.dat", CrLf({"service.example/report?id=7"}));
    Run();
    const std::vector<LoggedRequest> requests = RequestsTo(host);
    ASSERT_EQ(requests.size(), 2u);
    const Lines noCache{"Pragma: no-cache", "Cache-Control: no-cache"};
    EXPECT_EQ(requests[0].port, 8080);
    EXPECT_EQ(requests[0].lines,
              (Lines{"GET http://service.example/report?id=7 HTTP/1.0", noCache[0], noCache[1]}));
    EXPECT_EQ(requests[1].lines,
              (Lines{"GET http://" + host + "/games/Harrowfen/updates/trnvlist.dat HTTP/1.0",
                     noCache[0], noCache[1]}));
}

TEST_F(TransferRunTest, DirectRequestsGoToPort80OfTheHostPart) {
    // An address without any slash is a bare host name, and the path sent for it is `/`.
    WriteFile(data / "upload.dat", CrLf({host}));
    Run();
    const std::vector<LoggedRequest> requests = RequestsTo(host);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].port, 80);
    EXPECT_EQ(requests[0].lines, Lines{"GET / HTTP/1.0"});
    EXPECT_EQ(requests[1].lines, Lines{listLine});
}

// dword 00000c38 is 3128, the port on which the proxy is expected. Here the proxy passes the
// request on to the server, so the content of the file proves the whole way there and back.
TEST_F(TransferRunTest, WorksThroughARealProxy) {
    Registry("\"netlyxUseProxy\"=dword:00000001\n\"netlyxProxyAddr\"=\"127.0.0.1\"\n"
             "\"netlyxProxyPort\"=dword:00000c38\n");
    WriteFile(www / "u" / "a.bin", "through tinyproxy");
    UpdateList({Url("/u/a.bin"), "1", "Data\\a.bin"});
    Run();
    EXPECT_EQ(ReadFile(game / "Data" / "a.bin"), "through tinyproxy");
    EXPECT_EQ(List("downloaded.dat"), (Lines{Url("/u/a.bin"), "1", "Data\\a.bin"}));
}

// 70000 does not fit into 16 bits; cut down it would become 4464, a valid but wrong port. The
// request has to fail instead, and must not go to the server directly either. The update list
// fails in the same way, so no retry follows and the count stays at 1.
TEST_F(TransferRunTest, AProxyPortOutsideTheRangeFailsEveryRequest) {
    Registry("\"netlyxUseProxy\"=dword:00000001\n\"netlyxProxyAddr\"=\"" + host +
             "\"\n\"netlyxProxyPort\"=dword:00011170\n"); // 70000
    WriteFile(data / "upload.dat", CrLf({Url("/x")}));
    Run();
    EXPECT_EQ(List("postponed.dat"), (Lines{Url("/x"), "1"}));
    EXPECT_TRUE(RequestLinesTo(host).empty());
}

// SetUp writes no registry file, so this run finds none. The comparison is byte for byte and fixes
// the order of the values as well as the defaults: proxy off, host `proxy`, port 3128 and debug
// level 0.
TEST_F(TransferRunTest, FirstStartWritesTheDefaultSettings) {
    Run();
    EXPECT_EQ(ReadFile(temp / "registry.reg"), "Windows Registry Editor Version 5.00\n\n"
                                               "[HKEY_CURRENT_USER\\Software\\Korvelsoft]\n"
                                               "\"netlyxUseProxy\"=dword:00000000\n"
                                               "\"netlyxProxyAddr\"=\"proxy\"\n"
                                               "\"netlyxProxyPort\"=dword:00000c38\n"
                                               "\"netlyxDebugLevel\"=dword:00000000\n");
}

// `-C` would open the setup form as the first argument. In second place it has no effect, and the
// emptied queue and the lock file prove a transfer run.
TEST_F(TransferRunTest, AnyOtherFirstArgumentGivesATransferRun) {
    WriteFile(data / "upload.dat", CrLf({Url("/x")}));
    const ProcessResult result = RunNetlyx({"/X", "-C"}, Options());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(List("upload.dat"), Lines{});
    EXPECT_TRUE(Exists(data / "netlyx.lck"));
}

TEST_F(TransferRunTest, TheSwitchOpensTheSetupFormInsteadOfARun) {
    WriteFile(data / "upload.dat", CrLf({Url("/x")}));
    ProcessOptions options = Options();
    options.environment["QT_QPA_PLATFORM"] = "offscreen";
    ChildProcess form = Start("setup.out", {"/c"}, options);
    // A form that fails to open would end at once; the pause gives it time to do so before Running
    // is asked.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(form.Running()) << "the form waits for the user";
    kill(form.Pid(), SIGTERM);
    EXPECT_TRUE(form.Wait(std::chrono::seconds(60)));
    // The setup mode does none of the work of a run: it takes no lock, sends no request and leaves
    // the queue as it was.
    EXPECT_FALSE(Exists(data / "netlyx.lck"));
    EXPECT_EQ(List("upload.dat"), Lines{Url("/x")});
    EXPECT_TRUE(RequestLinesTo(host).empty());

    // Without any display the setup mode says so and still ends with code 0.
    for (const char* display : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        options.environment[display] = std::nullopt;
    // The three variables have no value here, so neither the offscreen platform nor the desktop on
    // which the tests run offers a display. The dash form of the switch is tried along the way.
    const ProcessResult result = RunNetlyx({"-C"}, options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("needs a display"), std::string::npos) << result.out;
    EXPECT_FALSE(Exists(data / "netlyx.lck"));
}

// The retry budget, in this process with a short budget instead of three minutes.
class RetryBudgetTest : public TransferRunTest {
protected:
    // `listPrefix` goes between the host and the path of the update list, so a test can have the
    // server delay that one reply and use up the budget before the retries.
    void RunWithBudget(std::uint32_t budgetMs, const std::string& listPrefix = "") {
        netlyx::TransferOptions options;
        options.programFolder = game;
        options.updateListAddress = host + listPrefix + netlyx::kUpdateListPath;
        options.budgetMs = budgetMs;
        netlyx::RunTransfer(options);
    }
};

// The list takes 300 ms against a budget of 100 ms. It does arrive, so the spent budget and not a
// missing list keeps the retries from starting; the single request is the one for the list.
TEST_F(RetryBudgetTest, NoRetryPhaseOnceTheBudgetIsSpent) {
    UpdateList({});
    WriteFile(data / "postponed.dat", CrLf({Url("/_status/500/p"), "1"}));
    RunWithBudget(100, "/_delay/300");
    EXPECT_EQ(List("postponed.dat"), (Lines{Url("/_status/500/p"), "1"}));
    EXPECT_EQ(RequestLinesTo(host).size(), 1u);
}

// The last pair is tried first and takes 1500 ms of a 1000 ms budget. The budget does not cut a
// request short: this one ends and its count goes from 1 to 2. The check then stops the phase, and
// the other pair keeps its count.
TEST_F(RetryBudgetTest, TheRetryPhaseStopsAfterTheFirstRetryEndingBeyondTheBudget) {
    UpdateList({});
    WriteFile(data / "postponed.dat", CrLf({Url("/_delay/10/_status/500/first"), "1",
                                            Url("/_delay/1500/_status/500/last"), "1"}));
    RunWithBudget(1000);
    EXPECT_EQ(List("postponed.dat"), (Lines{Url("/_delay/10/_status/500/first"), "1",
                                            Url("/_delay/1500/_status/500/last"), "2"}));
    EXPECT_EQ(RequestLinesTo(host),
              (Lines{listLine, "GET /_delay/1500/_status/500/last HTTP/1.0"}));
}

} // namespace
