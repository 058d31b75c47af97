// Which ANSI code page Windows gives a locale, for systems that name locales as POSIX does.
#pragma once

#include <string_view>

namespace glyphery {

// The ANSI code page for a POSIX locale name such as "ja_JP.UTF-8", "sr_RS@latin" or "C":
// the one Windows assigns to that language and territory, 1252 for the rest and for C/POSIX.
int AnsiCodePageForLocale(std::string_view locale);

}  // namespace glyphery
