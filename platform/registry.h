#pragma once
// The registry: one text file in the Windows ".reg" format holding the keys of
// HKEY_CURRENT_USER and HKEY_CLASSES_ROOT, at $VANTORRA_REGISTRY, else
// ${XDG_CONFIG_HOME:-$HOME/.config}/vantorra/registry.reg.
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Korvelsoft]
//   "netlyxUseProxy"=dword:00000001
//   "netlyxProxyAddr"="127.0.0.1"
//
// Strings are "text" with \\ and \" escaped, integers dword: with eight hex digits,
// default values @=; values of other types, comments and keys of other roots are
// kept as they stand. The file is UTF-8; key paths, names and strings cross into
// the program as Windows-1251. Key paths and value names compare without regard
// to case, as on Windows.
//
// A writer holds an exclusive flock on the sibling registry.reg.lock from reading
// to renaming and replaces the file atomically, so two programs never lose each
// other's values and a crash never leaves half a registry.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegistryRoot { CurrentUser, ClassesRoot };

struct RegistryValue {
    enum class Type { String, Dword, Other };
    Type type = Type::String;
    std::string text; // String: the text (1251); Other: what follows "=" in the file (UTF-8)
    std::uint32_t dword = 0;

    static RegistryValue String(std::string text) { return {Type::String, std::move(text), 0}; }
    static RegistryValue Dword(std::uint32_t value) { return {Type::Dword, {}, value}; }
    bool operator==(const RegistryValue&) const = default;
};

std::filesystem::path RegistryFilePath();

// The parsed file, kept in file order so that writing it back keeps everything
// the program did not change.
class RegistryDocument {
public:
    // Never fails: a line that is not understood is kept as it stands.
    static RegistryDocument Parse(std::string_view utf8Text);
    std::string Serialize() const;

    // One value as the document holds it: the header of its section as written
    // between the brackets (UTF-8), its name (1251, empty for @) and the value.
    struct Entry {
        std::string section;
        std::string name;
        RegistryValue value;
        bool operator==(const Entry&) const = default;
    };
    // Every value in file order, also those of keys of other roots.
    std::vector<Entry> Entries() const;

    // `key` is a path below the root with "\" separators ("Software\Korvelsoft").
    bool KeyExists(RegistryRoot root, std::string_view key) const;
    void CreateKey(RegistryRoot root, std::string_view key);
    // `name` empty means the key's default value (@).
    std::optional<RegistryValue> Value(RegistryRoot root, std::string_view key,
                                       std::string_view name) const;
    // Creates the key when missing. Throws std::invalid_argument for a string with
    // a line break, which the file cannot hold.
    void SetValue(RegistryRoot root, std::string_view key, std::string_view name,
                  const RegistryValue& value);

private:
    struct Item {
        bool isValue = false;
        std::string name; // 1251; empty for the default value (@)
        RegistryValue value;
        std::string raw; // a line kept as it stands (comments, unknown lines)
    };
    struct Section {
        std::string header; // UTF-8 text between the brackets
        std::vector<Item> items;
    };
    Section* FindSection(RegistryRoot root, std::string_view key);
    const Section* FindSection(RegistryRoot root, std::string_view key) const;

    std::vector<std::string> preamble_; // lines before the first key, after the header
    std::vector<Section> sections_;
};

// Reads the registry file; a missing file is an empty registry. Throws
// std::system_error naming the file when it exists but cannot be read.
RegistryDocument ReadRegistry();

// Under the registry's lock: reads the file, applies `change`, and replaces the
// file when its text changed. Creates the file's folder when missing. Throws
// std::system_error naming the file when it cannot be read or written.
void UpdateRegistry(const std::function<void(RegistryDocument&)>& change);

} // namespace platform
