// The list's mark of a finding: the first category's letter, its kind's colour, none for no finding.
#include <gtest/gtest.h>

#include <set>

#include "findings/finding_mark.h"

namespace glyphery::findings {
namespace {

TEST(FindingMark, TheFirstCategoryGivesTheLetterAndItsKindTheColour) {
    EXPECT_FALSE(MarkFor({}).has_value());
    const auto rlo = MarkFor(CategorySet(FindingCategory::Bidi) | FindingCategory::NoMapping);
    ASSERT_TRUE(rlo.has_value());
    EXPECT_EQ(rlo->letter, u'B');  // bidi comes before no-mapping
    EXPECT_EQ(rlo->tone, MarkTone::Hidden);
    const auto nbsp = MarkFor(FindingCategory::Space);
    const auto ideograph = MarkFor(FindingCategory::NoMapping);
    ASSERT_TRUE(nbsp && ideograph);
    EXPECT_EQ(nbsp->letter, u'S');
    EXPECT_EQ(ideograph->letter, u'N');
    // Three kinds, three colours.
    EXPECT_NE(rlo->colour, nbsp->colour);
    EXPECT_NE(rlo->colour, ideograph->colour);
    EXPECT_NE(nbsp->colour, ideograph->colour);
}

TEST(FindingMark, EveryCategoryHasALetterOfItsOwn) {
    std::set<char16_t> letters;
    for (const FindingCategory category : kAllCategories) {
        const char16_t letter = MarkLetter(category);
        EXPECT_TRUE(letter >= u'A' && letter <= u'Z') << static_cast<int>(category);
        EXPECT_TRUE(letters.insert(letter).second) << static_cast<int>(category);
        EXPECT_EQ(MarkFor(category)->letter, letter);
    }
}

}  // namespace
}  // namespace glyphery::findings
