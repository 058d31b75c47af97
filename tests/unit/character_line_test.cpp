// The exact shape of a list line, and the listing's rebuild from the text box on every change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <map>
#include <string>

#include "listing/character_line.h"
#include "listing/character_listing.h"
#include "listing/fill_character_list.h"
#include "listing/table_code_page.h"

namespace glyphery {
namespace {

// A code page whose codes a test chooses, to reach signs and widths the tables rarely give.
class ChosenCodes final : public CodePage {
public:
    explicit ChosenCodes(std::map<char16_t, std::int16_t> codes) : codes_(std::move(codes)) {}
    int Number() const override { return 0; }
    std::int16_t CodeOf(char16_t unit) const override {
        const auto found = codes_.find(unit);
        return found == codes_.end() ? kDefaultCharacterCode : found->second;
    }
    std::string Encode(std::u16string_view) const override { return {}; }
    std::u16string Decode(std::string_view) const override { return {}; }

private:
    std::map<char16_t, std::int16_t> codes_;
};

struct LineCase {
    char16_t unit;
    std::int16_t code;
    std::u16string expected;
};

TEST(FormatCharacterLine, FivePiecesWithRawFirstCharacter) {
    const LineCase cases[] = {
        {u'A', 65, u"A\t ASCII:[65]"},
        {u'0', 48, u"0\t ASCII:[48]"},
        {u' ', 32, u" \t ASCII:[32]"},
        {u'\t', 9, u"\t\t ASCII:[9]"},
        {u'\r', 13, u"\r\t ASCII:[13]"},
        {u'\n', 10, u"\n\t ASCII:[10]"},
        {u'\0', 0, std::u16string(1, u'\0') + u"\t ASCII:[0]"},
        {0x3042, -32096, u"\u3042\t ASCII:[-32096]"},
        {0x8868, -32768, u"\u8868\t ASCII:[-32768]"},
        {0x9AD8, 32767, u"\u9AD8\t ASCII:[32767]"},
        {0x00FF, 255, u"\u00FF\t ASCII:[255]"},
        {0xD800, 63, u"\xD800\t ASCII:[63]"},
    };
    std::map<char16_t, std::int16_t> codes;
    for (const LineCase& c : cases) codes[c.unit] = c.code;
    const ChosenCodes page(codes);
    for (const LineCase& c : cases) {
        EXPECT_EQ(FormatCharacterLine(c.unit, page), c.expected) << "unit " << int{c.unit};
        std::u16string appended = u"x";
        AppendCharacterLine(appended, c.unit, page);
        EXPECT_EQ(appended, u"x" + c.expected);
    }
}

class FakeTextBox final : public TextSource {
public:
    std::u16string text;
    mutable int reads = 0;
    std::u16string_view Text() const override {
        ++reads;
        return text;
    }
};

class RecordingList final : public CharacterList {
public:
    explicit RecordingList(const CodePage& page) : listing(page) {}
    void ShowCharacters(std::u16string_view text, std::size_t unchanged) override {
        listing.Update(text, unchanged);
    }
    std::u16string Row(std::size_t i) const { return listing.LineAt(i); }
    CharacterListing listing;
};

TEST(FillCharacterList, RebuildsFromTheCurrentTextEveryTime) {
    const CodePage* page = FindTableCodePage(1252);
    ASSERT_NE(page, nullptr);
    FakeTextBox text1;
    RecordingList list1(*page);

    text1.text = u"AB";
    FillCharacterList(text1, list1);
    ASSERT_EQ(list1.listing.RowCount(), 2u);
    EXPECT_EQ(list1.Row(0), u"A\t ASCII:[65]");
    EXPECT_EQ(list1.Row(1), u"B\t ASCII:[66]");

    text1.text = u"x\r\ny";  // a whole-text replacement leaves nothing of the earlier text
    FillCharacterList(text1, list1);
    ASSERT_EQ(list1.listing.RowCount(), 4u);
    EXPECT_EQ(list1.Row(1), u"\r\t ASCII:[13]");
    EXPECT_EQ(list1.Row(2), u"\n\t ASCII:[10]");

    text1.text.clear();
    FillCharacterList(text1, list1);
    EXPECT_EQ(list1.listing.RowCount(), 0u);
    EXPECT_EQ(text1.text, u"");  // the text box is left as it was
}

TEST(FillCharacterList, ListsTextsPastTheSixteenBitRange) {
    const CodePage* page = FindTableCodePage(1252);
    ASSERT_NE(page, nullptr);
    FakeTextBox text1;
    for (int i = 0; i < 40000; ++i) text1.text.push_back(static_cast<char16_t>(u'a' + i % 26));
    text1.text.back() = u'\u20AC';
    RecordingList list1(*page);
    FillCharacterList(text1, list1);
    ASSERT_EQ(list1.listing.RowCount(), 40000u);
    EXPECT_EQ(list1.Row(0), u"a\t ASCII:[97]");
    EXPECT_EQ(list1.Row(32766), u"g\t ASCII:[103]");  // 32766 % 26 == 6
    EXPECT_EQ(list1.Row(32767), u"h\t ASCII:[104]");
    EXPECT_EQ(list1.Row(39999), u"\u20AC\t ASCII:[128]");
}

// A text box that counts its edits from the last filling: the list may keep what it vouches for,
// and must be told when it has been filled, after the list holds the text, not before.
class CountingTextBox final : public TextSource {
public:
    explicit CountingTextBox(std::vector<std::string>& log) : log_(log) {}
    std::u16string text;
    std::size_t untouched = 0;  // units no edit has touched since the last Listed
    std::u16string_view Text() const override { return text; }
    std::size_t UnchangedPrefix() const override { return untouched; }
    void Listed() const override {
        log_.push_back("listed");
        listedAt = text.size();
    }
    mutable std::size_t listedAt = 0;

private:
    std::vector<std::string>& log_;
};

class LoggingList final : public CharacterList {
public:
    explicit LoggingList(std::vector<std::string>& log) : log_(log) {}
    void ShowCharacters(std::u16string_view text, std::size_t unchanged) override {
        log_.push_back("show " + std::to_string(text.size()) + " keeping " + std::to_string(unchanged));
    }

private:
    std::vector<std::string>& log_;
};

TEST(FillCharacterList, PassesTheVouchedPrefixOnAndThenTellsTheTextBox) {
    std::vector<std::string> log;
    CountingTextBox text1(log);
    LoggingList list1(log);
    text1.text = u"abcdef";
    text1.untouched = 4;
    FillCharacterList(text1, list1);
    EXPECT_EQ(log, (std::vector<std::string>{"show 6 keeping 4", "listed"}));
    EXPECT_EQ(text1.listedAt, 6u);
    EXPECT_EQ(text1.text, u"abcdef");  // the text itself is left as it was
}

}  // namespace
}  // namespace glyphery
