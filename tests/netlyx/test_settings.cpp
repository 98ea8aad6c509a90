/*
 * Checks that the settings survive the trip between memory and a registry text file, and that
 * missing or wrongly typed values are replaced by defaults in both places. SettingsTest points
 * VANTORRA_REGISTRY at a file in a temporary folder; a test writes that file, calls LoadSettings
 * or SaveSettings, and compares the text afterwards. The remaining tests cover the plain helpers
 * for integers, ports and the update address.
 */
#include "netlyx/settings.h"
#include "netlyx/transfer_run.h"
#include "platform/registry.h"
#include "tests/support/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace netlyx;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

constexpr char kHeader[] = "Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_CURRENT_USER\\Software\\Korvelsoft]\n";

class SettingsTest : public ::testing::Test {
protected:
    std::filesystem::path registry() const { return dir / "registry.reg"; }
    // Has to be declared before registryFile, whose initializer calls registry() and so reads dir.
    TempFolder dir{"netlyx-settings"};
    const testsupport::ScopedEnv registryFile{"VANTORRA_REGISTRY", registry().string()};
};

TEST_F(SettingsTest, FirstStartCreatesTheKeyWithTheDefaults) {
    const NetlyxSettings s = LoadSettings();
    EXPECT_FALSE(s.useProxy);
    EXPECT_EQ(s.proxyAddr, "proxy");
    EXPECT_EQ(s.proxyPort, 3128);
    EXPECT_EQ(s.debugLevel, 0);
    // The whole file is compared, so the order of the values counts as well. The port 3128 is c38
    // in hexadecimal.
    EXPECT_EQ(ReadFile(registry()), std::string(kHeader) + "\"netlyxUseProxy\"=dword:00000000\n"
                                                           "\"netlyxProxyAddr\"=\"proxy\"\n"
                                                           "\"netlyxProxyPort\"=dword:00000c38\n"
                                                           "\"netlyxDebugLevel\"=dword:00000000\n");
}

TEST_F(SettingsTest, GoodValuesStayAndOnlyBadOnesAreRewritten) {
    // A dword of 7 counts as true and stays 7 in the file instead of becoming 1. The port is
    // stored as a string, so its text "8080" is ignored and the default 3128 is written back as a
    // dword.
    WriteFile(registry(), std::string(kHeader) + "\"netlyxUseProxy\"=dword:00000007\n"
                                                 "\"netlyxProxyAddr\"=\"cache.local\"\n"
                                                 "\"netlyxProxyPort\"=\"8080\"\n"
                                                 "\"netlyxDebugLevel\"=dword:00000003\n");
    const NetlyxSettings s = LoadSettings();
    EXPECT_TRUE(s.useProxy);
    EXPECT_EQ(s.proxyAddr, "cache.local");
    EXPECT_EQ(s.proxyPort, 3128) << "a string is not an integer";
    EXPECT_EQ(s.debugLevel, 3);
    EXPECT_EQ(ReadFile(registry()), std::string(kHeader) + "\"netlyxUseProxy\"=dword:00000007\n"
                                                           "\"netlyxProxyAddr\"=\"cache.local\"\n"
                                                           "\"netlyxProxyPort\"=dword:00000c38\n"
                                                           "\"netlyxDebugLevel\"=dword:00000003\n");
}

TEST_F(SettingsTest, AnEmptyOrNonStringAddressIsReplacedAndRewritten) {
    for (const char* stored : {"\"\"", "dword:00000001"}) {
        SCOPED_TRACE(stored);
        WriteFile(registry(), std::string(kHeader) + "\"netlyxProxyAddr\"=" + stored + "\n");
        EXPECT_EQ(LoadSettings().proxyAddr, "proxy");
        // Looks for the one line instead of comparing the whole file, because only the address is
        // of interest here.
        EXPECT_NE(ReadFile(registry()).find("\"netlyxProxyAddr\"=\"proxy\"\n"), std::string::npos);
    }
}

TEST_F(SettingsTest, AnOutOfRangePortIsKeptAsStored) {
    // Not replaced: it is an integer. Requests with it fail instead.
    WriteFile(registry(), std::string(kHeader) + "\"netlyxProxyPort\"=dword:00011170\n");
    // 0x11170 is 65536 + 4464 = 70000: a good integer but no port, so loading accepts what
    // IsValidPort refuses.
    EXPECT_EQ(LoadSettings().proxyPort, 70000);
    EXPECT_FALSE(IsValidPort(70000));
}

