#include "platform/registry.h"

#include "platform/atomic_file.h"
#include "platform/cp1251.h"
#include "platform/host_path.h"
#include "platform/shared_list_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualIgnoringCase1251(text.substr(0, prefix.size()), prefix);
}

// Blanks around the parts of a line. A CR counts as one: it is part of a line
// end where it stands (at the end, or before blanks there), and one kept in a
// value would be written back as part of a CR LF and then lost.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reads a quoted text at the start of `text` (which begins with '"'); on success
// `text` is advanced past the closing quote.
std::optional<std::string> ReadQuoted(std::string_view& text) {
    std::string out;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            text.remove_prefix(i + 1);
            return out;
        }
        if (c == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == '\\' || next == '"') {
                out += next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return std::nullopt;
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::optional<std::uint32_t> ParseDword(std::string_view data) {
    if (!StartsWithIgnoringCase(data, "dword:"))
        return std::nullopt;
    data = TrimRight(data.substr(6));
    if (data.empty() || data.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : data) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// The key path of a section header as (root, path below the root), 1251.
std::optional<std::pair<RegistryRoot, std::string>> SplitHeader(std::string_view header) {
    const std::string text = Utf8ToCp1251(header);
    const size_t slash = text.find('\\');
    const std::string_view rootName = std::string_view(text).substr(0, slash);
    std::string rest = slash == std::string::npos ? std::string() : text.substr(slash + 1);
    while (!rest.empty() && rest.back() == '\\')
        rest.pop_back();
    if (EqualIgnoringCase1251(rootName, "HKEY_CURRENT_USER") ||
        EqualIgnoringCase1251(rootName, "HKCU"))
        return std::make_pair(RegistryRoot::CurrentUser, rest);
    if (EqualIgnoringCase1251(rootName, "HKEY_CLASSES_ROOT") ||
        EqualIgnoringCase1251(rootName, "HKCR"))
        return std::make_pair(RegistryRoot::ClassesRoot, rest);
    return std::nullopt;
}

std::string NormalizedKey(std::string_view key) {
    std::string out(key);
    while (!out.empty() && out.back() == '\\')
        out.pop_back();
    while (!out.empty() && out.front() == '\\')
        out.erase(out.begin());
    return out;
}

std::string HeaderFor(RegistryRoot root, std::string_view key) {
    const std::string rootName =
        root == RegistryRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_CLASSES_ROOT";
    const std::string path = NormalizedKey(key);
    return path.empty() ? rootName : rootName + "\\" + Cp1251ToUtf8(path);
}

bool SectionIs(std::string_view header, RegistryRoot root, std::string_view key) {
    const auto split = SplitHeader(header);
    return split && split->first == root &&
           EqualIgnoringCase1251(split->second, NormalizedKey(key));
}

// Reads the whole file; false when it does not exist.
bool ReadFile(const fs::path& path, std::string& out) {
    out.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return false;
        throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
    }
    char buffer[16384];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            close(fd);
            throw std::system_error(error, std::generic_category(), "cannot read " + path.string());
        }
        if (got == 0)
            break;
        out.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}

} // namespace

fs::path RegistryFilePath() {
    if (const char* path = std::getenv("VANTORRA_REGISTRY"); path && *path)
        return path;
    fs::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = fs::path(home) / ".config";
    else
        config = ".config";
    return config / "vantorra" / "registry.reg";
}

RegistryDocument RegistryDocument::Parse(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Every CR before the LF belongs to the line end ("\r\r\n" is a line end
        // that a text-mode copy of a CR LF file makes): a CR kept at the end of a
        // line would be written back as part of a CR LF and then lost, changing
        // the value on the next reading.
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }

    RegistryDocument doc;
    bool headerSeen = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view trimmed = TrimRight(TrimLeft(lines[i]));
        if (trimmed.empty())
            continue;
        if (!headerSeen && doc.sections_.empty() && doc.preamble_.empty() &&
            (trimmed == kHeader || trimmed == "REGEDIT4")) {
            headerSeen = true;
            continue;
        }
        if (trimmed.front() == '[' && trimmed.back() == ']') {
            doc.sections_.push_back({std::string(trimmed.substr(1, trimmed.size() - 2)), {}});
            continue;
        }
        if (doc.sections_.empty()) {
            doc.preamble_.push_back(lines[i]);
            continue;
        }
        Section& section = doc.sections_.back();
        Item item;
        item.raw = lines[i];
        std::string_view rest = trimmed;
        std::optional<std::string> name;
        if (rest.front() == '@') {
            name = std::string();
            rest.remove_prefix(1);
        } else if (rest.front() == '"') {
            name = ReadQuoted(rest);
        }
        rest = TrimLeft(rest);
        if (!name || rest.empty() || rest.front() != '=') {
            section.items.push_back(std::move(item)); // a comment or a line not understood
            continue;
        }
        rest = TrimLeft(rest.substr(1));
        item.isValue = true;
        item.name = Utf8ToCp1251(*name);
        if (!rest.empty() && rest.front() == '"') {
            std::string_view after = rest;
            if (std::optional<std::string> value = ReadQuoted(after); value && after.empty()) {
                item.value = RegistryValue::String(Utf8ToCp1251(*value));
                section.items.push_back(std::move(item));
                continue;
            }
        } else if (std::optional<std::uint32_t> dword = ParseDword(rest)) {
            item.value = RegistryValue::Dword(*dword);
            section.items.push_back(std::move(item));
            continue;
        }
        // Another type (hex:..., hex(2):...); its data may go on over lines ending
        // in "\". An empty line ends it: a "\" before one (or before the end of
        // the file) has nothing to go on with, and the writer puts an empty line
        // before every key, which must stay a key.
        std::string data(rest);
        while (!data.empty() && data.back() == '\\' && i + 1 < lines.size() &&
               !TrimLeft(lines[i + 1]).empty())
            data += "\n" + lines[++i];
        item.value = {RegistryValue::Type::Other, data, 0};
        section.items.push_back(std::move(item));
    }
    return doc;
}

