#pragma once
// The lists a transfer run works on, as lines. The update list and
// downloaded.dat are triples of lines (the address of a file, a version text,
// the local path it is stored under); postponed.dat is pairs of lines (a
// request address, the number of attempts made in decimal).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace netlyx {

using Lines = std::vector<std::string>;

// A postponed request is dropped once its attempt count reaches this.
inline constexpr std::int64_t kMaxAttempts = 5;

struct UpdateEntry {
    std::string address;
    std::string version;
    std::string localPath;
};

// The complete triples of an update list, in order; an incomplete last triple
// is ignored.
std::vector<UpdateEntry> UpdateEntries(const Lines& updateList);

// Cuts a list of triples to whole triples (downloaded.dat cut off by a crash).
void DropIncompleteTriple(Lines& lines);

// The index of the first triple whose address equals `address` ignoring case,
// or -1. Only the first line of each triple is an address.
std::ptrdiff_t FindTriple(const Lines& downloaded, std::string_view address);

// Whether the entry is to be fetched: its address is not in the downloaded
// list, or stands there with another version (compared exactly).
bool IsWanted(const Lines& downloaded, const UpdateEntry& entry);

// Records a fetched entry in the downloaded list: its triple gets the new
// version, or the entry is appended as a triple.
void RecordDownload(Lines& downloaded, const UpdateEntry& entry);

// Counts one more failed attempt of the pair at `at` of the postponed list:
// the count goes up by one, and the pair is removed once it reaches
// kMaxAttempts. Throws RunError naming `listName` when the count is not a
// number.
void CountFailedAttempt(Lines& postponed, std::size_t at, const std::string& listName);

// Removes the pair at `at` of the postponed list.
void RemovePair(Lines& postponed, std::size_t at);

} // namespace netlyx
