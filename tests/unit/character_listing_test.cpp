// The listing takes in a new text by keeping what is the same at its start and copying the rest;
// the rows must always be those of the new text, whatever is kept, compared or vouched for.
#include <gtest/gtest.h>

#include <string>

#include "listing/character_listing.h"
#include "listing/table_code_page.h"

namespace glyphery {
namespace {

std::u16string Units(std::size_t count, char16_t first = u'a') {
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(first + i % 26));
    return text;
}

// Around the block size the comparison works in, and at both ends.
TEST(CommonPrefixLength, FindsTheFirstDifferenceWhereverItIs) {
    const std::u16string base = Units(10'000);
    for (std::size_t at : {0u, 1u, 2047u, 2048u, 2049u, 4095u, 4096u, 6000u, 9999u}) {
        std::u16string other = base;
        other[at] = u'#';
        EXPECT_EQ(CommonPrefixLength(base, other), at) << "difference at " << at;
        EXPECT_EQ(CommonPrefixLength(other, base), at) << "difference at " << at;
    }
    EXPECT_EQ(CommonPrefixLength(base, base), base.size());
    EXPECT_EQ(CommonPrefixLength(base, base.substr(0, 5000)), 5000u);
    EXPECT_EQ(CommonPrefixLength(u"", base), 0u);
    EXPECT_EQ(CommonPrefixLength(u"", u""), 0u);
}

struct ResetCase {
    const char* name;
    std::u16string before;
    std::u16string after;
    std::size_t vouched;  // what the caller says is unchanged
    std::size_t kept;     // what Update reports as kept
};

TEST(CharacterListingUpdate, ListsTheNewTextAndReportsWhatItKept) {
    const std::u16string text = Units(5000);
    const ResetCase cases[] = {
        {"typed at the end", text, text + u"!", text.size(), text.size()},
        {"typed at the end, nothing vouched", text, text + u"!", 0, text.size()},
        {"typed in the middle", text, text.substr(0, 2500) + u"!" + text.substr(2500), 2500, 2500},
        {"deleted at the end", text, text.substr(0, 4999), 4999, 4999},
        {"replaced at the start", text, u"!" + text.substr(1), 0, 0},
        {"emptied", text, u"", 0, 0},
        {"filled from empty", u"", text, 0, 0},
        {"vouched past both texts", u"abc", u"abcd", 1000, 3},
        {"the same text again", text, text, 0, text.size()},
    };
    const CodePage* page = FindTableCodePage(1252);
    ASSERT_NE(page, nullptr);
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterListing listing(*page);
        listing.Update(c.before);
        EXPECT_EQ(listing.Update(c.after, c.vouched), c.kept);
        EXPECT_EQ(listing.Text(), c.after);
        ASSERT_EQ(listing.RowCount(), c.after.size());
        if (!c.after.empty()) {
            EXPECT_EQ(listing.UnitAt(c.after.size() - 1), c.after.back());
        }
    }
}

TEST(CharacterListingUpdate, TakesInAViewOfItsOwnText) {
    const CodePage* page = FindTableCodePage(1252);
    ASSERT_NE(page, nullptr);
    CharacterListing listing(*page);
    listing.Update(u"abcdef");
    const std::u16string_view tail = std::u16string_view(listing.Text()).substr(2);
    listing.Update(tail);
    EXPECT_EQ(listing.Text(), u"cdef");
}

}  // namespace
}  // namespace glyphery
