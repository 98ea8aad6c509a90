// Fuzz target: the local path of an update entry, resolved in a program folder
// that holds an INTERNET data folder, subfolders in other letter cases and a
// link that leads out of it. A path is refused or names a place below the
// program folder, outside its data folder, also after links are followed.

#include "fuzz_support.h"
#include "netlyx/local_path.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

struct ProgramFolder {
    fuzzing::ScratchFolder scratch{"fuzz-local-path"};
    fs::path game = scratch / "game";
    fs::path outside = scratch / "outside";

    ProgramFolder() {
        fs::create_directories(game / "INTERNET");
        fs::create_directories(game / "Data" / "Maps");
        fs::create_directories(game / "Missions" / "Pictures");
        fs::create_directories(outside);
        fuzzing::WriteBytes(game / "Data" / "str", "");
        fs::create_symlink(outside, game / "away");
        fs::create_symlink(game / "INTERNET", game / "net");
        fs::create_symlink("../outside/file", game / "Data" / "escape");
    }
};

bool Within(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

fs::path Real(const fs::path& path) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : real;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ProgramFolder folder;
    const std::optional<fs::path> resolved =
        netlyx::ResolveLocalPath(folder.game, fuzzing::AsText(data, size));
    if (!resolved)
        return 0;
    const fs::path game = Real(folder.game);
    const fs::path real = Real(*resolved);
    FUZZ_CHECK(Within(real, game));
    FUZZ_CHECK(!Within(real, Real(folder.game / "INTERNET")) &&
               real != Real(folder.game / "INTERNET"));
    FUZZ_CHECK(!Within(real, Real(folder.outside)));
    return 0;
}
