// The display breaks' layout: the cut rule for a run that is too long, and a stretch of raw text
// put into the document's form with its pieces.
#include "text/display_layout.h"

#include <algorithm>

#include "unicode/character_properties.h"
#include "unicode/utf16.h"

namespace glyphery {
namespace {

constexpr char16_t kZeroWidthNonJoiner = 0x200C;
constexpr char16_t kZeroWidthJoiner = 0x200D;

// A display break may stand after this unit and shows least there: a space or a punctuation
// mark after which text breaks anyway.
bool BreaksWellAfter(char16_t unit) noexcept {
    switch (unit) {
        case u' ':
        case u'\t':
        case u'\u3000':
        case u'\u200B':
        case u'-':
        case u',':
        case u';':
        case u'/':
        case u'|':
        case u'&':
        case u'}':
        case u']':
        case u')':
        case u'>':
            return true;
        default:
            return false;
    }
}

// False where a cut before unit `at` (0 < at < units.size()) would split what draws as one
// character: a surrogate pair, a joiner sequence, a base and the combining marks or variation
// selectors that follow it, in the BMP or above it.
bool CanCutBefore(std::u16string_view units, std::size_t at) {
    const char16_t before = units[at - 1];
    const char16_t after = units[at];
    if (unicode::IsHighSurrogate(before) || unicode::IsLowSurrogate(after)) return false;
    if (before == kZeroWidthJoiner || after == kZeroWidthJoiner || after == kZeroWidthNonJoiner) return false;
    return !unicode::IsCombiningMark(unicode::CharacterOfUnit(units, at).codePoint);
}

}  // namespace

DisplayBreakLimits UsableLimits(DisplayBreakLimits limits) noexcept {
    limits.longest = std::max<std::size_t>(limits.longest, 2);
    limits.piece = std::clamp<std::size_t>(limits.piece, 1, limits.longest);
    limits.merge = std::min(limits.merge, limits.longest);
    return limits;
}

std::size_t DisplayCutNear(std::u16string_view units, std::size_t ideal, std::size_t reach, std::size_t low,
                           std::size_t high) {
    // The cheap tests first: most places are no space or mark, and a long word has none.
    const auto fits = [&](std::size_t at) { return at > low && at < high && CanCutBefore(units, at); };
    const auto fitsWell = [&](std::size_t at) {
        return at > low && at < high && BreaksWellAfter(units[at - 1]) && CanCutBefore(units, at);
    };
    for (std::size_t step = 0; step <= reach; ++step) {
        if (ideal >= step && fitsWell(ideal - step)) return ideal - step;
        if (fitsWell(ideal + step)) return ideal + step;
    }
    for (std::size_t step = 0; step <= reach; ++step) {
        if (ideal >= step && fits(ideal - step)) return ideal - step;
        if (fits(ideal + step)) return ideal + step;
    }
    return ideal;  // nothing in reach: cut there, only the display is cut, never the text
}

DisplayLayout LayOutPieces(std::u16string_view content, const DocumentBreaks& rule,
                           const DisplayBreakLimits& limits) {
    DisplayLayout layout;
    layout.chars.reserve(content.size() + content.size() / limits.piece + 1);
    // How far a cut may move from an even split to find a better place.
    const std::size_t reach = std::min({std::size_t{64}, limits.longest - limits.piece, limits.piece / 2});
    const auto addRun = [&](std::size_t start, std::size_t end) {
        std::size_t from = start;
        while (end - from > limits.longest) {
            const std::size_t left = end - from;
            const std::size_t pieces = (left + limits.piece - 1) / limits.piece;
            const std::size_t cut = DisplayCutNear(content, from + left / pieces, reach, from, end);
            layout.chars.append(content.substr(from, cut - from));
            layout.breaks.push_back({layout.chars.size(), BreakIndex::Kind::Display});
            layout.chars.push_back(rule.paragraph);
            from = cut;
        }
        layout.chars.append(content.substr(from, end - from));
    };
    std::size_t run = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char16_t unit = content[i];
        if (!rule.IsBreak(unit)) continue;
        addRun(run, i);
        if (unit == u'\r' && i + 1 < content.size() && content[i + 1] == u'\n') {
            layout.breaks.push_back({layout.chars.size(), BreakIndex::Kind::CrLf});
            ++i;
        }
        layout.chars.push_back(rule.paragraph);
        run = i + 1;
    }
    addRun(run, content.size());
    return layout;
}

}  // namespace glyphery
