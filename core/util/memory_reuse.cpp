/*
 * Releases the spare containers before trimming, so that their storage can go back too.
 */
#include "core/util/memory_reuse.h"

#include "core/util/spare_storage.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ovira {

void returnFreedMemory()
{
    spare::releaseAll();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace ovira
