// Stand-ins and short names from the Unicode Character Database, the row's layout in font units
// and the forms of a line for the tooltip and for carriers that cannot hold every unit.
#include "listing/row_look.h"

#include "listing/character_line.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "unicode/character_names.h"
#include "unicode/character_properties.h"
#include "unicode/utf16.h"

namespace glyphery {
namespace {

constexpr char16_t kDottedCircle = 0x25CC;
constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

using unicode::IsCombiningMark;
using unicode::IsSurrogate;

std::u16string Hex(char16_t unit) { return unicode::HexDigits(unit); }

// Noncharacter_Code_Point in the BMP: U+FDD0..U+FDEF and the last two code points of the plane.
bool IsNoncharacter(char16_t unit) {
    return (unit >= 0xFDD0 && unit <= 0xFDEF) || unit == 0xFFFE || unit == 0xFFFF;
}

int Pixels(double fontHeights, int fontHeight) {
    return std::max(1, static_cast<int>(std::lround(fontHeights * fontHeight)));
}

}  // namespace

std::u16string ShortName(char16_t unit) {
    if (!IsSurrogate(unit)) {
        const std::string_view abbreviation = unicode::CharacterAbbreviation(unit);
        if (!abbreviation.empty()) return std::u16string(abbreviation.begin(), abbreviation.end());
    }
    return Hex(unit);
}

StandIn StandInFor(char16_t unit) {
    // Each unit is listed alone, so each half of a pair is a lone surrogate in its row.
    if (IsSurrogate(unit)) return {StandIn::Kind::Hex, Hex(unit)};
    if (unicode::IsInvisible(unit) || IsNoncharacter(unit)) {
        return {StandIn::Kind::Tag, ShortName(unit)};
    }
    if (IsCombiningMark(unit)) return {StandIn::Kind::Mark, std::u16string{kDottedCircle, unit}};
    return {StandIn::Kind::Plain, std::u16string(1, unit)};
}

RowLook LookOfLine(std::u16string_view line) {
    if (line.empty()) return {{StandIn::Kind::Plain, {}}, {}};
    // The first field is the unit, then a tab.
    const std::size_t restStart =
        std::min<std::size_t>(line.size(), line.size() > 1 && line[1] == u'\t' ? 2 : 1);
    return {StandInFor(line[0]), line.substr(restStart)};
}

int RowPixels::FrameHeight(int tagFontHeight) const {
    return std::min(rowHeight - 2, tagFontHeight + Pixels(kRowLayout.tagFrameExtra, fontHeight));
}

RowPixels RowPixelsFor(int fontHeight) {
    fontHeight = std::max(1, fontHeight);
    return {fontHeight, Pixels(kRowLayout.margin, fontHeight), Pixels(kRowLayout.gap, fontHeight),
            Pixels(kRowLayout.tagPadding, fontHeight),
            std::max(fontHeight + 2, static_cast<int>(std::ceil(kRowLayout.rowHeight * fontHeight)))};
}

const std::vector<std::u16string>& TagSamples() {
    static const std::vector<std::u16string> kSamples = [] {
        std::set<std::u16string> names;
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            const auto unit = static_cast<char16_t>(c);
            if (!unicode::CharacterAbbreviation(c).empty() && StandInFor(unit).Framed()) {
                names.insert(ShortName(unit));
            }
        }
        // A hex name is at most four times its widest digit.
        for (char16_t digit : std::u16string_view(u"0123456789ABCDEF"))
            names.insert(std::u16string(4, digit));
        return std::vector<std::u16string>(names.begin(), names.end());
    }();
    return kSamples;
}

int FirstColumnWidth(int plainSampleWidth, int widestTagSampleWidth, const RowPixels& pixels) {
    return std::max(plainSampleWidth, widestTagSampleWidth + 2 * pixels.tagPadding);
}

std::u16string ShownLine(std::u16string_view line) {
    const RowLook look = LookOfLine(line);
    std::u16string shown;
    shown.reserve(look.standIn.text.size() + look.rest.size() + 2);
    shown.push_back(kLeftToRightIsolate);
    shown.append(look.standIn.text);
    shown.push_back(kPopDirectionalIsolate);
    shown.append(look.rest);
    return shown;
}

namespace {

// A framed stand-in in angle brackets: the abbreviation where the character has one ("<CR>"),
// else "U+" and its hex digits ("<U+2028>", "<U+D83D>", "<U+E0041>").
void AppendReadableName(std::u16string& out, char32_t c) {
    out.push_back(u'<');
    const std::string_view abbreviation =
        IsSurrogate(c) ? std::string_view() : unicode::CharacterAbbreviation(c);
    if (abbreviation.empty()) {
        out.append(unicode::CodePointName(c));
    } else {
        out.append(abbreviation.begin(), abbreviation.end());
    }
    out.push_back(u'>');
}

void AppendReadableStandIn(std::u16string& out, const StandIn& standIn, char16_t unit) {
    if (standIn.Framed()) {
        AppendReadableName(out, unit);
    } else {
        out.append(standIn.text);
    }
}

}  // namespace

std::u16string ReadableLine(std::u16string_view line) {
    const RowLook look = LookOfLine(line);
    std::u16string readable;
    readable.reserve(look.standIn.text.size() + look.rest.size() + 7);
    if (!line.empty()) AppendReadableStandIn(readable, look.standIn, line[0]);
    readable.push_back(u'\t');
    readable.append(look.rest);
    return readable;
}

void AppendReadableLine(std::u16string& out, char16_t unit, const CodePage& page) {
    AppendReadableStandIn(out, StandInFor(unit), unit);
    const std::size_t line = out.size();
    AppendCharacterLine(out, unit, page);
    out.erase(line, 1);  // the unit itself: the stand-in took its place
}

void AppendReadableCharacter(std::u16string& out, char32_t c) {
    if (c <= 0xFFFF) {
        const auto unit = static_cast<char16_t>(c);
        AppendReadableStandIn(out, StandInFor(unit), unit);
        return;
    }
    if (c > unicode::kLastCodePoint || unicode::IsInvisible(c) || (c & 0xFFFE) == 0xFFFE) {
        AppendReadableName(out, c);
        return;
    }
    if (IsCombiningMark(c)) out.push_back(kDottedCircle);
    unicode::AppendUtf16(out, c);
}

std::u16string LineFor(std::u16string_view line, TextCarrier carrier) {
    if (line.empty()) return {};
    const char16_t unit = line[0];
    const bool travels =
        carrier == TextCarrier::Utf16 || (unit != 0 && (carrier != TextCarrier::Utf8 || !IsSurrogate(unit)));
    if (travels) return std::u16string(line);
    std::u16string named = ShortName(unit);
    named.append(line.substr(1));
    return named;
}

}  // namespace glyphery
