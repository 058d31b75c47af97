// How the POSIX build finds the active code page in the environment; exposed for the tests.
#pragma once

#include <string_view>

namespace glyphery::platform {

// The locale name that governs LC_CTYPE, resolved as POSIX does: the first of LC_ALL, LC_CTYPE
// and LANG that is set (not null) and not empty; "" (the C locale) when none is.
std::string_view CtypeLocaleName(const char* lcAll, const char* lcCtype, const char* lang);

// The ANSI code page number for that locale name (see AnsiCodePageForLocale).
int ActiveCodePageNumberFromEnvironment(const char* lcAll, const char* lcCtype, const char* lang);

}  // namespace glyphery::platform
