// The heap in huge pages: after UseHugeHeapPages, the small blocks malloc
// hands out lie in memory the kernel was asked to back with huge pages, and
// they work as any others.
#include "platform/huge_heap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The VmFlags of the mapping that holds `address`, from /proc/self/smaps.
std::string FlagsOfMappingAt(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0;
        std::uintptr_t to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

bool HostGivesHugePagesOnAdvice() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(setting, text);
    return text.find("[always]") != std::string::npos ||
           text.find("[madvise]") != std::string::npos;
}

TEST(HugeHeap, SmallBlocksComeFromMemoryAdvisedForHugePages) {
    platform::UseHugeHeapPages(std::size_t{64} << 20);
    // Many small blocks, as a mission's commands are; some lie in the grown part.
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 40000; ++i) {
        blocks.emplace_back(new char[368]);
        std::memset(blocks.back().get(), i & 0xff, 368);
    }
    for (int i = 0; i < 40000; i += 997)
        ASSERT_EQ(static_cast<unsigned char>(blocks[static_cast<size_t>(i)][367]), i & 0xff);
    if (!HostGivesHugePagesOnAdvice())
        GTEST_SKIP() << "this host gives no transparent huge pages";
    const std::string flags = FlagsOfMappingAt(blocks.back().get());
    if (flags.empty())
        GTEST_SKIP() << "no /proc/self/smaps here";
    if (std::getenv("ASAN_OPTIONS"))
        GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
}

} // namespace
