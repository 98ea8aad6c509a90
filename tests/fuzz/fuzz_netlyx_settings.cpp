// Fuzz target: netlyx's proxy settings read from a registry file of any
// content. Reading never fails: a value that is missing or of the wrong type
// is replaced by its default, which is written back, so the file then holds
// all four values and a second reading gives the same settings without
// changing the file again.

#include "fuzz_support.h"
#include "netlyx/settings.h"
#include "platform/registry.h"

#include <cstdlib>

using namespace netlyx;
using platform::RegistryRoot;
using platform::RegistryValue;
namespace fs = std::filesystem;

namespace {

std::string ReadBack(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Same(const NetlyxSettings& a, const NetlyxSettings& b) {
    return a.useProxy == b.useProxy && a.proxyAddr == b.proxyAddr && a.proxyPort == b.proxyPort &&
           a.debugLevel == b.debugLevel;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::ScratchFolder folder("fuzz-settings");
    static const fs::path file = folder / "registry.reg";
    static const bool set = setenv("VANTORRA_REGISTRY", file.c_str(), 1) == 0;
    FUZZ_CHECK(set);
    fuzzing::WriteBytes(file, fuzzing::AsText(data, size));

    const NetlyxSettings first = LoadSettings();
    FUZZ_CHECK(!first.proxyAddr.empty());
    const std::string written = ReadBack(file);
    const platform::RegistryDocument doc = platform::RegistryDocument::Parse(written);
    for (const char* name : {"netlyxUseProxy", "netlyxProxyPort", "netlyxDebugLevel"}) {
        const auto value = doc.Value(RegistryRoot::CurrentUser, kSettingsKey, name);
        FUZZ_CHECK(value && value->type == RegistryValue::Type::Dword);
    }
    const auto address = doc.Value(RegistryRoot::CurrentUser, kSettingsKey, "netlyxProxyAddr");
    FUZZ_CHECK(address && *address == RegistryValue::String(first.proxyAddr));

    const NetlyxSettings second = LoadSettings();
    FUZZ_CHECK(Same(second, first));
    FUZZ_CHECK(ReadBack(file) == written);
    return 0;
}
