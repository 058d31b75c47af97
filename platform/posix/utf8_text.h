// UTF-16 program text <-> UTF-8 system text, for the Linux calls that take file names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glyphery::posix {

// Nothing for a lone surrogate, which has no UTF-8 form.
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);

// Nothing for bytes that are not well-formed UTF-8 (overlong forms and surrogates included).
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);

}  // namespace glyphery::posix
