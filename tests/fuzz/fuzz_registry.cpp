// Fuzz target: the registry file. Whatever the text, parsing never fails, and
// writing the document and parsing that again gives the same values; the text
// written is then stable. So it is after the program sets values (netlyx's
// proxy address, taken from the input, and port), which read back as set.

#include "fuzz_support.h"
#include "platform/registry.h"

#include <stdexcept>

using platform::RegistryDocument;
using platform::RegistryRoot;
using platform::RegistryValue;

namespace {

constexpr const char* kKey = "Software\\Korvelsoft";

// A line of the input as a string value: bytes up to the first line break.
std::string FirstLine(std::string_view text) {
    return std::string(text.substr(0, text.find_first_of("\r\n")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzing::AsText(data, size);
    RegistryDocument doc = RegistryDocument::Parse(input);
    const std::string written = doc.Serialize();
    const RegistryDocument again = RegistryDocument::Parse(written);
    FUZZ_CHECK(again.Entries() == doc.Entries());
    FUZZ_CHECK(again.Serialize() == written);

    // Setting values the way netlyx does keeps them through writing and reading.
    const std::string address = FirstLine(input);
    doc.SetValue(RegistryRoot::CurrentUser, kKey, "netlyxProxyAddr",
                 RegistryValue::String(address));
    doc.SetValue(RegistryRoot::CurrentUser, kKey, "netlyxProxyPort",
                 RegistryValue::Dword(static_cast<std::uint32_t>(size)));
    const std::string changed = doc.Serialize();
    const RegistryDocument set = RegistryDocument::Parse(changed);
    FUZZ_CHECK(set.Entries() == doc.Entries());
    FUZZ_CHECK(set.Serialize() == changed);
    FUZZ_CHECK(set.KeyExists(RegistryRoot::CurrentUser, kKey));
    const auto value = set.Value(RegistryRoot::CurrentUser, kKey, "netlyxProxyAddr");
    FUZZ_CHECK(value && *value == RegistryValue::String(address));
    const auto port = set.Value(RegistryRoot::CurrentUser, kKey, "netlyxProxyPort");
    FUZZ_CHECK(port && *port == RegistryValue::Dword(static_cast<std::uint32_t>(size)));
    return 0;
}
