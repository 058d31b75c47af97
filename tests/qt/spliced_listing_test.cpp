// Tests of the list's copy of the text with its last small change kept aside: after any mix of
// changes near and far, small and large, it reads, compares and writes in as a plain string does.
#include "platform/qt/spliced_listing.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "listing/table_code_page.h"
#include "tests/support/shown_text.h"

namespace glyphery::qt {
namespace {

TEST(SplicedListing, FollowsRandomChangesAsAPlainStringDoes) {
    const CodePage* page = FindTableCodePage(1252);
    ASSERT_NE(page, nullptr);
    SplicedListing listed(*page);
    std::u16string plain(40'000, u'.');
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char16_t>(u'a' + i % 26);
    listed.Assign(plain);
    std::mt19937 random(4242);
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(random); };
    std::size_t near = plain.size() / 2;  // typing stays near one place for a while
    for (int step = 0; step < 3000; ++step) {
        if (pick(40) == 0) near = pick(plain.size());
        const bool large = pick(100) == 0;
        const std::size_t first =
            std::min(plain.size(), pick(3) == 0 ? pick(plain.size()) : near + pick(4) - 2);
        const std::size_t removed = std::min(plain.size() - first, large ? pick(6000) : pick(3));
        std::u16string inserted(large ? pick(6000) : pick(3), u'X');
        for (char16_t& unit : inserted) unit = static_cast<char16_t>(u'A' + pick(25));
        listed.Replace(first, removed, inserted);
        plain.replace(first, removed, inserted);
        near = first + inserted.size();

        ASSERT_EQ(listed.Size(), plain.size()) << "step " << step;
        ASSERT_TRUE(listed.Equals(plain)) << "step " << step;
        for (std::size_t probe : {first, first + inserted.size(), plain.size() / 3}) {
            if (probe < plain.size()) {
                ASSERT_EQ(listed.UnitAt(probe), plain[probe]) << "step " << step;
            }
        }
        // A text that differs in one unit: both comparisons stop right there.
        if (!plain.empty()) {
            std::u16string other = plain;
            const std::size_t at = pick(other.size() - 1);
            other[at] = u'#';
            ASSERT_EQ(listed.CommonPrefixFrom(other, 0), at) << "step " << step;
            ASSERT_EQ(listed.CommonSuffix(other, other.size()), other.size() - at - 1) << "step " << step;
            ASSERT_EQ(listed.CommonSuffix(other, 5), std::min<std::size_t>(5, other.size() - at - 1));
        }
        if (step % 500 == 0) {
            ASSERT_EQ(listed.Listing().Text(), plain) << "step " << step;
        }
    }
    EXPECT_EQ(listed.Listing().Text(), plain);
    EXPECT_THROW(listed.Replace(plain.size() + 1, 0, u"x"), std::out_of_range);
    EXPECT_THROW(listed.Replace(0, plain.size() + 1, u"x"), std::out_of_range);
    EXPECT_TRUE(listed.Equals(plain));
}

}  // namespace
}  // namespace glyphery::qt
