// Hex forms of unit and code point values.
#include "unicode/utf16.h"

namespace glyphery::unicode {
namespace {

template <class Char>
std::basic_string<Char> DigitsOf(char32_t value, int minDigits) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    // Eight digits are enough for any 32-bit value at four bits each.
    Char digits[8];
    int size = 0;
    // Digits come out lowest first and are reversed below: 0xE9 stores '9', 'E', then gets two
    // zeros in front for "00E9". The body runs at least once, so 0 still gives a digit.
    do {
        digits[size++] = static_cast<Char>(kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    std::basic_string<Char> out;
    // Without the check, a value longer than `minDigits` would make the difference negative and
    // the cast a huge count.
    if (size < minDigits) out.assign(static_cast<std::size_t>(minDigits - size), static_cast<Char>('0'));
    while (size > 0) out.push_back(digits[--size]);
    return out;
}

}  // namespace

std::u16string HexDigits(char32_t value, int minDigits) { return DigitsOf<char16_t>(value, minDigits); }

std::string AsciiHexDigits(char32_t value, int minDigits) { return DigitsOf<char>(value, minDigits); }

std::u16string CodePointName(char32_t c) { return u"U+" + HexDigits(c); }

}  // namespace glyphery::unicode
