#pragma once
// A fresh folder of its own below the system's temporary folder, removed with
// everything in it when the object goes.

#include <filesystem>
#include <string>

namespace testsupport {

class TempFolder {
public:
    // The folder is named after `stem`, with a unique ending.
    explicit TempFolder(const std::string& stem = "vantorra_test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

} // namespace testsupport
