/*
 * Runs one exchange in three phases under a lock file: queued addresses are requested, listed
 * updates are fetched, and postponed requests are tried again. A failed upload moves from
 * upload.dat to postponed.dat, where RetryPhase can find it in the same run. The lists are shared
 * files, so changes go through ModifySharedList, and the phases go on with the lines it returns
 * instead of their old copy. An exception from a phase ends the run and stops in RunTransfer.
 */
#include "netlyx/transfer_run.h"

#include "netlyx/fetch.h"
#include "netlyx/local_path.h"
#include "platform/exclusive_file.h"
#include "platform/shared_list_file.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

namespace netlyx {
namespace {

namespace fs = std::filesystem;
using platform::LoadListFile;
using platform::ModifySharedList;

void RemoveQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

class TransferRun {
public:
    explicit TransferRun(const TransferOptions& options)
        : options_(options), start_(std::chrono::steady_clock::now()),
          dataDir_(DataFolder(options.programFolder)), upload_(dataDir_ / "upload.dat"),
          postponed_(dataDir_ / "postponed.dat"), downloaded_(dataDir_ / "downloaded.dat"),
          reply_(dataDir_ / "reply.dat"), updateList_(dataDir_ / "trnvlist.dat") {}

    void Run() {
        // Held without sharing until the run ends: a second run stops here.
        std::optional<platform::ExclusiveFile> lock =
            platform::ExclusiveFile::Open(dataDir_ / "netlyx.lck", /*truncate=*/true);
        if (!lock)
            return;
        UploadPhase();
        // Without the update list the run ends here, so postponed requests are retried only after
        // it has been fetched.
        if (!UpdatePhase())
            return;
        if (Elapsed() > options_.budgetMs)
            return;
        RetryPhase();
    }

private:
    bool Fetch(std::string_view address, const fs::path& destination) {
        return FetchToFile(options_.settings, dataDir_, address, destination, options_.limits);
    }

    std::uint64_t Elapsed() const {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - start_)
                                              .count());
    }

    void UploadPhase() {
        Lines queue = LoadListFile(upload_);
        LoadListFile(postponed_); // must exist before anything is sent
        while (!queue.empty()) {
            const std::string address = queue.front();
            if (!Fetch(address, reply_)) {
                // Noted as postponed before the line leaves upload.dat: a run stopped in between
                // leaves the address in both lists rather than in neither.
                ModifySharedList(postponed_, [&](Lines& lines) {
                    lines.push_back(address);
                    lines.push_back("1");
                    return true;
                });
            }
            // Reread: the game may have appended lines meanwhile; they stay.
            queue = ModifySharedList(upload_, [](Lines& lines) {
                // Only the front line goes, as it is the one just requested; appended lines stand
                // behind it.
                if (lines.empty())
                    return false;
                lines.erase(lines.begin());
                return true;
            });
        }
        RemoveQuietly(reply_);
    }

    bool UpdatePhase() {
        if (!Fetch(options_.updateListAddress, updateList_)) {
            RemoveQuietly(updateList_);
            return false;
        }
        const Lines updates = LoadListFile(updateList_);
        RemoveQuietly(updateList_);
        Lines downloaded = LoadListFile(downloaded_);
        DropIncompleteTriple(downloaded);

        for (const UpdateEntry& entry : UpdateEntries(updates)) {
            // The list already holds what this run has recorded, so an address and version listed
            // twice is fetched once if the first fetch succeeds.
            if (!IsWanted(downloaded, entry))
                continue; // this version is here already
            const std::optional<fs::path> destination =
                ResolveLocalPath(options_.programFolder, entry.localPath);
            // An entry that fails here is not recorded, so the next run finds it still wanted.
            if (!destination || !Fetch(entry.address, *destination))
                continue;
            downloaded = ModifySharedList(downloaded_, [&](Lines& lines) {
                DropIncompleteTriple(lines);
                RecordDownload(lines, entry);
                return true;
            });
        }
        return true;
    }

    void RetryPhase() {
        Lines postponed = LoadListFile(postponed_);
        // Last pair first, so that removing one does not shift the pairs still to be visited. Five
        // lines give n = 1 and 0, so at = 2 and 0. The signed type lets an empty list start at -1
        // and skip the loop.
        for (std::ptrdiff_t n = static_cast<std::ptrdiff_t>(postponed.size() / 2) - 1; n >= 0;
             --n) {
            const size_t at = static_cast<size_t>(2 * n);
            // The list is read again after every request, and may have shrunk.
            if (at + 1 >= postponed.size())
                continue;
            const std::string address = postponed[at];
            const bool ok = Fetch(address, reply_);
            postponed = ModifySharedList(postponed_, [&](Lines& lines) {
                if (at + 1 >= lines.size() || lines[at] != address)
                    return false; // changed by hand meanwhile: left alone
                if (ok)
                    RemovePair(lines, at);
                else
                    CountFailedAttempt(lines, at, postponed_.string());
                return true;
            });
            if (Elapsed() > options_.budgetMs)
                break;
        }
        RemoveQuietly(reply_);
    }

    const TransferOptions& options_;
    const std::chrono::steady_clock::time_point start_;
    // Members are initialised in the order declared, so dataDir_ must stay ahead of the paths
    // built from it.
    const fs::path dataDir_, upload_, postponed_, downloaded_, reply_, updateList_;
};

} // namespace

std::string UpdateListAddress() {
    const char* host = std::getenv("NETLYX_UPDATE_HOST");
    // An empty variable counts as unset. The path is appended as it stands, with no separator
    // added.
    return std::string(host && *host ? host : kUpdateServer) + kUpdateListPath;
}

void RunTransfer(const TransferOptions& options) {
    try {
        TransferRun(options).Run();
    } catch (...) {
        // The run ends silently; the lock goes with the process or the file object.
    }
}

} // namespace netlyx
