/*
 * XORs a buffer in place with the bytes of a fixed mask, lowest byte first, and passes a whole
 * file through that on its way to a new path.
 */
#include "editor/model/scramble.h"

#include "editor/model/text_file.h"

#include <system_error>

namespace plotwright::model {

void ScrambleBuffer(unsigned char* bytes, size_t n) {
    if (n <= 4)
        return;
    // For n = 9 this gives 2 words, so 8 bytes change and one stays.
    const size_t words = (n - 4 + 3) / 4;
    for (size_t w = 0; w < words; ++w)
        for (size_t b = 0; b < 4; ++b)
            bytes[w * 4 + b] ^= static_cast<unsigned char>(kScrambleMask >> (8 * b));
}

bool ScrambleFile(const std::filesystem::path& source, const std::filesystem::path& target) {
    std::optional<std::string> bytes = ReadWholeFile(source);
    if (!bytes)
        return false;
    ScrambleBuffer(reinterpret_cast<unsigned char*>(bytes->data()), bytes->size());
    if (!WriteWholeFile(target, bytes->data(), bytes->size()))
        return false;
    // The source goes only once the target is written; a failed removal does not change the
    // result.
    std::error_code ec;
    std::filesystem::remove(source, ec);
    return true;
}

} // namespace plotwright::model
