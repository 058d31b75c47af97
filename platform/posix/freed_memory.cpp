// glibc's allocator keeps freed pages for later use; malloc_trim hands them back.
#include "platform/posix/freed_memory.h"

#include <malloc.h>

namespace glyphery::posix {

void ReturnFreedMemory() noexcept { static_cast<void>(::malloc_trim(0)); }

}  // namespace glyphery::posix
