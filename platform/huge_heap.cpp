#include "platform/huge_heap.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
// Read with a plain read: this runs first thing in main, and the first C++
// file stream (or C stream) sets up the library's locale data, some hundred
// microseconds of the program's start that nothing else there needs.
bool StrictOvercommit() {
    const int setting = open("/proc/sys/vm/overcommit_memory", O_RDONLY | O_CLOEXEC);
    if (setting < 0)
        return false;
    char mode[4] = {};
    const ssize_t length = read(setting, mode, sizeof mode);
    close(setting);
    return length > 0 && mode[0] == '2';
}
#endif

} // namespace

void UseHugeHeapPages(std::size_t reserve) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    constexpr std::size_t kStep = 64 * 1024;   // below malloc's mmap threshold: from the heap
    constexpr int kDefaultTopPad = 128 * 1024; // glibc's
    // Under strict overcommit the reserve would be committed memory.
    if (reserve > static_cast<std::size_t>(INT_MAX) || StrictOvercommit() ||
        mallopt(M_TOP_PAD, static_cast<int>(reserve)) == 0)
        return;
    // Allocate until the heap grows: with the pad set it grows by the whole
    // reserve, which free() then keeps (the pad is kept when the top is trimmed).
    const auto* start = static_cast<const char*>(sbrk(0));
    std::array<void*, 64> blocks{};
    size_t taken = 0;
    while (taken < blocks.size() && static_cast<const char*>(sbrk(0)) == start)
        if (!(blocks[taken++] = std::malloc(kStep)))
            break;
    for (size_t i = 0; i < taken; ++i)
        std::free(blocks[i]);
    const auto* end = static_cast<const char*>(sbrk(0));
    // It grows by the reserve less what was free at its top.
    if (static_cast<std::size_t>(end - start) < reserve / 2) {
        // It could not: it grows in small steps again.
        mallopt(M_TOP_PAD, kDefaultTopPad);
        return;
    }
    const std::uintptr_t from =
        (reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(end) & ~(kHugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE); // advice: may be refused
#else
    (void)reserve;
#endif
}

} // namespace platform
