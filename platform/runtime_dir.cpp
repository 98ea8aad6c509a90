/*
 * Picks the per-user folder, creates it if needed, and then checks what really stands there,
 * because mkdir leaves an existing entry as it is. Callers get the path only after type, owner and
 * mode have passed.
 */
#include "platform/runtime_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::filesystem::path RuntimeDir() {
    std::filesystem::path dir;
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg)
        dir = std::filesystem::path(xdg) / "vantorra";
    else
        dir = "/tmp/vantorra-" + std::to_string(getuid());

    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot create runtime folder " + dir.string() + ": " +
                                 std::strerror(errno));
    struct stat st {};
    // lstat: a symbolic link planted under that name is refused like a foreign folder.
    if (lstat(dir.c_str(), &st) != 0)
        throw std::runtime_error("cannot read runtime folder " + dir.string() + ": " +
                                 std::strerror(errno));
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid())
        throw std::runtime_error("runtime folder " + dir.string() +
                                 " is not a folder of this user");
    // The mask keeps the group and other bits: mode 0700 gives 0 and passes, while 0750 leaves
    // 0050 and is refused.
    if ((st.st_mode & 0077) != 0)
        throw std::runtime_error("runtime folder " + dir.string() + " is open to other users");
    return dir;
}

} // namespace platform