std::string RegistryDocument::Serialize() const {
    std::string out(kHeader);
    out += "\n";
    for (const std::string& line : preamble_)
        out += line + "\n";
    for (const Section& section : sections_) {
        out += "\n[" + section.header + "]\n";
        for (const Item& item : section.items) {
            if (!item.isValue) {
                out += item.raw + "\n";
                continue;
            }
            out += item.name.empty() ? std::string("@") : Quote(Cp1251ToUtf8(item.name));
            out += "=";
            switch (item.value.type) {
            case RegistryValue::Type::String:
                out += Quote(Cp1251ToUtf8(item.value.text));
                break;
            case RegistryValue::Type::Dword: {
                char hex[16];
                std::snprintf(hex, sizeof hex, "dword:%08x", item.value.dword);
                out += hex;
                break;
            }
            case RegistryValue::Type::Other:
                out += item.value.text;
                // A "\" at its end would take the next line as more of its data;
                // the empty line that ended it when it was read ends it again.
                if (!item.value.text.empty() && item.value.text.back() == '\\')
                    out += "\n";
                break;
            }
            out += "\n";
        }
    }
    return out;
}

std::vector<RegistryDocument::Entry> RegistryDocument::Entries() const {
    std::vector<Entry> entries;
    for (const Section& section : sections_)
        for (const Item& item : section.items)
            if (item.isValue)
                entries.push_back({section.header, item.name, item.value});
    return entries;
}

const RegistryDocument::Section* RegistryDocument::FindSection(RegistryRoot root,
                                                               std::string_view key) const {
    const Section* found = nullptr;
    for (const Section& section : sections_)
        if (SectionIs(section.header, root, key))
            found = &section;
    return found;
}

RegistryDocument::Section* RegistryDocument::FindSection(RegistryRoot root, std::string_view key) {
    return const_cast<Section*>(std::as_const(*this).FindSection(root, key));
}

bool RegistryDocument::KeyExists(RegistryRoot root, std::string_view key) const {
    const std::string wanted = NormalizedKey(key);
    for (const Section& section : sections_) {
        const auto split = SplitHeader(section.header);
        if (!split || split->first != root)
            continue;
        // A key exists when it has a section of its own or one of its subkeys has.
        if (wanted.empty() || EqualIgnoringCase1251(split->second, wanted) ||
            (StartsWithIgnoringCase(split->second, wanted) &&
             split->second.size() > wanted.size() && split->second[wanted.size()] == '\\'))
            return true;
    }
    return false;
}

void RegistryDocument::CreateKey(RegistryRoot root, std::string_view key) {
    if (!FindSection(root, key))
        sections_.push_back({HeaderFor(root, key), {}});
}

std::optional<RegistryValue> RegistryDocument::Value(RegistryRoot root, std::string_view key,
                                                     std::string_view name) const {
    std::optional<RegistryValue> found; // on import a later line wins over an earlier one
    for (const Section& section : sections_) {
        if (!SectionIs(section.header, root, key))
            continue;
        for (const Item& item : section.items)
            if (item.isValue && EqualIgnoringCase1251(item.name, name))
                found = item.value;
    }
    return found;
}

void RegistryDocument::SetValue(RegistryRoot root, std::string_view key, std::string_view name,
                                const RegistryValue& value) {
    if (value.type == RegistryValue::Type::String &&
        value.text.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("a registry string cannot hold a line break");
    Item* last = nullptr;
    for (Section& section : sections_) {
        if (!SectionIs(section.header, root, key))
            continue;
        for (Item& item : section.items)
            if (item.isValue && EqualIgnoringCase1251(item.name, name))
                last = &item;
    }
    if (last) {
        last->value = value;
        return;
    }
    CreateKey(root, key);
    Item item;
    item.isValue = true;
    item.name = std::string(name);
    item.value = value;
    FindSection(root, key)->items.push_back(std::move(item));
}

RegistryDocument ReadRegistry() {
    std::string text;
    ReadFile(RegistryFilePath(), text);
    return RegistryDocument::Parse(text);
}

void UpdateRegistry(const std::function<void(RegistryDocument&)>& change) {
    const fs::path path = RegistryFilePath();
    if (!path.parent_path().empty()) {
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec)
            throw std::system_error(ec, "cannot create the folder of " + path.string());
    }
    SharedListLock lock(path); // the sibling registry.reg.lock
    std::string before;
    const bool existed = ReadFile(path, before);
    RegistryDocument doc = RegistryDocument::Parse(before);
    change(doc);
    const std::string after = doc.Serialize();
    if (!existed || after != before)
        WriteFileAtomically(path, after, 0600);
}

} // namespace platform
