#pragma once
// The four proxy settings of netlyx, held in memory for the whole run and stored
// under HKEY_CURRENT_USER\Software\Korvelsoft.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace netlyx {

inline constexpr char kSettingsKey[] = "Software\\Korvelsoft";
inline constexpr char kDefaultProxyAddr[] = "proxy";
inline constexpr std::int32_t kDefaultProxyPort = 3128;

struct NetlyxSettings {
    bool useProxy = false;                      // netlyxUseProxy
    std::string proxyAddr = kDefaultProxyAddr;  // netlyxProxyAddr (1251)
    std::int32_t proxyPort = kDefaultProxyPort; // netlyxProxyPort
    std::int32_t debugLevel = 0;                // netlyxDebugLevel: kept and written back
};

// Reads the settings, creating the key when missing. A value that is missing or of
// the wrong type (and an empty address) is replaced by its default, which is written
// back. A registry that cannot be read or written leaves the values read so far (or
// the defaults) in memory; the run goes on with them.
NetlyxSettings LoadSettings();

// Writes all four values. Throws std::runtime_error naming the registry file.
void SaveSettings(const NetlyxSettings& settings);

// A text converted to a 32-bit integer: optional leading blanks, an optional sign,
// decimal digits and nothing else. Nothing for any other text or a value out of range.
std::optional<std::int32_t> TextToInteger(std::string_view text);

// A TCP port is 1 to 65535.
constexpr bool IsValidPort(std::int64_t port) {
    return port >= 1 && port <= 65535;
}

} // namespace netlyx
