// The mix-up finder's table of every UTF-16 unit, built from the Unicode properties and scripts
// and from the pages' own tables (which page has the unit, at which level).
#include "findings/mix_up_unit_classes.h"

#include <bitset>
#include <memory>
#include <vector>

#include "findings/mix_up_pages.h"
#include "listing/table_code_page_data.h"
#include "unicode/character_properties.h"
#include "unicode/character_scripts.h"

namespace glyphery::findings {
namespace {

using code_page_tables::CodePageTableData;
using unicode::GeneralCategory;

// The levels of the double-byte pages, by the code (lead * 256 + trail) of the character: the
// first level of each standard holds its symbols, kana and most common ideographs or syllables,
// the second its less common ideographs; the rest of the page is extensions.
enum class Level : std::uint8_t { None, First, Second, Extension };

bool Within(int code, int leadFirst, int leadLast, int trailFirst, int trailLast) {
    const int lead = code >> 8;
    const int trail = code & 0xFF;
    return lead >= leadFirst && lead <= leadLast && trail >= trailFirst && trail <= trailLast;
}

Level LevelIn(MixUpPage page, int code) {
    switch (page) {
        case MixUpPage::Cp932:  // Shift_JIS: rows 1-8 (symbols, kana, Greek, Cyrillic, box), JIS level 1,
                                // level 2
            if (code < 0x100) return Level::Extension;  // half-width katakana
            if (code >= 0x8140 && code <= 0x84BE) return Level::First;
            if (code >= 0x889F && code <= 0x9872) return Level::First;
            if (code >= 0x989F && code <= 0xEAA4) return Level::Second;
            return Level::Extension;
        case MixUpPage::Cp936:  // GB2312 within GBK: rows 1-9 (symbols, kana, Greek, Cyrillic, pinyin, box),
                                // level 1, level 2
            if (Within(code, 0xA1, 0xA9, 0xA1, 0xFE) || Within(code, 0xB0, 0xD7, 0xA1, 0xFE))
                return Level::First;
            if (Within(code, 0xD8, 0xF7, 0xA1, 0xFE)) return Level::Second;
            return Level::Extension;
        case MixUpPage::Cp949:  // KS X 1001 within UHC: rows 1-12 (symbols, jamo, kana, Greek, Cyrillic),
                                // 2350 syllables, hanja
            if (Within(code, 0xA1, 0xAC, 0xA1, 0xFE) || Within(code, 0xB0, 0xC8, 0xA1, 0xFE))
                return Level::First;
            if (Within(code, 0xCA, 0xFD, 0xA1, 0xFE)) return Level::Second;
            return Level::Extension;
        case MixUpPage::Cp950:  // Big5: symbols, level 1 (A440-C67E), level 2 (C940-F9D5)
            if ((code >= 0xA140 && code <= 0xA3FE) || (code >= 0xA440 && code <= 0xC67E)) return Level::First;
            if (code >= 0xC940 && code <= 0xF9D5) return Level::Second;
            return Level::Extension;
        default:
            return Level::None;
    }
}

bool IsDoubleBytePage(MixUpPage page) {
    return page == MixUpPage::Cp932 || page == MixUpPage::Cp936 || page == MixUpPage::Cp949 ||
           page == MixUpPage::Cp950;
}

bool IsWindowsPage(MixUpPage page) {
    return page != MixUpPage::Utf8 && page != MixUpPage::Cesu8 && page < MixUpPage::Iso8859Part1;
}

// Calls visit(unit, code) for every unit the page gives from bytes above 0x7F and writes back
// to the same bytes: code is the byte, or lead * 256 + trail. (An undefined byte or pair gives
// the page's default character, whose own bytes are others.)
template <typename Visit>
void ForEachHighUnit(const CodePageTableData& data, Visit visit) {
    const auto roundTrips = [&data](char16_t unit, int code) {
        return static_cast<std::uint16_t>(data.encode[unit >> 8][unit & 0xFF]) == code;
    };
    for (int byte = 0x80; byte < 0x100; ++byte) {
        if (data.trails != nullptr && data.trails[byte] != nullptr) {
            for (int trail = 0; trail < 0x100; ++trail) {
                const char16_t unit = data.trails[byte][trail];
                const int code = byte << 8 | trail;
                if (roundTrips(unit, code)) visit(unit, code);
            }
        } else {
            const char16_t unit = data.single[byte];
            if (roundTrips(unit, byte)) visit(unit, byte);
        }
    }
}

UnitKind KindOf(char32_t c, GeneralCategory category) {
    if (c < 0x80) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return UnitKind::AsciiLetter;
        if (c >= '0' && c <= '9') return UnitKind::AsciiDigit;
        if (c == ' ' || c == '\t') return UnitKind::AsciiSpace;
        if (c > 0x20 && c < 0x7F) return UnitKind::AsciiOther;
        return UnitKind::Junk;
    }
    switch (c) {
        case 0xFFFD:
            return UnitKind::Lost;
        case 0x2019:  // RIGHT SINGLE QUOTATION MARK, the apostrophe of l’homme
        case 0x00B7:  // MIDDLE DOT, of col·lecció
        case 0x0387:  // GREEK ANO TELEIA
        case 0x2027:  // HYPHENATION POINT
        case 0x05F3:  // HEBREW PUNCTUATION GERESH
        case 0x05F4:  // HEBREW PUNCTUATION GERSHAYIM
            return UnitKind::Joiner;
        case 0x00A1:  // INVERTED EXCLAMATION MARK
        case 0x00BF:  // INVERTED QUESTION MARK
            return UnitKind::Opening;
        case 0x201A:  // SINGLE LOW-9 QUOTATION MARK: quotation marks open or close by language
        case 0x201E:  // DOUBLE LOW-9 QUOTATION MARK
            return UnitKind::Closing;
        case 0x02C6:  // MODIFIER LETTER CIRCUMFLEX ACCENT: the accents 1250 and 1252 have on their own
        case 0x02C7:  // CARON
            return UnitKind::Symbol;
        case 0x00AA:  // FEMININE ORDINAL INDICATOR: after a number (1ª), not a letter of words
        case 0x00BA:  // MASCULINE ORDINAL INDICATOR
            return UnitKind::Number;
        default:
            break;
    }
    // The punctuation of Chinese, Japanese and Korean text, full-width and ideographic, stands
    // between letters and beside ASCII words without blanks, as ASCII punctuation does.
    if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF65)) {
        switch (category) {
            case GeneralCategory::Ps:
            case GeneralCategory::Pe:
            case GeneralCategory::Pi:
            case GeneralCategory::Pf:
            case GeneralCategory::Po:
            case GeneralCategory::Pd:
            case GeneralCategory::Pc:
            case GeneralCategory::Sm:
            case GeneralCategory::Sc:
            case GeneralCategory::Sk:
            case GeneralCategory::So:
            case GeneralCategory::Zs:
                return UnitKind::WidePunctuation;
            default:
                break;
        }
    }
    switch (category) {
        case GeneralCategory::Lu:
        case GeneralCategory::Lt:
            return UnitKind::Upper;
        case GeneralCategory::Ll:
            return UnitKind::Lower;
        case GeneralCategory::Lo:
        case GeneralCategory::Lm:
            return UnitKind::Letter;
        case GeneralCategory::Mn:
        case GeneralCategory::Mc:
        case GeneralCategory::Me:
            return UnitKind::Mark;
        case GeneralCategory::Nd:
        case GeneralCategory::Nl:
        case GeneralCategory::No:
            return UnitKind::Number;
        case GeneralCategory::Pc:
        case GeneralCategory::Pd:
            return UnitKind::Joiner;
        case GeneralCategory::Ps:
            return UnitKind::Opening;
        case GeneralCategory::Pi:  // quotation marks: « » “ ” ‘ ’ open in one language, close in another
        case GeneralCategory::Pe:
        case GeneralCategory::Pf:
        case GeneralCategory::Po:
            return UnitKind::Closing;
        case GeneralCategory::Sm:
        case GeneralCategory::Sc:
        case GeneralCategory::Sk:
        case GeneralCategory::So:
            return UnitKind::Symbol;
        case GeneralCategory::Zs:
            return UnitKind::Space;
        case GeneralCategory::Cf:
            return UnitKind::Format;
        default:
            return UnitKind::Junk;  // Cc, Cs, Co, Cn, Zl, Zp
    }
}

