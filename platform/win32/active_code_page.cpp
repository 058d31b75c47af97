// The active ANSI code page on Windows: the system's, or our UTF-8 rule where the system's is 65001.
#include "platform/active_code_page.h"

#include <windows.h>

#include "listing/utf8_code_page.h"
#include "platform/win32/system_code_page.h"

namespace glyphery::platform {

const CodePage& ActiveCodePage() {
    static const CodePage& page = []() -> const CodePage& {
        if (::GetACP() == CP_UTF8) {
            return Utf8CodePage();
        }
        static const win32::SystemCodePage kSystem;
        return kSystem;
    }();
    return page;
}

}  // namespace glyphery::platform
