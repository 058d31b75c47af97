// The ANSI code page 65001 (UTF-8), which a Windows system can choose: bytes as UTF-8, and a
// code for every unit whose UTF-8 form fits the signed 16-bit code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "listing/code_page.h"

namespace glyphery {

inline constexpr int kUtf8CodePageNumber = 65001;

// The code of one unit when the active code page is UTF-8, read the way a double-byte code
// page's pair is read: a unit of one UTF-8 byte (U+0000..U+007F) has that byte; a unit of two
// bytes (U+0080..U+07FF) has lead * 256 + trail as a signed 16-bit value (U+00E9 is C3 A9,
// -15447); a unit of three bytes (U+0800 and up) and a lone surrogate do not fit and are '?' (63).
std::int16_t Utf8CodeOf(char16_t unit);

// The code page itself: Encode writes UTF-8 (a lone surrogate becomes '?'); Decode reads it,
// an ill-formed sequence becoming U+FFFD, as the system's conversion does.
const CodePage& Utf8CodePage();

// The same conversions, strict, for text that must come back exactly (the Linux calls that
// take file names): nothing for a lone surrogate, which has no UTF-8 form ...
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);

// Appends the UTF-8 form of one code point (U+0000..U+10FFFF; a surrogate's value gives the
// three bytes generalised UTF-8 would write for it).
void AppendUtf8(std::string& out, char32_t c);

// ... and nothing for bytes that are not well-formed UTF-8 (overlong forms, surrogates, forms
// beyond U+10FFFF and cut-short sequences included).
std::optional<std::u16string> Utf8ToUtf16(std::string_view bytes);

}  // namespace glyphery
