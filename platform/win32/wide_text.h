// The program's UTF-16 text and the Windows API's wide strings: the same units, another type.
#pragma once

#include <string>
#include <string_view>

namespace glyphery::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");

inline std::wstring ToWide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

inline std::u16string FromWide(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

}  // namespace glyphery::win32
