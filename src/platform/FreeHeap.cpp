/*
 * Calls glibc's malloc_trim with zero padding, and does nothing elsewhere.
 */
#include "platform/FreeHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vorstel::FreeHeap {

void giveBack() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

}  // namespace vorstel::FreeHeap
