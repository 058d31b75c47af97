// Lets go of the text the dynamic loader keeps after a failed dlopen, before the leak check.
#pragma once

#include <dlfcn.h>

namespace glyphery::testing_support {

// Qt probes optional libraries with dlopen, and a probe that fails leaves its error text
// (allocated by the loader and libc) held only from thread-local storage until the next
// dlerror call. The sanitizer test run does not scan thread-local storage (see lsan.supp), so
// that text would be reported as a leak at exit; reading the error twice frees it.
inline void ReleaseLoaderErrorText() {
    static_cast<void>(::dlerror());
    static_cast<void>(::dlerror());
}

}  // namespace glyphery::testing_support
