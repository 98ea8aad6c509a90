/*
 * Reads and edits the flat line lists of a transfer run in memory; files are left to the caller.
 * An update entry is tested with IsWanted and, once fetched, stored with RecordDownload, and both
 * find its place through FindTriple. Failed requests are counted until the limit removes their
 * pair.
 */
#include "netlyx/transfer_lists.h"

#include "netlyx/fetch.h"
#include "netlyx/settings.h"
#include "platform/host_path.h"

#include <optional>

namespace netlyx {

std::vector<UpdateEntry> UpdateEntries(const Lines& updateList) {
    std::vector<UpdateEntry> entries;
    // Seven lines give two entries: at i = 6 the test fails because 8 is not below 7.
    for (size_t i = 0; i + 2 < updateList.size(); i += 3)
        entries.push_back({updateList[i], updateList[i + 1], updateList[i + 2]});
    return entries;
}

void DropIncompleteTriple(Lines& lines) {
    lines.resize(lines.size() - lines.size() % 3);
}

std::ptrdiff_t FindTriple(const Lines& downloaded, std::string_view address) {
    for (size_t k = 0; k + 2 < downloaded.size(); k += 3)
        if (platform::EqualIgnoringCase1251(downloaded[k], address))
            return static_cast<std::ptrdiff_t>(k);
    return -1;
}

bool IsWanted(const Lines& downloaded, const UpdateEntry& entry) {
    const std::ptrdiff_t found = FindTriple(downloaded, entry.address);
    return found < 0 || downloaded[static_cast<size_t>(found) + 1] != entry.version;
}

void RecordDownload(Lines& downloaded, const UpdateEntry& entry) {
    const std::ptrdiff_t k = FindTriple(downloaded, entry.address);
    if (k < 0)
        downloaded.insert(downloaded.end(), {entry.address, entry.version, entry.localPath});
    else
        downloaded[static_cast<size_t>(k) + 1] = entry.version;
}

// The caller must make sure that at + 1 is a valid index; it is not tested here.
void CountFailedAttempt(Lines& postponed, std::size_t at, const std::string& listName) {
    const std::optional<std::int32_t> count = TextToInteger(postponed[at + 1]);
    if (!count)
        throw RunError("attempt count \"" + postponed[at + 1] + "\" in " + listName +
                       " is not a number");
    // Added in 64 bits so that the largest 32-bit count cannot overflow. A stored "3" becomes "4";
    // a stored "4" reaches 5 and the pair goes.
    const std::int64_t attempts = std::int64_t{*count} + 1;
    if (attempts < kMaxAttempts)
        postponed[at + 1] = std::to_string(attempts);
    else
        RemovePair(postponed, at);
}

void RemovePair(Lines& postponed, std::size_t at) {
    postponed.erase(postponed.begin() + static_cast<std::ptrdiff_t>(at),
                    postponed.begin() + static_cast<std::ptrdiff_t>(at) + 2);
}

} // namespace netlyx
