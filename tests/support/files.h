#pragma once
// Whole files and texts as the tests handle them: bytes in and out of files,
// lines, CR LF line ends and the Windows form of host paths.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Writes the bytes as the whole file, making its folders first. Throws when the
// file cannot be written, so a test never goes on with a file it did not get.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

// WriteFile, then mode 0755: a script that can be run.
void WriteExecutable(const std::filesystem::path& path, std::string_view text);

// The whole file. Throws when it cannot be read: a missing file is a failure of
// the test, never an empty text.
std::string ReadFile(const std::filesystem::path& path);
std::vector<unsigned char> ReadBytes(const std::filesystem::path& path);

// The whole file, or an empty text while it does not exist (a log that a
// process has not started yet).
std::string ReadFileOrEmpty(const std::filesystem::path& path);

// Whether anything is at the path, a link that leads nowhere too.
bool Exists(const std::filesystem::path& path);

// The lines of a text without their line ends (LF or CR LF); a last line
// without a line end counts too.
std::vector<std::string> Lines(std::string_view text);

// Text with LF line ends turned into CR LF, as the game's files are written.
std::string Crlf(std::string_view text);

// The host path with "/" turned into "\", as game paths and command lines hold it.
std::string Backslashed(const std::filesystem::path& path);

// BUILD/test-output/NAME, made when missing: where tests put what they write
// for a look (pictures of controls and dialogs), never into the source tree.
std::filesystem::path TestOutputDir(const std::string& name);

} // namespace testsupport
