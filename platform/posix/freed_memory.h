// Hands memory the program has freed back to the system, where the C library keeps it otherwise.
#pragma once

namespace glyphery::posix {

// After a large text was let go: the heap gives its free pages back (glibc keeps them).
void ReturnFreedMemory() noexcept;

}  // namespace glyphery::posix
