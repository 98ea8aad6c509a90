// Fuzz target: the lists of a transfer run. The input holds upload.dat,
// postponed.dat, downloaded.dat and the update list, separated by NUL bytes;
// the run's list work is played through with every request failing or
// succeeding by a rule of the address. Lists stay whole (downloaded.dat whole
// triples), a recorded download is not wanted again, every address gives a
// request of one line each, and a list written and read again is the same.

#include "fuzz_support.h"
#include "netlyx/fetch.h"
#include "netlyx/transfer_lists.h"
#include "platform/shared_list_file.h"

using namespace netlyx;
using platform::JoinLines;
using platform::SplitLines;

namespace {

// Whether the "request" of an address succeeds: a rule of its bytes, so that
// both outcomes occur and an input always plays the same way.
bool Succeeds(std::string_view address) {
    unsigned sum = 0;
    for (char c : address)
        sum += static_cast<unsigned char>(c);
    return sum % 3 != 0;
}

void CheckRequest(std::string_view address) {
    for (const bool proxy : {false, true}) {
        NetlyxSettings settings;
        settings.useProxy = proxy;
        settings.proxyAddr = "proxy";
        const HttpRequest request = BuildRequest(address, settings);
        FUZZ_CHECK(!request.lines.empty());
        for (const std::string& line : request.lines)
            FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(proxy || request.lines[0].starts_with("GET /"));
        FUZZ_CHECK(request.lines[0].ends_with(" HTTP/1.0"));
    }
}

void CheckWrittenAndRead(const Lines& lines) {
    FUZZ_CHECK(SplitLines(JoinLines(lines)) == lines);
}

void UploadPhase(Lines upload, Lines& postponed) {
    while (!upload.empty()) {
        CheckRequest(upload.front());
        if (!Succeeds(upload.front()))
            postponed.insert(postponed.end(), {upload.front(), "1"});
        upload.erase(upload.begin());
    }
}

void UpdatePhase(const Lines& updateList, Lines downloaded) {
    DropIncompleteTriple(downloaded);
    FUZZ_CHECK(downloaded.size() % 3 == 0);
    for (const UpdateEntry& entry : UpdateEntries(updateList)) {
        if (!IsWanted(downloaded, entry))
            continue;
        CheckRequest(entry.address);
        if (!Succeeds(entry.address))
            continue;
        const std::size_t before = downloaded.size();
        RecordDownload(downloaded, entry);
        FUZZ_CHECK(downloaded.size() == before || downloaded.size() == before + 3);
        FUZZ_CHECK(downloaded.size() % 3 == 0);
        FUZZ_CHECK(!IsWanted(downloaded, entry));
        CheckWrittenAndRead(downloaded);
    }
}

void RetryPhase(Lines postponed) {
    try {
        for (std::ptrdiff_t n = static_cast<std::ptrdiff_t>(postponed.size() / 2) - 1; n >= 0;
             --n) {
            const std::size_t at = static_cast<std::size_t>(2 * n);
            const std::size_t before = postponed.size();
            CheckRequest(postponed[at]);
            if (Succeeds(postponed[at]))
                RemovePair(postponed, at);
            else
                CountFailedAttempt(postponed, at, "postponed.dat");
            FUZZ_CHECK(postponed.size() == before || postponed.size() == before - 2);
            if (postponed.size() == before) {
                const std::optional<std::int32_t> count = TextToInteger(postponed[at + 1]);
                FUZZ_CHECK(count && *count < kMaxAttempts);
            }
            CheckWrittenAndRead(postponed);
        }
    } catch (const RunError&) {
        // An attempt count that is not a number ends the run.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> files = fuzzing::SplitAtNul(fuzzing::AsText(data, size), 4);
    const Lines upload = SplitLines(files[0]);
    Lines postponed = SplitLines(files[1]);
    const Lines downloaded = SplitLines(files[2]);
    const Lines updateList = SplitLines(files[3]);
    for (const Lines* list :
         std::initializer_list<const Lines*>{&upload, &postponed, &downloaded, &updateList})
        CheckWrittenAndRead(*list);

    UploadPhase(upload, postponed);
    UpdatePhase(updateList, downloaded);
    RetryPhase(postponed);
    return 0;
}
