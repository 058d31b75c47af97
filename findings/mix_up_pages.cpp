// The pages a mix-up goes through, over the Windows tables of listing/ and the tables generated
// from the C library's maps (findings/mix_up_charmap_tables.h), which share one layout.
#include "findings/mix_up_pages.h"

#include <algorithm>
#include <array>
#include <memory>

#include "findings/mix_up_charmap_tables.h"
#include "listing/table_code_page.h"
#include "listing/table_code_page_data.h"
#include "listing/utf8_code_page.h"
#include "unicode/utf16.h"

namespace glyphery::findings {
namespace {

using code_page_tables::CodePageTableData;

// Turns text into the bytes of one page and reads those bytes as another, which reproduces a
// mix-up. One fixed list gives each page its name and table number, and two shorter lists say
// which pages may stand on the writing side and which on the reading side. The tables and decoders
// are looked up once, on first use, and shared from then on through one constant object indexed by
// page. Writing is strict and gives nothing at the first character without an exact form, while
// reading is left to the page's decoder. The tables are also handed out, so that the undoing code
// works from the same data.
struct PageFacts {
    MixUpPage page;
    std::string_view name;
    int number;  // the Windows code page identifier of the table; 0 for UTF-8 and CESU-8
};

// Entries must stand in the order of the enum, because Facts indexes this array by the enum's
// value. A new page needs its entry at the same place here and a higher kMixUpPageCount.
constexpr std::array<PageFacts, kMixUpPageCount> kPages = {{
    {MixUpPage::Utf8, "UTF-8", 0},
    {MixUpPage::Cesu8, "CESU-8", 0},
    {MixUpPage::Cp874, "874", 874},
    {MixUpPage::Cp932, "932", 932},
    {MixUpPage::Cp936, "936", 936},
    {MixUpPage::Cp949, "949", 949},
    {MixUpPage::Cp950, "950", 950},
    {MixUpPage::Cp1250, "1250", 1250},
    {MixUpPage::Cp1251, "1251", 1251},
    {MixUpPage::Cp1252, "1252", 1252},
    {MixUpPage::Cp1253, "1253", 1253},
    {MixUpPage::Cp1254, "1254", 1254},
    {MixUpPage::Cp1255, "1255", 1255},
    {MixUpPage::Cp1256, "1256", 1256},
    {MixUpPage::Cp1257, "1257", 1257},
    {MixUpPage::Cp1258, "1258", 1258},
    {MixUpPage::Iso8859Part1, "ISO-8859-1", 28591},
    {MixUpPage::Iso8859Part2, "ISO-8859-2", 28592},
    {MixUpPage::Ibm437, "IBM437", 437},
    {MixUpPage::Ibm866, "IBM866", 866},
    {MixUpPage::MacRoman, "Mac Roman", 10000},
    {MixUpPage::Koi8R, "KOI8-R", 20866},
}};

constexpr std::array<MixUpPage, 16> kWrittenIn = {
    MixUpPage::Utf8,   MixUpPage::Cesu8,  MixUpPage::Cp874,  MixUpPage::Cp932,
    MixUpPage::Cp936,  MixUpPage::Cp949,  MixUpPage::Cp950,  MixUpPage::Cp1250,
    MixUpPage::Cp1251, MixUpPage::Cp1252, MixUpPage::Cp1253, MixUpPage::Cp1254,
    MixUpPage::Cp1255, MixUpPage::Cp1256, MixUpPage::Cp1257, MixUpPage::Cp1258,
};

// The order and the count matter outside too: ReadAsIndex gives a page's position in this list,
// and ReadAsTableAt keeps a parallel array of 20 tables.
constexpr std::array<MixUpPage, 20> kReadAs = {
    MixUpPage::Cp874,  MixUpPage::Cp932,  MixUpPage::Cp936,        MixUpPage::Cp949,
    MixUpPage::Cp950,  MixUpPage::Cp1250, MixUpPage::Cp1251,       MixUpPage::Cp1252,
    MixUpPage::Cp1253, MixUpPage::Cp1254, MixUpPage::Cp1255,       MixUpPage::Cp1256,
    MixUpPage::Cp1257, MixUpPage::Cp1258, MixUpPage::Iso8859Part1, MixUpPage::Iso8859Part2,
    MixUpPage::Ibm437, MixUpPage::Ibm866, MixUpPage::MacRoman,     MixUpPage::Koi8R,
};

const PageFacts& Facts(MixUpPage page) { return kPages[static_cast<std::size_t>(page)]; }

// The tables and a code page over each, by page; the Windows pages' own code page objects, and
// for the six others code pages made over their generated tables.
struct Pages {
    std::array<const CodePageTableData*, kMixUpPageCount> tables{};
    std::array<const CodePage*, kMixUpPageCount> codePages{};
    // Keeps alive the code pages made here; codePages holds plain pointers into it. The objects
    // are on the heap, so those pointers stay good when the struct is moved.
    std::array<std::unique_ptr<CodePage>, kMixUpPageCount> owned;
};

// Built on the first call, inside a static's initializer, so later calls only return the
// reference. A page whose number matches no table keeps null in both arrays, which is how UTF-8
// and CESU-8 end up.
const Pages& ThePages() {
    static const Pages kThePages = [] {
        Pages built;
        for (const PageFacts& facts : kPages) {
            const auto index = static_cast<std::size_t>(facts.page);
            for (const CodePageTableData* data : code_page_tables::AllCodePageTables()) {
                if (data->number == facts.number) {
                    built.tables[index] = data;
                    built.codePages[index] = FindTableCodePage(facts.number);
                }
            }
            for (const charmap_tables::CharmapTable& charmap : charmap_tables::AllCharmapTables()) {
                if (charmap.data->number == facts.number) {
                    built.tables[index] = charmap.data;
                    built.owned[index] = MakeTableCodePage(*charmap.data);
                    built.codePages[index] = built.owned[index].get();
                }
            }
        }
        return built;
    }();
    return kThePages;
}

// UTF-8, or CESU-8 when `halves` is set: a surrogate pair then gives each half's three bytes.
std::optional<std::string> WriteUtf8(std::u16string_view text, bool halves) {
    std::string bytes;
    // Three bytes a unit is the most either form needs: a pair takes four bytes in UTF-8 and six
    // in CESU-8, for two units.
    bytes.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (!unicode::IsSurrogate(unit)) {
            AppendUtf8(bytes, unit);
            continue;
        }
        if (!unicode::IsPairAt(text, i)) return std::nullopt;  // a lone surrogate
        // U+1F600 is the pair D83D DE00: CESU-8 gives ED A0 BD ED B8 80, UTF-8 gives F0 9F 98 80.
        if (halves) {
            AppendUtf8(bytes, unit);
            AppendUtf8(bytes, text[i + 1]);
        } else {
            AppendUtf8(bytes, unicode::JoinSurrogates(unit, text[i + 1]));
        }
        // The low half is already written; without this step the loop would meet it alone and
        // reject the text.
        ++i;
    }
    return bytes;
}

// A table page, strictly: every unit must have a code whose bytes map back to it ('?' itself
// is the one unit whose code is the default character and still exact).
std::optional<std::string> WriteTable(const CodePageTableData& data, std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * (data.doubleByte ? 2 : 1));
    for (const char16_t unit : text) {
        const int code = data.encode[unit >> 8][unit & 0xFF];
        // The table gives '?' for a unit without an exact code, so only a real question mark may
        // pass with it.
        if (code == '?' && unit != u'?') {
            return std::nullopt;
        }
        if (code >= 0 && code <= 0xFF) {
            bytes.push_back(static_cast<char>(code));
        } else {
            // A two-byte code can come out of the table negative: 0x82A0 held in 16 signed bits is
            // -32096. The cast restores the bits, and the bytes go out lead first, 82 then A0.
            const auto pair = static_cast<std::uint16_t>(code);
            bytes.push_back(static_cast<char>(pair >> 8));
            bytes.push_back(static_cast<char>(pair & 0xFF));
        }
    }
    return bytes;
}

}  // namespace