// The script numbers that make up one: the scripts of Chinese, Japanese and Korean text, which
// mix in one word; and the neutral ones, which go with any script.
struct ScriptGroups {
    unicode::ScriptId han = 0;
    std::bitset<256> eastAsian;
    std::bitset<256> neutral;
};

const ScriptGroups& TheScriptGroups() {
    static const ScriptGroups kGroups = [] {
        ScriptGroups built;
        for (const char* name : {"Han", "Hiragana", "Katakana", "Hangul"}) {
            if (const auto script = unicode::FindScript(name)) built.eastAsian.set(*script);
        }
        built.han = unicode::FindScript("Han").value_or(0);
        built.neutral.set(unicode::kUnknownScript);
        for (const char* name : {"Common", "Inherited"}) {
            if (const auto script = unicode::FindScript(name)) built.neutral.set(*script);
        }
        return built;
    }();
    return kGroups;
}

std::uint8_t GroupOf(char32_t c) {
    const ScriptGroups& groups = TheScriptGroups();
    const unicode::ScriptId script = unicode::ScriptOf(c);
    if (groups.neutral.test(script)) return 0;
    if (groups.eastAsian.test(script)) return groups.han;
    return script;
}

// Which scripts have a letter or mark in some page: a character of such a script that no page
// has is a rare one of its script.
struct Coverage {
    std::bitset<256> scripts;
};

struct Built {
    UnitTables tables;
    Coverage coverage;
};

