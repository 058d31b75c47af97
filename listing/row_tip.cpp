// Builds a row's tooltip from the unit's code point and name and the row's shown line.
#include "listing/row_tip.h"

#include <cstdio>

#include "listing/row_look.h"
#include "unicode/character_names.h"

namespace glyphery {

std::u16string RowTip(std::u16string_view line) {
    if (line.empty()) return {};
    const char16_t unit = line[0];
    char code[8];
    std::snprintf(code, sizeof code, "U+%04X", unsigned{unit});
    std::string head = code;
    const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
    if (!surrogate) {
        const std::string name = unicode::DisplayName(unit);
        if (!name.empty()) head += " " + name;
    }
    std::u16string tip(head.begin(), head.end());  // names are ASCII
    tip.push_back(u'\n');
    tip += ShownLine(line);
    return tip;
}

}  // namespace glyphery
