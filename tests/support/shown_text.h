// A UTF-16 text made readable for test failure messages: printable ASCII as it is, every other
// unit as <XXXX>, cut after `limit` units.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "unicode/utf16.h"

namespace glyphery::testing_support {

inline std::string Shown(std::u16string_view text, std::size_t limit = std::u16string_view::npos) {
    std::string shown;
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const char16_t unit = text[i];
        if (unit >= 0x20 && unit < 0x7F) {
            shown.push_back(static_cast<char>(unit));
        } else {
            shown += "<" + unicode::AsciiHexDigits(unit) + ">";
        }
    }
    if (text.size() > limit) shown += "...";
    return shown;
}

}  // namespace glyphery::testing_support
