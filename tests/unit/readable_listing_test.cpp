// The whole listing as Copy All writes it: readable lines, the caller's line end between rows,
// its length counted before it is written.
#include <gtest/gtest.h>

#include <string>

#include "listing/readable_listing.h"
#include "listing/table_code_page.h"

namespace glyphery {
namespace {

// Each case builds a listing from a text, a code page and a line end, then compares it whole with
// the expected rows. A row stands for one UTF-16 unit, so CR LF inside the text gives two rows,
// while the line end passed in only joins rows.
struct ListingCase {
    const char* what;
    std::u16string text;
    int page;
    std::u16string lineEnd;
    std::u16string expected;
};

TEST(ReadableListing, WritesEveryRowReadablyWithTheLineEndBetweenRowsOnly) {
    const std::u16string mixed = u"A\r\n\u20AC" + std::u16string(1, char16_t{0xD83D});
    // Codes are signed 16-bit numbers: U+3042 is 0x82A0 in 932, 33440 unsigned, so its row shows
    // 33440 - 65536 = -32096.
    const ListingCase cases[] = {
        {"nothing", u"", 1252, u"\n", u""},
        {"one row, no line end after it", u"A", 1252, u"\r\n", u"A\t ASCII:[65]"},
        {"controls by name, the euro in 1252, a lone surrogate", mixed, 1252, u"\n",
         u"A\t ASCII:[65]\n<CR>\t ASCII:[13]\n<LF>\t ASCII:[10]\n\u20AC\t ASCII:[128]\n<U+D83D>\t "
         u"ASCII:[63]"},
        {"the same with CR LF between rows", mixed, 1252, u"\r\n",
         u"A\t ASCII:[65]\r\n<CR>\t ASCII:[13]\r\n<LF>\t ASCII:[10]\r\n\u20AC\t ASCII:[128]\r\n"
         u"<U+D83D>\t ASCII:[63]"},
        {"a unit that comes again keeps its code; 932 has no euro", u"\u3042\u20AC\u3042", 932, u"\n",
         u"\u3042\t ASCII:[-32096]\n\u20AC\t ASCII:[63]\n\u3042\t ASCII:[-32096]"},
    };
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CodePage* page = FindTableCodePage(c.page);
        ASSERT_NE(page, nullptr);
        ReadableListing listing(c.text, *page, c.lineEnd);
        // Length() is asked first and counts UTF-16 units: "A\t ASCII:[65]" alone gives 13.
        EXPECT_EQ(listing.Length(), c.expected.size());
        EXPECT_TRUE(listing.Text() == c.expected);
    }
}

}  // namespace
}  // namespace glyphery
