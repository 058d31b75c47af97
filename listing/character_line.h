// One line of the character list: the unit itself, a tab, " ASCII:[", its code, "]".
#pragma once

#include <string>

#include "listing/code_page.h"

namespace glyphery {

inline constexpr std::u16string_view kLineLabel = u" ASCII:[";
inline constexpr std::u16string_view kLineCloser = u"]";

// The list line for one code unit, exactly as it is listed, read and copied.
std::u16string FormatCharacterLine(char16_t unit, const CodePage& page);

// Appends the same line to `out`, for callers that build many lines into one buffer.
void AppendCharacterLine(std::u16string& out, char16_t unit, const CodePage& page);

}  // namespace glyphery
