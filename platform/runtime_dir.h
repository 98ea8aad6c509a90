#pragma once
// The per-user runtime folder that holds sockets, mutex and mapping files.

#include <filesystem>

namespace platform {

// $XDG_RUNTIME_DIR/vantorra, or /tmp/vantorra-<uid> when that variable is unset.
// Created with mode 0700 when missing. Throws std::runtime_error when the folder
// belongs to another user or is open to others (someone could plant sockets or
// lock files in it).
std::filesystem::path RuntimeDir();

} // namespace platform
