// The active ANSI code page on Linux: the one Windows would give the locale that governs
// LC_CTYPE, taken from our own tables.
#include "platform/active_code_page.h"

#include <cstdio>
#include <cstdlib>

#include "listing/locale_code_page.h"
#include "listing/table_code_page.h"
#include "platform/posix/locale_environment.h"

namespace glyphery::platform {

std::string_view CtypeLocaleName(const char* lcAll, const char* lcCtype, const char* lang) {
    for (const char* name : {lcAll, lcCtype, lang}) {
        if (name != nullptr && *name != '\0') {
            return name;
        }
    }
    return {};
}

int ActiveCodePageNumberFromEnvironment(const char* lcAll, const char* lcCtype, const char* lang) {
    return AnsiCodePageForLocale(CtypeLocaleName(lcAll, lcCtype, lang));
}

const CodePage& ActiveCodePage() {
    static const CodePage& page = []() -> const CodePage& {
        const int number = ActiveCodePageNumberFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                                               std::getenv("LANG"));
        const CodePage* found = FindTableCodePage(number);
        if (found == nullptr) {
            found = FindTableCodePage(1252);
        }
        if (found == nullptr) {  // the build always generates 1252; a broken build stops here
            std::fputs("glyphery: no table for code page 1252\n", stderr);
            std::abort();
        }
        return *found;
    }();
    return page;
}

}  // namespace glyphery::platform