TEST_F(SettingsTest, SaveWritesAllFourValues) {
    NetlyxSettings s;
    s.useProxy = true;
    s.proxyAddr = "\xEF\xF0\xEE\xEA\xF1\xE8"; // 1251 in memory, UTF-8 in the file
    s.proxyPort = 8080;
    s.debugLevel = 2;
    SaveSettings(s);
    // Each of the six address bytes becomes a two-byte UTF-8 sequence in the file, and loading
    // must turn the twelve bytes back into the same six. 8080 is 1f90 in hexadecimal.
    EXPECT_EQ(ReadFile(registry()),
              std::string(kHeader) +
                  "\"netlyxUseProxy\"=dword:00000001\n"
                  "\"netlyxProxyAddr\"=\"\xD0\xBF\xD1\x80\xD0\xBE\xD0\xBA\xD1\x81\xD0\xB8\"\n"
                  "\"netlyxProxyPort\"=dword:00001f90\n"
                  "\"netlyxDebugLevel\"=dword:00000002\n");
    const NetlyxSettings back = LoadSettings();
    EXPECT_EQ(back.proxyAddr, s.proxyAddr);
    EXPECT_EQ(back.proxyPort, 8080);
}

TEST_F(SettingsTest, AnUnwritableRegistryLeavesTheDefaultsInMemory) {
    // The parent of this path is a regular file, so the registry file can't be created whatever
    // rights the test runs with. Loading carries on with the defaults, while an explicit save has
    // to report the failure by throwing.
    setenv("VANTORRA_REGISTRY", (dir / "file" / "registry.reg").c_str(), 1);
    WriteFile(dir / "file", "a file where the folder should be");
    const NetlyxSettings s = LoadSettings();
    EXPECT_EQ(s.proxyAddr, "proxy");
    EXPECT_EQ(s.proxyPort, 3128);
    EXPECT_THROW(SaveSettings(s), std::runtime_error);
}

struct IntegerCase {
    const char* text;
    std::optional<std::int32_t> value;
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class TextToIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(TextToIntegerTest, Converts) {
    EXPECT_EQ(TextToInteger(GetParam().text), GetParam().value);
}

// Leading blanks and one sign are accepted, but the text must end with the last digit: "80 " and
// "31a8" give no value. 2147483647 is the largest 32-bit integer, and one more is refused instead
// of wrapping round.
INSTANTIATE_TEST_SUITE_P(Cases, TextToIntegerTest,
                         ::testing::Values(IntegerCase{"3128", 3128}, IntegerCase{"  80", 80},
                                           IntegerCase{"+8080", 8080}, IntegerCase{"-1", -1},
                                           IntegerCase{"31a8", std::nullopt},
                                           IntegerCase{"", std::nullopt},
                                           IntegerCase{"80 ", std::nullopt},
                                           IntegerCase{"+-1", std::nullopt},
                                           IntegerCase{"2147483648", std::nullopt},
                                           IntegerCase{"2147483647", 2147483647}));

TEST(PortTest, OnlyOneTo65535IsAPort) {
    EXPECT_FALSE(IsValidPort(0));
    EXPECT_TRUE(IsValidPort(1));
    EXPECT_TRUE(IsValidPort(65535));
    EXPECT_FALSE(IsValidPort(65536));
    EXPECT_FALSE(IsValidPort(-80));
}

TEST(UpdateListAddressTest, TheEnvironmentReplacesTheServer) {
    // Cleared first, so that a value inherited from the shell cannot change the default address.
    unsetenv("NETLYX_UPDATE_HOST");
    EXPECT_EQ(UpdateListAddress(),
              std::string(kUpdateServer) + "/games/Harrowfen/updates/trnvlist.dat");
    setenv("NETLYX_UPDATE_HOST", "127.0.0.1:8080", 1);
    EXPECT_EQ(UpdateListAddress(), "127.0.0.1:8080/games/Harrowfen/updates/trnvlist.dat");
    // The environment belongs to the whole process, so the override is removed before another test
    // runs.
    unsetenv("NETLYX_UPDATE_HOST");
}

} // namespace
