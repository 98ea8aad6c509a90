/*
 * Ties a uniquely named folder to an object's lifetime: the constructor makes it or throws, the
 * destructor removes it.
 */
#include "tests/support/temp_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& stem) {
    std::string pattern = (fs::temp_directory_path() / (stem + "_XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder " + pattern + ": " +
                                 std::strerror(errno));
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

} // namespace testsupport
