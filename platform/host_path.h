#pragma once
// Game paths are written the Windows way ("Data\str", "c:\GpArch\1\agew_1.pal")
// and stored that way inside files. HostPath turns one into a path on this host
// at the moment a file is opened.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// gamePath is Windows-1251. "\" becomes "/"; a drive letter X: maps to
// $VANTORRA_DRIVE_X when set, else to ${WINEPREFIX:-$HOME/.wine}/dosdevices/x:;
// a component that does not exist as written is replaced by an existing entry
// that differs only in letter case; a relative path stays relative to the
// current directory.
std::filesystem::path HostPath(std::string_view gamePath);

// The folder that drive letter `drive` maps to.
std::filesystem::path DriveRoot(char drive);

// A host path as it is written into a game file: 1251, with backslashes.
std::string GamePathFromHost(const std::filesystem::path& hostPath);

// Letter case folding of one 1251 byte (Latin and Cyrillic letters).
unsigned char LowerCase1251(unsigned char byte);
// Whether two 1251 texts are the same but for letter case.
bool EqualIgnoringCase1251(std::string_view a, std::string_view b);

} // namespace platform