// A unit in no page at all: a letter or mark of a script no page has (Devanagari, Ethiopic) is
// as common as its script's letters go, one of a script the pages have is not among its common
// ones, and a symbol (emoji, dingbats) is not rare but not common either.
Rarity RarityOf(UnitKind kind, std::uint8_t group, const Coverage& coverage) {
    const bool writing = IsLetterKind(kind) || kind == UnitKind::Mark;
    return writing && group != 0 && !coverage.scripts.test(group) ? 0 : 1;
}

std::unique_ptr<Built> Build() {
    auto built = std::make_unique<Built>();
    UnitTables& tables = built->tables;
    // Per unit: in a Windows single-byte page; the best level in a double-byte page; in another page.
    std::vector<std::uint8_t> inSingle(0x10000), inOther(0x10000);
    std::vector<Level> bestLevel(0x10000, Level::None);

    const auto readAs = ReadAsPages();
    for (std::size_t bit = 0; bit < readAs.size(); ++bit) {
        const MixUpPage page = readAs[bit];
        const CodePageTableData& data = *MixUpPageTable(page);
        const PageMask mask = PageMask{1} << bit;
        ForEachHighUnit(data, [&](char16_t unit, int code) {
            UnitPages& pages = tables.pages[unit];
            if ((tables.readAs[unit] & mask) == 0 && IsWindowsPage(page) && !IsDoubleBytePage(page)) {
                ++tables.pageCount[unit];
            }
            tables.readAs[unit] |= mask;
            const auto note = [&pages](unsigned byte, PageMask bit) {
                if (byte >= 0x80 && byte <= 0xBF) pages.continuation |= bit;
                if (byte >= 0xC2 && byte <= 0xDF) pages.lead2 |= bit;
                if (byte >= 0xE0 && byte <= 0xEF) pages.lead3 |= bit;
                if (byte >= 0xF0 && byte <= 0xF4) pages.lead4 |= bit;
            };
            if (code > 0xFF) {
                note(static_cast<unsigned>(code) >> 8, mask);
                note(static_cast<unsigned>(code) & 0xFF, mask << kSecondByteShift);
                pages.pair |= mask;
                if ((code & 0xFF) < 0x80) pages.pair |= mask << kSecondByteShift;
            } else {
                note(static_cast<unsigned>(code), mask);
            }
            if (IsDoubleBytePage(page)) {
                const Level level = LevelIn(page, code);
                if (bestLevel[unit] == Level::None || level < bestLevel[unit]) bestLevel[unit] = level;
            } else if (IsWindowsPage(page)) {
                inSingle[unit] = 1;
            } else {
                inOther[unit] = 1;
            }
        });
    }
    tables.readAs[0xFFFD] = ~PageMask{0} >> (32 - kReadAsPageCount);
    tables.latin = unicode::FindScript("Latin").value_or(0);
    tables.han = TheScriptGroups().han;

    for (char32_t c = 0; c < 0x10000; ++c) {
        const UnitKind kind = KindOf(c, unicode::GeneralCategoryOf(c));
        const std::uint8_t group = GroupOf(c);
        tables.classes[c] = UnitClass{kind, group, 0};
        if ((IsLetterKind(kind) || kind == UnitKind::Mark) && group != 0 &&
            (inSingle[c] || inOther[c] || bestLevel[c] != Level::None)) {
            built->coverage.scripts.set(group);
        }
    }
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        UnitClass& unitClass = tables.classes[c];
        if (inSingle[c] || bestLevel[c] == Level::First) {
            unitClass.rarity = 0;
        } else if (bestLevel[c] == Level::Second) {
            unitClass.rarity = 1;
        } else if (bestLevel[c] == Level::Extension || inOther[c]) {
            unitClass.rarity = 2;
        } else {
            unitClass.rarity = RarityOf(unitClass.kind, unitClass.script, built->coverage);
        }
    }
    return built;
}

const Built& TheBuilt() {
    static const std::unique_ptr<Built> kBuilt = Build();
    return *kBuilt;
}

}  // namespace

const UnitTables& TheUnitTables() { return TheBuilt().tables; }

PageMask DoubleBytePages() {
    static const PageMask kPages = [] {
        PageMask built = 0;
        const auto readAs = ReadAsPages();
        for (std::size_t bit = 0; bit < readAs.size(); ++bit) {
            if (IsDoubleBytePage(readAs[bit])) built |= PageMask{1} << bit;
        }
        return built;
    }();
    return kPages;
}

Rarity RarityInPage(MixUpPage page, int code) {
    switch (LevelIn(page, code)) {
        case Level::First:
            return 0;
        case Level::Second:
            return 1;
        default:
            return 2;
    }
}

UnitClass ClassOfCodePoint(char32_t c) {
    if (c < 0x10000) return TheUnitTables().classes[c];
    const UnitKind kind = KindOf(c, unicode::GeneralCategoryOf(c));
    const std::uint8_t group = GroupOf(c);
    return UnitClass{kind, group, RarityOf(kind, group, TheBuilt().coverage)};
}

}  // namespace glyphery::findings
