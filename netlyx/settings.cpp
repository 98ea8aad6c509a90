/*
 * Loads and saves the program's settings under one key of the current user's registry, and turns
 * text into integers. Both directions work on a RegistryDocument inside a platform::UpdateRegistry
 * callback. Loading also writes: a value that is missing or of the wrong type is replaced by its
 * default. LoadSettings swallows errors, while SaveSettings passes them on to its caller.
 */
#include "netlyx/settings.h"

#include "platform/registry.h"

#include <charconv>
#include <stdexcept>

namespace netlyx {
namespace {

using platform::RegistryDocument;
using platform::RegistryRoot;
using platform::RegistryValue;

constexpr RegistryRoot kRoot = RegistryRoot::CurrentUser;

// Reads an integer value; writes `fallback` when it is missing or not an integer.
std::int32_t ReadInteger(RegistryDocument& doc, const char* name, std::int32_t fallback) {
    const std::optional<RegistryValue> value = doc.Value(kRoot, kSettingsKey, name);
    // The unsigned value is cast back to signed, the reverse of the cast used for writing, so -1
    // is kept as 4294967295 and read as -1 again.
    if (value && value->type == RegistryValue::Type::Dword)
        return static_cast<std::int32_t>(value->dword);
    doc.SetValue(kRoot, kSettingsKey, name,
                 RegistryValue::Dword(static_cast<std::uint32_t>(fallback)));
    return fallback;
}

} // namespace

NetlyxSettings LoadSettings() {
    // Filled in through the callback's reference capture, so if something throws midway the
    // members not yet reached keep their initial values.
    NetlyxSettings settings;
    try {
        platform::UpdateRegistry([&](RegistryDocument& doc) {
            doc.CreateKey(kRoot, kSettingsKey);
            settings.useProxy = ReadInteger(doc, "netlyxUseProxy", 0) != 0;
            const std::optional<RegistryValue> addr =
                doc.Value(kRoot, kSettingsKey, "netlyxProxyAddr");
            // An empty address is treated like a missing one and gets the default, so the loaded
            // address is not blank while the stored one is.
            if (addr && addr->type == RegistryValue::Type::String && !addr->text.empty()) {
                settings.proxyAddr = addr->text;
            } else {
                settings.proxyAddr = kDefaultProxyAddr;
                doc.SetValue(kRoot, kSettingsKey, "netlyxProxyAddr",
                             RegistryValue::String(kDefaultProxyAddr));
            }
            settings.proxyPort = ReadInteger(doc, "netlyxProxyPort", kDefaultProxyPort);
            settings.debugLevel = ReadInteger(doc, "netlyxDebugLevel", 0);
        });
    } catch (const std::exception&) {
        // Nothing is reported: the values read so far stand.
    }
    return settings;
}

void SaveSettings(const NetlyxSettings& settings) {
    try {
        platform::UpdateRegistry([&](RegistryDocument& doc) {
            doc.SetValue(kRoot, kSettingsKey, "netlyxUseProxy",
                         RegistryValue::Dword(settings.useProxy ? 1 : 0));
            doc.SetValue(kRoot, kSettingsKey, "netlyxProxyAddr",
                         RegistryValue::String(settings.proxyAddr));
            doc.SetValue(kRoot, kSettingsKey, "netlyxProxyPort",
                         RegistryValue::Dword(static_cast<std::uint32_t>(settings.proxyPort)));
            doc.SetValue(kRoot, kSettingsKey, "netlyxDebugLevel",
                         RegistryValue::Dword(static_cast<std::uint32_t>(settings.debugLevel)));
        });
    } catch (const std::exception& e) {
        // Callers see one exception type whatever was thrown inside; only the message is carried
        // over.
        throw std::runtime_error(e.what());
    }
}

std::optional<std::int32_t> TextToInteger(std::string_view text) {
    // Leading blanks and one plus sign are skipped by hand because from_chars accepts neither: "
    // +80" gives 80.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // With the plus gone, from_chars would read "+-5" as -5, so that form is refused here.
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used: "80 " and "80x" give nothing, and so do empty text and
    // 2147483648, which is one too large. A negative number such as "-5" is accepted, so a port
    // still needs its own range check.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace netlyx
