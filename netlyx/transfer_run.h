#pragma once
// The transfer run of netlyx: sends the queued requests of upload.dat, downloads
// every file of the update list whose version is new, and retries postponed
// requests within a time budget. It shows nothing and reports nothing; its results
// are the lists in the data folder and the files it downloads.

#include "netlyx/inet_socket.h"
#include "netlyx/settings.h"
#include "netlyx/transfer_lists.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace netlyx {

// The web server of the update list; NETLYX_UPDATE_HOST replaces it (mirrors, tests).
inline constexpr char kUpdateServer[] = "update.korvelsoft.com";
inline constexpr char kUpdateListPath[] = "/games/Harrowfen/updates/trnvlist.dat";

// The retry phase runs only while the run is at most this old.
inline constexpr std::uint32_t kRetryBudgetMs = 180000;

// The update list's address: the server (or NETLYX_UPDATE_HOST) + kUpdateListPath.
std::string UpdateListAddress();

struct TransferOptions {
    std::filesystem::path programFolder;
    NetlyxSettings settings;
    std::string updateListAddress;
    std::uint32_t budgetMs = kRetryBudgetMs;
    SocketLimits limits; // how long each request may wait
};

// One whole run. Never throws: a lock held by another run, a missing list file, a
// list that cannot be written or an attempt count that is not a number end it at
// once, silently.
void RunTransfer(const TransferOptions& options);

} // namespace netlyx
