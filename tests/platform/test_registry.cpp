/*
 * Tests a registry kept as a text file in the .reg format of Windows. RegistryDocument::Parse
 * turns the text into keys and values and Serialize turns them back; ReadRegistry and
 * UpdateRegistry work on the file named by VANTORRA_REGISTRY, and UpdateRegistry hands the
 * document to a callback before it saves changes. Strings are code page 1251 in the document and
 * UTF-8 in the file. Besides single values, the tests check that unchanged text survives a write,
 * that writing and reading again gives the same entries, and that updates from several processes
 * do not undo each other.
 */
#include "platform/registry.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;
using namespace testsupport;

namespace {

constexpr RegistryRoot HKCU = RegistryRoot::CurrentUser;
constexpr RegistryRoot HKCR = RegistryRoot::ClassesRoot;

class RegistryTest : public ::testing::Test {
protected:
    const TempFolder folder{"registry"};
    const fs::path dir = folder.Path();
    // The conf folder is not made here: tests that place a file create it first, and those that
    // start with an update rely on UpdateRegistry to make it.
    const fs::path file = dir / "conf" / "registry.reg";
    const ScopedEnv registry{"VANTORRA_REGISTRY", file.string()};
};

TEST_F(RegistryTest, ReadsTheFileAsOutsideProgramsWriteIt) {
    fs::create_directories(file.parent_path());
    WriteFile(file, "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
                    "\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Korvelsoft]\r\n"
                    "\"netlyxUseProxy\"=dword:00000001\r\n"
                    "\"netlyxProxyAddr\"=\"127.0.0.1\"\r\n"
                    "\"Quoted\"=\"a \\\"b\\\" c:\\\\dir\"\r\n"
                    "\"Cyrillic\"=\"\xD0\x9F\xD1\x80\xD0\xBE\xD0\xBA\xD1\x81\xD0\xB8\"\r\n"
                    "\r\n"
                    "[HKEY_CLASSES_ROOT\\http\\shell\\open\\ddeexec\\Application]\r\n"
                    "@=\"IExplore\"\r\n");
    const RegistryDocument doc = ReadRegistry();
    EXPECT_EQ(doc.Value(HKCU, "Software\\Korvelsoft", "netlyxUseProxy"), RegistryValue::Dword(1));
    EXPECT_EQ(doc.Value(HKCU, "Software\\Korvelsoft", "netlyxProxyAddr"),
              RegistryValue::String("127.0.0.1"));
    EXPECT_EQ(doc.Value(HKCU, "Software\\Korvelsoft", "Quoted"),
              RegistryValue::String("a \"b\" c:\\dir"));
    // Six letters take twelve UTF-8 bytes in the file and six bytes here; D0 9F, for instance,
    // becomes CF.
    EXPECT_EQ(doc.Value(HKCU, "Software\\Korvelsoft", "Cyrillic"),
              RegistryValue::String("\xCF\xF0\xEE\xEA\xF1\xE8"))
        << "values cross as 1251";
    // The @ line is the default value of its key, asked for with an empty name.
    EXPECT_EQ(doc.Value(HKCR, "http\\shell\\open\\ddeexec\\Application", ""),
              RegistryValue::String("IExplore"));
    // Key paths and names compare without regard to case, as on Windows.
    EXPECT_EQ(doc.Value(HKCU, "SOFTWARE\\korvelsoft", "NETLYXUSEPROXY"), RegistryValue::Dword(1));
    // Software has no section of its own and exists as the parent of Software\Korvelsoft. Korvel
    // is a mere text prefix of a key name, so paths have to be compared by whole parts.
    EXPECT_TRUE(doc.KeyExists(HKCU, "Software"));
    EXPECT_FALSE(doc.KeyExists(HKCU, "Software\\Korvel"));
    EXPECT_FALSE(doc.Value(HKCR, "Software\\Korvelsoft", "netlyxUseProxy"));
}

TEST_F(RegistryTest, WritesTheDocumentedFormat) {
    UpdateRegistry([](RegistryDocument& doc) {
        doc.SetValue(HKCU, "Software\\Korvelsoft", "netlyxUseProxy", RegistryValue::Dword(0));
        // Escaping on the way out: each backslash is doubled, each quote gets a backslash, and
        // byte 0xEF becomes D0 BF.
        doc.SetValue(HKCU, "Software\\Korvelsoft", "netlyxProxyAddr",
                     RegistryValue::String("a\\b \"q\" \xEF"));
        doc.SetValue(HKCU, "Software\\Korvelsoft", "netlyxProxyPort", RegistryValue::Dword(3128));
        doc.SetValue(HKCR, "x", "", RegistryValue::String("d"));
    });
    // Keys and values come out in the order they were added, with plain LF line ends and an empty
    // line before each key. Port 3128 is 0xc38, padded to eight digits.
    EXPECT_EQ(ReadFile(file), "Windows Registry Editor Version 5.00\n"
                              "\n"
                              "[HKEY_CURRENT_USER\\Software\\Korvelsoft]\n"
                              "\"netlyxUseProxy\"=dword:00000000\n"
                              "\"netlyxProxyAddr\"=\"a\\\\b \\\"q\\\" \xD0\xBF\"\n"
                              "\"netlyxProxyPort\"=dword:00000c38\n"
                              "\n"
                              "[HKEY_CLASSES_ROOT\\x]\n"
                              "@=\"d\"\n");
    EXPECT_TRUE(fs::exists(dir / "conf" / "registry.reg.lock"));
}

TEST_F(RegistryTest, KeepsWhatItDoesNotChange) {
    fs::create_directories(file.parent_path());
    // Holds a comment, a hex value folded over two lines and a hex(2) value, beside a key under
    // another root. All of it has to come back byte for byte.
    const std::string original = "Windows Registry Editor Version 5.00\n"
                                 "\n"
                                 "[HKEY_LOCAL_MACHINE\\Software\\Other]\n"
                                 "\"a\"=dword:00000002\n"
                                 "\n"
                                 "[HKEY_CURRENT_USER\\Software\\Korvelsoft]\n"
                                 "; a comment\n"
                                 "\"Binary\"=hex:01,02,03,\\\n"
                                 "  04,05\n"
                                 "\"Expand\"=hex(2):25,00,00,00\n"
                                 "\"netlyxProxyPort\"=dword:00000050\n";
    WriteFile(file, original);
    UpdateRegistry([](RegistryDocument& doc) {
        // A hex value is neither a string nor a dword to the document, so it carries type Other
        // and keeps its raw text.
        EXPECT_EQ(doc.Value(HKCU, "Software\\Korvelsoft", "Binary")->type,
                  RegistryValue::Type::Other);
        doc.SetValue(HKCU, "Software\\Korvelsoft", "netlyxProxyPort", RegistryValue::Dword(8080));
    });
    std::string expected = original;
    // Only the eight digits of the port differ: 0x50 is 80, and 8080 is 0x1f90.
    expected.replace(expected.find("00000050"), 8, "00001f90");
    EXPECT_EQ(ReadFile(file), expected);
}

TEST(RegistryDocument, CarriageReturnsAtTheEndOfALineBelongToTheLineEnd) {
    // A CR LF file copied in text mode once more ends its lines with CR CR LF.
    const RegistryDocument doc =
        RegistryDocument::Parse("Windows Registry Editor Version 5.00\r\r\n\r\r\n; note\r\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Korvelsoft]\r\r\n"
                                "\"netlyxProxyAddr\"=\"127.0.0.1\"\r\r\n"
                                "\"netlyxUseProxy\"=dword:00000001\r\r\r\n"
                                "\"Binary\"=hex:01,\\\r\r\n  02\r\r\n"
                                "\"netlyxProxyPort\"=dword:00000c38\r\t");
    EXPECT_EQ(doc.Value(HKCU, "Software\\Korvelsoft", "netlyxProxyAddr"),
              RegistryValue::String("127.0.0.1"));
    EXPECT_EQ(doc.Value(HKCU, "Software\\Korvelsoft", "netlyxUseProxy"), RegistryValue::Dword(1));
    EXPECT_EQ(doc.Value(HKCU, "Software\\Korvelsoft", "netlyxProxyPort"),
              RegistryValue::Dword(0xc38))
        << "a CR before blanks at the end of the file";
    EXPECT_EQ(doc.Value(HKCU, "Software\\Korvelsoft", "Binary"),
              (RegistryValue{RegistryValue::Type::Other, "hex:01,\\\n  02", 0}));
    // Written and read again, the document holds the same values and text.
    const std::string written = doc.Serialize();
    const RegistryDocument again = RegistryDocument::Parse(written);
    EXPECT_EQ(again.Entries(), doc.Entries());
    // Compared with the first written text and not with the input, whose carriage returns are gone
    // after one pass.
    EXPECT_EQ(again.Serialize(), written);
    EXPECT_EQ(written.find('\r'), std::string::npos);
}

TEST(RegistryDocument, AValueGoesOnOverLinesEndingInABackslashUpToAnEmptyLine) {
    RegistryDocument doc = RegistryDocument::Parse("[HKEY_CURRENT_USER\\A]\n"
                                                   "\"Binary\"=hex:01,\\\n  02,\\\n\n"
                                                   "[HKEY_CURRENT_USER\\B]\n"
                                                   "\"Dangling\"=hex:03,\\");
    // The last backslash stays in the value's text although the empty line ended it, and the
    // header of B after that line is read as a key.
    EXPECT_EQ(doc.Value(HKCU, "A", "Binary"),
              (RegistryValue{RegistryValue::Type::Other, "hex:01,\\\n  02,\\", 0}));
    EXPECT_TRUE(doc.KeyExists(HKCU, "B"));
    // A key added after the value whose backslash ends the file stays a key of its own.
    doc.SetValue(HKCU, "Software\\Korvelsoft", "netlyxUseProxy", RegistryValue::Dword(1));
    // Serialize has to leave an empty line after the dangling backslash; otherwise Parse would
    // take the new header as a further line of that value.
    const std::string written = doc.Serialize();
    const RegistryDocument again = RegistryDocument::Parse(written);
    EXPECT_EQ(again.Value(HKCU, "Software\\Korvelsoft", "netlyxUseProxy"), RegistryValue::Dword(1));
    EXPECT_EQ(again.Entries(), doc.Entries());
    EXPECT_EQ(again.Serialize(), written);

    // So does a value that comes after it in the same key: the empty line that
    // ended the backslash is written again.
    doc = RegistryDocument::Parse("[HKEY_CURRENT_USER\\A]\n\"Odd\"=dword:1\\\n\n\"Next\"=\"x\"\n");
    const RegistryDocument reread = RegistryDocument::Parse(doc.Serialize());
    EXPECT_EQ(reread.Value(HKCU, "A", "Next"), RegistryValue::String("x"));
    EXPECT_EQ(reread.Entries(), doc.Entries());
}

TEST_F(RegistryTest, AMissingFileIsAnEmptyRegistryAndAnUnchangedOneIsNotRewritten) {
    EXPECT_FALSE(ReadRegistry().KeyExists(HKCU, "Software"));
    UpdateRegistry([](RegistryDocument& doc) { doc.CreateKey(HKCU, "Software\\Korvelsoft"); });
    EXPECT_EQ(ReadFile(file), "Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_CURRENT_USER\\Software\\Korvelsoft]\n");
    const auto perms = fs::status(file).permissions();
    struct stat before {};
    stat(file.c_str(), &before);
    // The same key in other letter case is already there, so CreateKey changes nothing and there
    // is nothing to save.
    UpdateRegistry([](RegistryDocument& doc) { doc.CreateKey(HKCU, "software\\KORVELSOFT"); });
    struct stat after {};
    stat(file.c_str(), &after);
    // Equal inode numbers mean the path still names the same file and no new one was put in its
    // place.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(perms, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(RegistryTest, AStringWithALineBreakIsRefused) {
    RegistryDocument doc;
    // The file is read line by line, so a raw line break would cut the string in two.
    EXPECT_THROW(doc.SetValue(HKCU, "k", "v", RegistryValue::String("a\nb")),
                 std::invalid_argument);
}

TEST_F(RegistryTest, PathFollowsTheEnvironment) {
    EXPECT_EQ(RegistryFilePath(), file);
    // Each removed variable uncovers the next source: VANTORRA_REGISTRY names the file itself,
    // XDG_CONFIG_HOME a folder above vantorra/registry.reg, and HOME the folder that holds
    // .config.
    unsetenv("VANTORRA_REGISTRY");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(RegistryFilePath(), fs::path("/cfg/vantorra/registry.reg"));
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(RegistryFilePath(), fs::path("/home/u/.config/vantorra/registry.reg"));
}

// Writers in several processes, each setting values of its own: none is lost.
TEST_F(RegistryTest, ConcurrentWritersKeepEachOthersValues) {
    constexpr int kWriters = 4, kValues = 15;
    std::vector<ChildProcess> children;
    for (int w = 0; w < kWriters; ++w)
        children.push_back(ChildProcess::Fork([w] {
            // Each value gets an UpdateRegistry call of its own, so the children can interleave.
            // Reading, changing and saving must act as one step: a child that saved a document
            // read before another's save would drop that other value.
            for (int i = 0; i < kValues; ++i)
                UpdateRegistry([&](RegistryDocument& doc) {
                    doc.SetValue(HKCU, "Software\\Test",
                                 "w" + std::to_string(w) + "v" + std::to_string(i),
                                 RegistryValue::Dword(static_cast<std::uint32_t>(i)));
                });
            return 0;
        }));
    for (ChildProcess& child : children)
        ASSERT_EQ(child.Wait(std::chrono::seconds(60)), 0);
    // Read after the last child has ended: 4 times 15, so 60 values from w0v0 to w3v14, must be
    // there.
    const RegistryDocument doc = ReadRegistry();
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kValues; ++i)
            EXPECT_EQ(doc.Value(HKCU, "Software\\Test",
                                "w" + std::to_string(w) + "v" + std::to_string(i)),
                      RegistryValue::Dword(static_cast<std::uint32_t>(i)));
}

} // namespace
