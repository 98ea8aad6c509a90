// Fuzz target: start.dat as korun-sim reads it when message 43981 arrives. The
// map path is the first line; the log line shows the whole content with its
// line ends spelled out, so it never breaks the one-event-a-line log.

#include "fuzz_support.h"
#include "gamehost/sim/start_file.h"

using korunsim::ReadStartFile;
using korunsim::StartFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::ScratchFolder folder("fuzz-start");
    const std::string_view content = fuzzing::AsText(data, size);
    const StartFile start = ReadStartFile(content);
    FUZZ_CHECK(start.shown.find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(start.mapPath.find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(content.starts_with(start.mapPath));
    FUZZ_CHECK(start.mapPath.size() == content.size() || content[start.mapPath.size()] == '\r' ||
               content[start.mapPath.size()] == '\n');

    // From the file, the same.
    const std::filesystem::path path = folder / "start.dat";
    fuzzing::WriteBytes(path, content);
    const std::optional<std::string> loaded = korunsim::LoadStartFile(path);
    FUZZ_CHECK(loaded && *loaded == content.substr(0, korunsim::kMaxStartFileBytes));
    return 0;
}
