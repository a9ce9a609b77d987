#include "memoryreuse.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{

std::mutex users;
int count = 0;

} // namespace

MemoryReuse::MemoryReuse()
{
    std::lock_guard lock(users);
    if (count++ > 0)
        return;
#if defined(__GLIBC__)
    // The values glibc's own adjustment reaches once it has seen a block of 32 MiB freed. Set
    // once, they hold for the process (the adjustment stops); the end of each use gives back
    // what is free.
    static const bool set = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)set;
#endif
}

MemoryReuse::~MemoryReuse()
{
    std::lock_guard lock(users);
    if (--count > 0)
        return;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
