/*
 * Holds a text in memory and reads keyed blocks and lines out of it, beside helpers that read,
 * write, locate and split whole files. Both ways of opening end in Assign, which adds the closing
 * NUL and measures how much of the text searches may see. SeekKey then sets the position from
 * which NextLine walks, while GetBlock and ValueAfterKey search from the start and leave that
 * position alone. Positions and block bounds point into the held text, so opening another one
 * invalidates them.
 */
#include "editor/model/text_file.h"

#include "editor/model/check.h"

#include "platform/atomic_file.h"
#include "platform/host_path.h"
#include "platform/regular_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace plotwright::model {

namespace {

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// Offset just past the line that holds offset `at`: past its line break and
// the run of CR and LF characters that follows.
size_t PastLine(std::string_view text, size_t at) {
    while (at < text.size() && !IsLineBreak(text[at]))
        ++at;
    // Taking the whole run passes blank lines too: in "#A\r\n\r\nx" the result for offset 0 is 6,
    // where "x" stands.
    while (at < text.size() && IsLineBreak(text[at]))
        ++at;
    return at;
}

} // namespace

void TextFile::Assign(std::vector<char> bytes) {
    text_ = std::move(bytes);
    // Both strlen below and ReadLine, which gets no length, rely on this byte to stop.
    text_.push_back('\0');
    length_ = static_cast<int>(std::strlen(text_.data()));
    status_ = kOk;
    // The old position pointed into the replaced buffer; until SeekKey sets a new one, NextLine
    // returns kEnd.
    position_ = nullptr;
}

bool TextFile::Open(const std::filesystem::path& path) {
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        Assign({});
        // Set after Assign, which resets the status to kOk.
        status_ = kMissing;
        return false;
    }
    Assign(std::vector<char>(bytes->begin(), bytes->end()));
    return true;
}

void TextFile::OpenFromMemory(const char* bytes, size_t n) {
    Assign(std::vector<char>(bytes, bytes + n));
}

int TextFile::SeekKey(std::string_view key) {
    // A plain substring search: "#STR" also finds "#STRINGS", and a match in mid-line counts.
    const size_t at = View().find(key);
    if (at == std::string_view::npos) {
        status_ = kMissing;
        return 1;
    }
    position_ = text_.data() + PastLine(View(), at);
    return 0;
}

bool TextFile::GetBlock(std::string_view key, const char*& begin, const char*& end) {
    const size_t at = View().find(key);
    if (at == std::string_view::npos) {
        status_ = kBlockKeyMissing;
        return false;
    }
    const size_t from = PastLine(View(), at);
    // For "#A\r\nx\r\n#END" from is 4 and close is 7, so the block is "x\r\n", its last line break
    // included.
    const size_t close = View().find("#END", from);
    if (close == std::string_view::npos) {
        status_ = kBlockEndMissing;
        return false;
    }
    begin = text_.data() + from;
    end = text_.data() + close;
    return true;
}

int TextFile::NextLine(std::string& out) {
    out.clear();
    if (!position_)
        return kEnd;
    std::string line;
    for (;;) {
        if (*position_ == '\0')
            return kEnd;
        const int consumed = ReadLine(position_, line);
        if (consumed < 0)
            return kLineTooLong;
        if (line.empty()) {
            // The position stands on a line break here, so consumed is at least 1 and the loop
            // advances.
            position_ += consumed;
            continue;
        }
        // Only the first four characters are compared, so "#ENDING" stops the walk as well.
        // Further calls keep returning kEnd until SeekKey moves the position.
        if (line.compare(0, 4, "#END") == 0)
            return kEnd;
        position_ += consumed;
        if (line[0] == '#') {
            out = line.substr(1);
            return kHashLine;
        }
        out = std::move(line);
        return kPlainLine;
    }
}

std::string TextFile::ValueAfterKey(std::string_view key) {
    const size_t at = View().find(key);
    if (at == std::string_view::npos) {
        status_ = kMissing;
        return {};
    }
    std::string line;
    if (ReadLine(text_.data() + PastLine(View(), at), line) < 0)
        line.clear();
    return line;
}

int ReadLine(const char* text, std::string& out) {
    out.clear();
    int n = 0;
    while (text[n] != '\0' && !IsLineBreak(text[n])) {
        // Tested only when one more character is waiting, so a line of exactly 1024 passes and the
        // 1025th character fails it.
        if (n >= kMaxLineLength)
            return -1;
        ++n;
    }
    out.assign(text, static_cast<size_t>(n));
    int consumed = n;
    while (IsLineBreak(text[consumed]))
        ++consumed;
    return consumed;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    platform::FileRead read = platform::ReadRegularFile(path, kLongestGameFile);
    if (read.status == platform::FileReadStatus::CannotOpen)
        return std::nullopt;
    // Other failures throw instead of returning nothing, so Open then leaves before Assign and
    // keeps its previous text.
    if (read.status != platform::FileReadStatus::Read)
        throw EditorError(platform::FileReadProblem(path, read.status));
    return std::move(read.bytes);
}

bool WriteWholeFile(const std::filesystem::path& path, const char* data, size_t n) {
    // Replaced as a whole, so a failure never leaves a truncated file behind.
    try {
        platform::WriteFileAtomically(path, std::string_view(data, n));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

std::filesystem::path GameFilePath(const std::string& gameDirectory, std::string_view file) {
    if (gameDirectory.empty())
        return platform::HostPath(file);
    std::string path = gameDirectory;
    if (path.back() != '\\' && path.back() != '/')
        path += '\\';
    path.append(file);
    return platform::HostPath(path);
}

std::vector<std::string> SplitTextLines(std::string_view bytes, size_t maxLength) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t start = i;
        while (i < bytes.size() && !IsLineBreak(bytes[i]))
            ++i;
        std::string_view line = bytes.substr(start, i - start);
        // Without a NUL, find gives npos, the largest size_t, and min picks maxLength.
        line = line.substr(0, std::min(line.find('\0'), maxLength));
        lines.emplace_back(line);
        // CR LF counts as one break, yet blank lines are kept, unlike in ReadLine: "a\n\nb" gives
        // "a", "" and "b".
        if (i < bytes.size() && bytes[i] == '\r') {
            ++i;
            if (i < bytes.size() && bytes[i] == '\n')
                ++i;
        } else if (i < bytes.size()) {
            ++i; // LF
        }
    }
    return lines;
}

} // namespace plotwright::model
