#pragma once
// TextFile: a whole-file text reader that finds named blocks ("#STRINGS" ...
// "#END") and hands out their lines. The text is followed by one NUL byte and
// is read as a C text: an embedded NUL ends it, so nothing reads past it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plotwright::model {

// Longest line that NextLine and ReadLine accept.
inline constexpr int kMaxLineLength = 1024;

class TextFile {
public:
    enum Status { kOk = 0, kMissing = 1, kBlockKeyMissing = 3, kBlockEndMissing = 5 };
    enum LineResult { kEnd = 0, kHashLine = 1, kPlainLine = 2, kLineTooLong = 4 };

    TextFile() { text_.push_back('\0'); }

    // Reads the whole file (binary). On failure status is kMissing and the text is empty.
    bool Open(const std::filesystem::path& path);
    // The same, from a copy of n bytes.
    void OpenFromMemory(const char* bytes, size_t n);
    void OpenFromMemory(std::string_view bytes) { OpenFromMemory(bytes.data(), bytes.size()); }

    // Finds the first occurrence of key; position = just past the line that
    // holds it. Returns 0 when found; 1 (and status kMissing) when absent, the
    // position unchanged.
    int SeekKey(std::string_view key);

    // Finds the first occurrence of key: begin = just past its line, end = the
    // first "#END" at or after begin. Returns false with status kBlockKeyMissing
    // or kBlockEndMissing. The position is not changed.
    bool GetBlock(std::string_view key, const char*& begin, const char*& end);

    // The next non-empty line from the position (LineResult):
    //  kEnd when the text has ended or the line begins with "#END" (out empty,
    //  the position stays on that line); kHashLine for a line beginning with "#"
    //  (out without it); kPlainLine for any other line; kLineTooLong for a line
    //  longer than kMaxLineLength (the position is not advanced).
    int NextLine(std::string& out);

    // Finds key, skips the rest of its line and returns the next line; the empty
    // text (and status kMissing) when the key is absent.
    std::string ValueAfterKey(std::string_view key);

    int GetStatus() const { return status_; }
    // The text, NUL-terminated; Length() bytes up to the first NUL.
    const char* Text() const { return text_.data(); }
    int Length() const { return length_; }
    // Where NextLine continues; nullptr when never set.
    const char* Position() const { return position_; }

private:
    // The text as far as it can be read (up to the first NUL).
    std::string_view View() const { return {text_.data(), static_cast<size_t>(length_)}; }
    void Assign(std::vector<char> bytes);

    std::vector<char> text_;
    int length_ = 0;
    int status_ = kOk;
    const char* position_ = nullptr;
};

// out = the characters up to the first CR, LF or NUL. Returns that count plus
// the number of CR and LF characters that follow, or -1 when the line is longer
// than kMaxLineLength.
int ReadLine(const char* text, std::string& out);

// The longest game or mission file a reader takes.
inline constexpr std::uint64_t kLongestGameFile = 64 * 1024 * 1024;

// The whole file (binary), or nothing when it cannot be opened. The returned
// string is NUL-terminated as every std::string is. Anything but a regular file
// (a pipe, a device, a folder), and a file longer than kLongestGameFile, fails
// with "PATH: not a regular file" / "PATH: too large" without waiting on it.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Writes n bytes (binary), replacing the file as a whole: written beside it and
// renamed over it, so a failure leaves the old file. False when that fails.
bool WriteWholeFile(const std::filesystem::path& path, const char* data, size_t n);

// The host path of a data file of the game: gameDirectory is a game path
// (1251, backslashes) or empty for the current directory; file is a game path
// relative to it ("Data\\str").
std::filesystem::path GameFilePath(const std::string& gameDirectory, std::string_view file);

// The lines of a text read in text mode: a line ends at CR LF, LF or CR (the
// last line also at the end of the text), is cut at a NUL byte, and only its
// first maxLength characters are kept.
std::vector<std::string> SplitTextLines(std::string_view bytes, size_t maxLength);

} // namespace plotwright::model
