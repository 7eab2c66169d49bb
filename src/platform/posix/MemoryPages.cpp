#include "platform/MemoryPages.h"

#ifdef __linux__
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#endif

void PrefaultMemory(void* data, size_t size)
{
#ifdef __linux__
    // MADV_POPULATE_WRITE (Linux 5.14); older systems refuse the advice, which changes nothing.
    constexpr int PopulateWrite = 23;
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (uintptr_t(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(data) + size) & ~(page - 1);
    // Only whole pages inside the block: those around it may belong to other allocations.
    if (end <= begin)
        return;
    unsigned char resident = 0;
    if (mincore(reinterpret_cast<void*>(begin), page, &resident) == 0 && (resident & 1) != 0)
        return;
    constexpr uintptr_t HugePage = uintptr_t(2) << 20;
    if (end - begin >= HugePage)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    madvise(reinterpret_cast<void*>(begin), end - begin, PopulateWrite);
#else
    (void)data;
    (void)size;
#endif
}
