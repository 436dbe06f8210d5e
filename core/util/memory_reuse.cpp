#include "core/util/memory_reuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ovira {

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Blocks up to this size come from the heap, where a freed one is reused, instead of being mapped and unmapped
    // one by one: above the largest reply the service sends for a graph.
    mallopt(M_MMAP_THRESHOLD, 128 << 20);
    // Free memory at the heap's top goes back to the system only above this, so what one load freed is there for
    // the next and an idle program still returns a surplus.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Two heaps for all threads rather than one per worker, handed out in turn: a large load freed on one worker is
    // then reused by a later load on another, instead of each worker keeping a load's worth of its own. Small
    // blocks come from each thread's own cache, so the threads seldom wait on each other.
    mallopt(M_ARENA_MAX, 2);
#endif
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace ovira
