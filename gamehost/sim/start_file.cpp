/*
 * Reads a small file in one bounded read and splits it into a log text and the path on its first
 * line.
 */
#include "gamehost/sim/start_file.h"

#include <fstream>

namespace korunsim {

StartFile ReadStartFile(std::string_view content) {
    StartFile file;
    for (char c : content) {
        if (c == '\r')
            file.shown += "<CR>";
        else if (c == '\n')
            file.shown += "<LF>";
        else
            file.shown += c;
    }
    // Without a line end the search gives npos, so the whole content becomes the path.
    file.mapPath = std::string(content.substr(0, content.find_first_of("\r\n")));
    return file;
}

std::optional<std::string> LoadStartFile(const std::filesystem::path& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string content(kMaxStartFileBytes, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    // A file shorter than the limit sets eofbit and failbit, not badbit.
    if (in.bad())
        return std::nullopt;
    content.resize(static_cast<std::size_t>(in.gcount()));
    return content;
}

} // namespace korunsim
