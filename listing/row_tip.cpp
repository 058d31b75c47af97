// Builds a row's tooltip from the unit's code point and name and the row's shown line.
#include "listing/row_tip.h"

#include "listing/row_look.h"
#include "unicode/character_names.h"
#include "unicode/utf16.h"

namespace glyphery {

std::u16string RowTip(std::u16string_view line) {
    if (line.empty()) return {};
    const char16_t unit = line[0];
    std::u16string tip = unicode::CodePointName(unit);
    if (!unicode::IsSurrogate(unit)) {
        const std::string name = unicode::DisplayName(unit);
        if (!name.empty()) {
            tip.push_back(u' ');
            tip.append(name.begin(), name.end());  // names are ASCII
        }
    }
    tip.push_back(u'\n');
    tip += ShownLine(line);
    return tip;
}

}  // namespace glyphery
