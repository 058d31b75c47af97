// The list's mark of a finding: the category's letter and its kind's colour.
#include "findings/finding_mark.h"

#include <array>

namespace glyphery::findings {
namespace {

struct CategoryMark {
    char16_t letter;
    MarkTone tone;
};

// By category, in FindingCategory's order.
constexpr std::array<CategoryMark, kCategoryCount> kMarks = {{
    {u'M', MarkTone::Unusual},  // mix-up
    {u'B', MarkTone::Hidden},   // bidi
    {u'I', MarkTone::Hidden},   // invisible
    {u'C', MarkTone::Hidden},   // control
    {u'L', MarkTone::Unusual},  // line end
    {u'S', MarkTone::Unusual},  // space
    {u'U', MarkTone::Unusual},  // unassigned
    {u'H', MarkTone::Hidden},   // lone surrogate: half a character
    {u'N', MarkTone::Lost},     // no mapping
    {u'F', MarkTone::Lost},     // best fit
    {u'X', MarkTone::Lost},     // invalid input
}};

// Colours that stay apart for the common kinds of colour blindness and read on white and on the
// list's selection blue alike: vermilion, blue, orange.
constexpr MarkColour ColourOf(MarkTone tone) {
    switch (tone) {
        case MarkTone::Hidden:
            return {0xD5, 0x5E, 0x00};
        case MarkTone::Unusual:
            return {0x00, 0x72, 0xB2};
        case MarkTone::Lost:
            return {0xE6, 0x9F, 0x00};
    }
    return {0, 0, 0};
}

}  // namespace

char16_t MarkLetter(FindingCategory category) { return kMarks[static_cast<std::size_t>(category)].letter; }

std::optional<FindingMark> MarkFor(CategorySet categories) {
    for (const FindingCategory category : kAllCategories) {
        if (!categories.Has(category)) continue;
        const CategoryMark& mark = kMarks[static_cast<std::size_t>(category)];
        return FindingMark{mark.tone, mark.letter, ColourOf(mark.tone)};
    }
    return std::nullopt;
}

}  // namespace glyphery::findings