std::string_view MixUpPageName(MixUpPage page) { return Facts(page).name; }

// The name must match exactly, case included: "utf-8" finds nothing.
std::optional<MixUpPage> FindMixUpPage(std::string_view name) {
    for (const PageFacts& facts : kPages) {
        if (facts.name == name) {
            return facts.page;
        }
    }
    return std::nullopt;
}

std::span<const MixUpPage> WrittenInPages() { return kWrittenIn; }
std::span<const MixUpPage> ReadAsPages() { return kReadAs; }

bool IsWrittenInPage(MixUpPage page) {
    return std::find(kWrittenIn.begin(), kWrittenIn.end(), page) != kWrittenIn.end();
}

bool IsReadAsPage(MixUpPage page) { return std::find(kReadAs.begin(), kReadAs.end(), page) != kReadAs.end(); }

std::optional<std::string> WriteInPage(MixUpPage page, std::u16string_view text) {
    if (page == MixUpPage::Utf8 || page == MixUpPage::Cesu8) {
        return WriteUtf8(text, page == MixUpPage::Cesu8);
    }
    // Pages such as KOI8-R have a table as well, so a table alone does not make a page one to
    // write in. Past this check the page is one of the 14 Windows pages.
    if (!IsWrittenInPage(page)) {
        return std::nullopt;
    }
    return WriteTable(*ThePages().tables[static_cast<std::size_t>(page)], text);
}

std::u16string ReadAsPage(MixUpPage page, std::string_view bytes) {
    const CodePage* codePage = ThePages().codePages[static_cast<std::size_t>(page)];
    // UTF-8 and CESU-8 have no code page here and give an empty text, the same as a page given no
    // bytes.
    return codePage != nullptr ? codePage->Decode(bytes) : std::u16string();
}

// "é" written in UTF-8 is C3 A9, which read as 1252 becomes "Ã©". The reading page is checked
// first, so a page that cannot be read as gives nothing instead of an empty text.
std::optional<std::u16string> MixUpText(std::u16string_view text, MixUpPage writtenIn, MixUpPage readAs) {
    if (!IsReadAsPage(readAs)) {
        return std::nullopt;
    }
    const std::optional<std::string> bytes = WriteInPage(writtenIn, text);
    if (!bytes) {
        return std::nullopt;
    }
    return ReadAsPage(readAs, *bytes);
}

const CodePageTableData* MixUpPageTable(MixUpPage page) {
    return ThePages().tables[static_cast<std::size_t>(page)];
}

}  // namespace glyphery::findings
