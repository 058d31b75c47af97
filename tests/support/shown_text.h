// A UTF-16 text made readable for test failure messages: printable ASCII as it is, every other
// unit as <XXXX>, cut after `limit` units.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace glyphery::testing_support {

inline std::string Shown(std::u16string_view text, std::size_t limit = std::u16string_view::npos) {
    std::string shown;
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const char16_t unit = text[i];
        if (unit >= 0x20 && unit < 0x7F) {
            shown.push_back(static_cast<char>(unit));
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "<%04X>", static_cast<unsigned>(unit));
            shown += code;
        }
    }
    if (text.size() > limit) shown += "...";
    return shown;
}

}  // namespace glyphery::testing_support
