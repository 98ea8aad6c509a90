#pragma once
// What the tests of the editing dialogs share: a temporary game directory made
// from the sample one (with its own runtime folder, registry and C: drive), the
// string table and a ScenEditor on it, and small writers of briefing pictures
// and palettes.

#include "editor/control/control_table.h"
#include "editor/editing/scen_editor.h"
#include "editor/files/map_scenario.h"
#include "editor/model/string_table.h"
#include "platform/host_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace plotwright::model;
using namespace plotwright::files;
using namespace plotwright::control;
using namespace plotwright::editing;

namespace dialogtest {

namespace fs = std::filesystem;

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void PutU16(std::string& out, size_t at, unsigned value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

inline void PutU32(std::string& out, size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// A frame of a briefing picture: one part of kind 11 (pixels stored as they
// are) filling a width x height rectangle at (x, y) with palette index `index`.
struct SolidFrame {
    int x = 0, y = 0, width = 8, height = 8;
    unsigned char index = 1;
};

// The bytes of a .gp file with these frames and palette number.
inline std::string EncodeSolidGp(const std::vector<SolidFrame>& frames, int palette) {
    const size_t count = frames.size();
    std::string file(14 + 4 * count, '\0');
    PutU16(file, 4, static_cast<unsigned>(count));
    PutU16(file, 6, static_cast<unsigned>(palette));
    PutU32(file, 8, 0);
    for (size_t f = 0; f < count; ++f) {
        const SolidFrame& frame = frames[f];
        PutU32(file, 14 + 4 * f, static_cast<std::uint32_t>(file.size()));
        const size_t lines = static_cast<size_t>(frame.height);
        // One run line: entries of a skip and a draw of at most 255 pixels.
        std::string line;
        for (int left = frame.width; left > 0; left -= 255) {
            line += '\0';
            line += static_cast<char>(left > 255 ? 255 : left);
        }
        line.insert(line.begin(), static_cast<char>(line.size() / 2));
        const size_t dataOffset = 23 + line.size() * lines;
        const std::uint32_t length = static_cast<std::uint32_t>(frame.width * frame.height);
        std::string part(23, '\0');
        PutU32(part, 0, 0xFFFFFFFFu);
        PutU16(part, 4, static_cast<unsigned>(frame.x));
        PutU16(part, 6, static_cast<unsigned>(frame.y));
        PutU16(part, 8, static_cast<unsigned>(frame.width));
        PutU16(part, 10, static_cast<unsigned>(frame.height));
        part[16] = 11;
        PutU32(part, 17, static_cast<std::uint32_t>(dataOffset) | length << 14);
        PutU16(part, 21, static_cast<unsigned>(lines));
        for (size_t k = 0; k < lines; ++k)
            part += line;
        part += std::string(length, static_cast<char>(frame.index));
        file += part;
    }
    return file;
}

// A palette file whose entry i is (i, 255 - i, i / 2), entry 1 pure red.
inline std::string EncodeTestPalette() {
    std::string bytes(768, '\0');
    for (int i = 0; i < 256; ++i) {
        bytes[static_cast<size_t>(3 * i)] = static_cast<char>(i);
        bytes[static_cast<size_t>(3 * i + 1)] = static_cast<char>(255 - i);
        bytes[static_cast<size_t>(3 * i + 2)] = static_cast<char>(i / 2);
    }
    bytes[3] = static_cast<char>(255);
    bytes[4] = 0;
    bytes[5] = 0;
    return bytes;
}

// A temporary game directory from the sample one, with the environment of a
// test run pointing into it.
class TempGame {
public:
    TempGame() {
        std::string pattern = (fs::temp_directory_path() / "dialogs_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        root = pattern;
        fs::create_directories(root / "runtime");
        setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        setenv("VANTORRA_REGISTRY", (root / "registry.reg").c_str(), 1);
        setenv("VANTORRA_DRIVE_C", (root / "drive_c").c_str(), 1);
        dir = root / "game";
        const fs::path sample = fs::path(VANTORRA_SOURCE_DIR) / "gamedata";
        fs::create_directories(dir);
        for (const char* folder : {"Data", "Maps", "Missions"})
            if (fs::exists(sample / folder))
                fs::copy(sample / folder, dir / folder, fs::copy_options::recursive);
        fs::create_directories(dir / "Missions" / "Pictures");
        if (fs::exists(sample / "drive_c"))
            fs::copy(sample / "drive_c", root / "drive_c", fs::copy_options::recursive);
        fs::create_directories(dir / "UserMissions");
        gamePath = platform::GamePathFromHost(dir);
    }
    ~TempGame() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    TempGame(const TempGame&) = delete;
    TempGame& operator=(const TempGame&) = delete;

    // Puts a briefing picture into Missions\Pictures and the test palette
    // under its number on drive C.
    void AddPicture(const std::string& name, const std::vector<SolidFrame>& frames,
                    int palette = 7) {
        WriteFile(dir / "Missions" / "Pictures" / name, EncodeSolidGp(frames, palette));
        WriteFile(root / "drive_c" / "GpArch" / std::to_string(palette) / "agew_1.pal",
                  EncodeTestPalette());
    }

    fs::path root;
    fs::path dir;
    std::string gamePath;
};

// The string table and a ScenEditor on a temporary game directory with the map
// Ashford loaded.
class EditorOnGame {
public:
    explicit EditorOnGame(ControlTable& table) {
        StringTable::Load(game.gamePath);
        editor = std::make_unique<ScenEditor>(table, game.dir);
        for (Template& entry : editor->Functions())
            entry.MarkSlotsFilled();
    }
    ~EditorOnGame() {
        editor.reset();
        StringTable::Clear();
    }
    bool LoadSampleMap() {
        if (!LoadMap(*editor, "Maps\\Ashford.m3d"))
            return false;
        editor->SetLoaded(true);
        editor->ResetObjects();
        return true;
    }

    TempGame game;
    std::unique_ptr<ScenEditor> editor;
};

} // namespace dialogtest
