#pragma once
// The heap in huge pages. A large mission is tens of thousands of small
// blocks: faulting their memory in 4 KiB pages costs a fifth of opening and
// exporting it. This pads the heap's growth by a large step, grows it once
// and asks the kernel for transparent huge pages on the grown part
// (madvise), as glibc's malloc does with its glibc.malloc.hugetlb=1 tunable.
// Where the kernel gives no huge pages, or this is not glibc, nothing changes.

#include <cstddef>

namespace platform {

// The heap's next `reserve` bytes come in huge pages where the host allows.
// Called once, early: what was allocated before stays as it is. Memory past
// the reserve comes as before.
void UseHugeHeapPages(std::size_t reserve);

} // namespace platform
