/*
 * Moves whole files in and out of memory in binary mode, so line ends pass unchanged, and converts
 * texts and paths between their Unix and Windows forms. The byte-vector and executable variants go
 * through the plain WriteFile and ReadFile, and so share their exceptions.
 */
#include "tests/support/files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, std::string_view bytes) {
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only at that point, as on a full disk,
    // still shows in the state tested next.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
    WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteExecutable(const fs::path& path, std::string_view text) {
    WriteFile(path, text);
    fs::permissions(path, fs::perms(0755));
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // On Linux a directory can open as a stream and then yield no bytes, so it would pass for an
    // empty file without the second test.
    if (!in || fs::is_directory(path))
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<unsigned char> ReadBytes(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

std::string ReadFileOrEmpty(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec) ? ReadFile(path) : std::string();
}

bool Exists(const fs::path& path) {
    // With ec, a failed lookup gives false instead of an exception.
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// "a\r\n\nb" gives "a", "" and "b"; "a\n" gives just "a", and an empty text gives no lines.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        // npos + 1 would wrap to 0 and remove nothing, so a last line without a line end would
        // loop forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// Expects bare LF ends: a text that already has "\r\n" comes out with "\r\r\n".
std::string Crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string Backslashed(const fs::path& path) {
    std::string text = path.string();
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

fs::path TestOutputDir(const std::string& name) {
    const fs::path dir = fs::path(VANTORRA_BINARY_DIR) / "test-output" / name;
    fs::create_directories(dir);
    return dir;
}

} // namespace testsupport
