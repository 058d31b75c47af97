// Hex forms of unit and code point values.
#include "unicode/utf16.h"

namespace glyphery::unicode {

std::u16string HexDigits(char32_t value) {
    constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string digits;
    do {
        digits.insert(digits.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), u'0');
    return digits;
}

std::u16string CodePointName(char32_t c) { return u"U+" + HexDigits(c); }

}  // namespace glyphery::unicode
