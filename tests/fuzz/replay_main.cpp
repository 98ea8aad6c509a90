// The main of a fuzz target outside libFuzzer: feeds the target every file of
// the folders (or the files) named on the command line, once each, in name
// order, and fails when none was found. A folder that does not exist counts as
// empty (a target may have no regression inputs yet). A crash or a sanitizer
// report ends the program; the input being fed was printed just before.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsOf(const fs::path& place) {
    std::vector<fs::path> inputs;
    std::error_code ec;
    if (fs::is_regular_file(place, ec)) {
        inputs.push_back(place);
        return inputs;
    }
    if (!fs::is_directory(place, ec))
        return inputs;
    for (fs::recursive_directory_iterator it(place, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            inputs.push_back(it->path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const fs::path& input : InputsOf(argv[i])) {
            std::printf("%s\n", input.c_str());
            std::fflush(stdout);
            const std::string bytes = ReadBytes(input);
            // A copy of its own, so that a read past the input is caught.
            const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
            LLVMFuzzerTestOneInput(data.data(), data.size());
            ++replayed;
        }
    }
    if (replayed == 0) {
        std::fprintf(stderr, "%s: no input found\n", argv[0]);
        return 1;
    }
    std::printf("%zu inputs replayed\n", replayed);
    return 0;
}
