#pragma once
// The game's main window as other programs find it, and the message that tells
// a running game to open the mission or map named in UserMissions\start.dat.

namespace gamehost {

inline constexpr const char* kWindowClass = "HVX_KERNEL";
inline constexpr const char* kWindowTitle = "Vantorra";
inline constexpr unsigned kOpenStartFileMessage = 43981;

} // namespace gamehost
