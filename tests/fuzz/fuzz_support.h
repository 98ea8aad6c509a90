#pragma once
// What the fuzz targets share: the input as text, split into parts at NUL
// bytes, a private folder for targets whose reader works on files, and a check
// that ends the run with a message (a failed check is a finding).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fuzzing {

namespace fs = std::filesystem;

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at its first count - 1 NUL bytes into count parts; parts the
// input does not reach are empty.
inline std::vector<std::string_view> SplitAtNul(std::string_view input, std::size_t count) {
    std::vector<std::string_view> parts;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const std::size_t nul = input.find('\0');
        parts.push_back(input.substr(0, nul));
        input = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
    }
    parts.push_back(input);
    return parts;
}

} // namespace fuzzing

// Present in sanitizer builds: prints a line where the sanitizers report, which
// stays open when libFuzzer closes the target's standard error (-close_fd_mask).
extern "C" __attribute__((weak)) void __sanitizer_report_error_summary(const char* summary);

namespace fuzzing {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    char message[1024];
    std::snprintf(message, sizeof message, "%s:%d: check failed: %s", file, line, what);
    if (__sanitizer_report_error_summary)
        __sanitizer_report_error_summary(message);
    else
        std::fprintf(stderr, "%s\n", message);
    std::abort();
}

#define FUZZ_CHECK(condition)                                                                      \
    ((condition) ? static_cast<void>(0) : ::fuzzing::Fail(#condition, __FILE__, __LINE__))

// A folder of the process's own, in memory when /dev/shm is there (files the
// reader writes and syncs then cost no disk), removed when the process ends.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& stem) {
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / (stem + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const fs::path& name) const { return path_ / name; }

private:
    fs::path path_;
};

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        std::abort();
}

inline fs::path SourceDir() {
    return VANTORRA_SOURCE_DIR;
}

} // namespace fuzzing
