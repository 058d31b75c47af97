// The pages a mix-up goes through: the encodings a text can be written in (UTF-8, CESU-8 and the
// 14 Windows ANSI code pages) and the pages its bytes can be read as (the 14 as Windows decodes
// them, ISO-8859-1 and -2, IBM437, IBM866, Mac Roman and KOI8-R), with their names as shown.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace glyphery::code_page_tables {
struct CodePageTableData;
}  // namespace glyphery::code_page_tables

namespace glyphery::findings {

enum class MixUpPage : std::uint8_t {
    Utf8,
    Cesu8,  // UTF-8 with each half of a surrogate pair written as three bytes of its own
    Cp874,
    Cp932,
    Cp936,
    Cp949,
    Cp950,
    Cp1250,
    Cp1251,
    Cp1252,
    Cp1253,
    Cp1254,
    Cp1255,
    Cp1256,
    Cp1257,
    Cp1258,
    Iso8859Part1,
    Iso8859Part2,
    Ibm437,
    Ibm866,
    MacRoman,
    Koi8R,
};
inline constexpr int kMixUpPageCount = 22;

// The page's name as a mix-up's chain shows it: "UTF-8", "CESU-8", "1252", "ISO-8859-1",
// "IBM437", "IBM866", "Mac Roman", "KOI8-R".
std::string_view MixUpPageName(MixUpPage page);

// The page with that name, or nothing.
std::optional<MixUpPage> FindMixUpPage(std::string_view name);

// The 16 pages a text can be written in (UTF-8, CESU-8, the 14 Windows pages) and the 20 its
// bytes can be read as (the 14, then the six others), each in the order above.
std::span<const MixUpPage> WrittenInPages();
std::span<const MixUpPage> ReadAsPages();
bool IsWrittenInPage(MixUpPage page);
bool IsReadAsPage(MixUpPage page);

// The text's bytes in a page it can be written in, or nothing where a character has no exact
// form there: no round trip in a Windows page (best fits are not taken), a lone surrogate in
// UTF-8 or CESU-8. Nothing too for a page that is not a written-in page.
std::optional<std::string> WriteInPage(MixUpPage page, std::u16string_view text);

// The bytes read as a read-as page: as Windows decodes them for its 14 pages (an undefined byte
// as Windows maps it, an undefined pair as the page's default character), by the map for the
// others. Empty for a page that is not a read-as page.
std::u16string ReadAsPage(MixUpPage page, std::string_view bytes);

// What a text becomes when it is written in one page and its bytes are read as another, or
// nothing when it cannot be written in the first.
std::optional<std::u16string> MixUpText(std::u16string_view text, MixUpPage writtenIn, MixUpPage readAs);

// The table of a single- or double-byte page, in the layout of listing/table_code_page_data.h;
// null for UTF-8 and CESU-8.
const code_page_tables::CodePageTableData* MixUpPageTable(MixUpPage page);

}  // namespace glyphery::findings
