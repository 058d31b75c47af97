// Builds list lines without any locale-dependent formatting.
#include "listing/character_line.h"

namespace glyphery {

void AppendCharacterLine(std::u16string& out, char16_t unit, const CodePage& page) {
    const int code = AnsiCodeOf(unit, page);
    out.push_back(unit);
    out.push_back(u'\t');
    out.append(kLineLabel);
    // Decimal digits, a minus sign in front when negative; int holds -32768 without overflow.
    unsigned magnitude = code < 0 ? static_cast<unsigned>(-code) : static_cast<unsigned>(code);
    char16_t digits[8];
    int count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (code < 0) out.push_back(u'-');
    while (count > 0) out.push_back(digits[--count]);
    out.append(kLineCloser);
}

std::u16string FormatCharacterLine(char16_t unit, const CodePage& page) {
    std::u16string line;
    line.reserve(16);
    AppendCharacterLine(line, unit, page);
    return line;
}

}  // namespace glyphery
