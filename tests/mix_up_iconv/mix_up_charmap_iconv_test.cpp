// The six pages a mix-up can be read as that come from the C library's character maps (ISO-8859-1
// and -2, IBM437, IBM866, Mac Roman, KOI8-R), checked against glibc's iconv: every byte decoded,
// and every UTF-16 unit encoded, both ways where the page defines it.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cctype>
#include <optional>
#include <string>

#include "findings/mix_up_charmap_tables.h"
#include "findings/mix_up_pages.h"
#include "listing/table_code_page_data.h"
#include "unicode/utf16.h"

namespace glyphery::findings {
namespace {

// Checks hand-held tables against iconv in both directions, running each parameterised test once
// per entry of the page list. Each test opens one converter, feeds it a single byte or a single
// UTF-16 unit at a time, and compares the result with the table's answer. A refusal by iconv is a
// result too: the table must then give its own mark for "undefined". A last test ties the
// generated table list to the same page list, entry by entry.
struct CharmapPage {
    MixUpPage page;
    const char* iconvName;
};

constexpr CharmapPage kCharmapPages[] = {
    {MixUpPage::Iso8859Part1, "ISO-8859-1"}, {MixUpPage::Iso8859Part2, "ISO-8859-2"},
    {MixUpPage::Ibm437, "IBM437"},           {MixUpPage::Ibm866, "IBM866"},
    {MixUpPage::MacRoman, "MACINTOSH"},      {MixUpPage::Koi8R, "KOI8-R"},
};

// One iconv conversion descriptor, closed when it goes.
class Converter {
public:
    // A failed iconv_open yields -1 cast to iconv_t, so callers check Valid() before Convert, and
    // the destructor closes nothing in that case.
    Converter(const char* to, const char* from) : descriptor_(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid()) iconv_close(descriptor_);
    }
    // A copy would hold the same descriptor and close it a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Valid() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

    // The whole input converted, or nothing when iconv refuses any of it.
    std::optional<std::string> Convert(const std::string& input) {
        // One descriptor serves a whole loop of conversions, so state left by a refused input must
        // not reach the next.
        iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        // A single byte gets 20 bytes of room and a UTF-16 unit 24, ample for the 2 or 1 expected
        // back.
        std::string output(16 + input.size() * 4, '\0');
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char* out = output.data();
        std::size_t outLeft = output.size();
        if (iconv(descriptor_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
            return std::nullopt;
        }
        output.resize(output.size() - outLeft);
        return output;
    }

private:
    iconv_t descriptor_;
};

// Low byte first, without a byte order mark: U+0416 becomes 16 04.
std::string Utf16Le(char16_t unit) {
    return std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
}

std::string Hex(unsigned value) { return unicode::AsciiHexDigits(value); }

class CharmapAgainstIconv : public testing::TestWithParam<CharmapPage> {};

TEST_P(CharmapAgainstIconv, EveryByteDecodes) {
    const CharmapPage& charmap = GetParam();
    Converter toUtf16("UTF-16LE", charmap.iconvName);
    ASSERT_TRUE(toUtf16.Valid()) << charmap.iconvName;
    int defined = 0;
    for (int byte = 0; byte < 256; ++byte) {
        // The count-and-character constructor keeps byte 0 as a one-byte input.
        const std::string input(1, static_cast<char>(byte));
        const std::u16string ours = ReadAsPage(charmap.page, input);
        ASSERT_EQ(ours.size(), 1u);
        const std::optional<std::string> theirs = toUtf16.Convert(input);
        if (!theirs) {
            EXPECT_EQ(ours[0], u'\uFFFD') << "byte " << Hex(byte) << ": iconv has no unit for it";
            continue;
        }
        ++defined;
        ASSERT_EQ(theirs->size(), 2u) << "byte " << Hex(byte);
        EXPECT_EQ(Utf16Le(ours[0]), *theirs) << "byte " << Hex(byte) << ": ours U+" << Hex(ours[0]);
    }
    // The six maps define all 256 bytes.
    EXPECT_EQ(defined, 256);
}

TEST_P(CharmapAgainstIconv, EveryUnitEncodes) {
    const CharmapPage& charmap = GetParam();
    Converter fromUtf16(charmap.iconvName, "UTF-16LE");
    ASSERT_TRUE(fromUtf16.Valid()) << charmap.iconvName;
    const code_page_tables::CodePageTableData* table = MixUpPageTable(charmap.page);
    ASSERT_NE(table, nullptr);
    int mapped = 0;
    // The counter is wider than a unit because a char16_t would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const auto unit = static_cast<char16_t>(c);
        if (unicode::IsSurrogate(unit)) continue;
        // The high byte picks the row and the low byte the entry, so U+0416 is read from
        // encode[0x04][0x16].
        const int ours = table->encode[unit >> 8][unit & 0xFF];
        const std::optional<std::string> theirs = fromUtf16.Convert(Utf16Le(unit));
        if (!theirs) {
            // '?' stands for "no byte" in the table, but it is also the real encoding of U+003F,
            // so iconv must not refuse that one unit.
            EXPECT_TRUE(ours == '?' && unit != u'?')
                << "U+" << Hex(unit) << ": ours " << ours << ", iconv has none";
            continue;
        }
        ++mapped;
        ASSERT_EQ(theirs->size(), 1u) << "U+" << Hex(unit);
        EXPECT_EQ(ours, static_cast<unsigned char>((*theirs)[0])) << "U+" << Hex(unit);
    }
    EXPECT_EQ(mapped, 256);
}

INSTANTIATE_TEST_SUITE_P(Pages, CharmapAgainstIconv, testing::ValuesIn(kCharmapPages),
                         [](const testing::TestParamInfo<CharmapPage>& info) {
                             // Googletest accepts only letters, digits and underscores in a
                             // parameter name, so a hyphen, for instance, becomes an underscore.
                             std::string name(MixUpPageName(info.param.page));
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// The generated list holds exactly these six, by their maps' names.
TEST(CharmapTables, TheSixMaps) {
    // Entries are paired by index, so the generated list must keep the order of kCharmapPages. The
    // size is asserted first to keep the index inside both.
    const auto tables = charmap_tables::AllCharmapTables();
    ASSERT_EQ(tables.size(), std::size(kCharmapPages));
    for (std::size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(tables[i].name, kCharmapPages[i].iconvName);
        EXPECT_EQ(tables[i].data, MixUpPageTable(kCharmapPages[i].page));
    }
}

}  // namespace
}  // namespace glyphery::findings
