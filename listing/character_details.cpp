// Builds the Character Details text from the Unicode tables, the code pages and their verdicts.
#include "listing/character_details.h"

#include <optional>

#include "listing/code_page_catalog.h"
#include "listing/unit_verdict.h"
#include "listing/utf8_code_page.h"
#include "unicode/character_names.h"
#include "unicode/character_properties.h"
#include "unicode/utf16.h"

namespace glyphery {
namespace {

using unicode::IsHighSurrogate;

// Cuts each unit down to one char with no decoding, so it is only right for ASCII such as hex
// digits and code point names.
std::string Narrowed(const std::u16string& ascii) { return std::string(ascii.begin(), ascii.end()); }

std::string CodePoint(char32_t c) { return Narrowed(unicode::CodePointName(c)); }

// Puts a space between bytes but none at the ends; no bytes give an empty string. The cast keeps a
// byte like 0x82 from arriving as a negative number where char is signed.
std::string HexBytes(const std::string& bytes) {
    std::string out;
    for (const char byte : bytes) {
        if (!out.empty()) out.push_back(' ');
        out += unicode::AsciiHexDigits(static_cast<unsigned char>(byte), 2);
    }
    return out;
}

std::string HexBytes(const UnitBytes& bytes) { return HexBytes(bytes.AsString()); }

std::string Utf8Of(char32_t c) {
    std::string out;
    AppendUtf8(out, c);
    return out;
}

// The reverse of Narrowed, with the same limit: each char becomes one unit, so UTF-8 sequences
// would come out as separate wrong units.
std::u16string Widened(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// A character as a reader may see it in the text: itself, or its short description where it
// would draw nothing or disturb the line.
std::u16string Visible(char16_t unit) {
    // A surrogate on its own would make the output ill-formed UTF-16. The empty result tells
    // VerdictText to write the code point instead.
    if (unicode::IsInvisible(unit) || unicode::IsSurrogate(unit)) return {};
    return std::u16string(1, unit);
}

std::u16string VerdictText(const UnitVerdict& verdict) {
    switch (verdict.verdict) {
        case Verdict::Exact:
            return u"exact";
        case Verdict::ExactTooLong:
            return u"exact, too long for the code";
        case Verdict::NoMapping:
            return u"no mapping";
        case Verdict::BestFit: {
            // Shows the bytes that get written, then the character they stand for, which is not
            // the unit being judged.
            std::u16string text = u"best fit: " + Widened(HexBytes(verdict.written));
            const std::u16string shown = Visible(verdict.writtenStandsFor);
            if (!shown.empty())
                text += u" " + shown;
            else
                text += u" " + Widened(CodePoint(verdict.writtenStandsFor));
            return text;
        }
    }
    // Reached only by a value that no case handles.
    return {};
}

}  // namespace

std::u16string CharacterDetailsText(std::u16string_view text, std::size_t index, const CodePage& active) {
    if (index >= text.size()) return {};
    const char16_t unit = text[index];
    std::u16string out;
    const auto line = [&out](const std::string& ascii) { out += Widened(ascii) + u"\n"; };

    // The index counts from 0 but the place shown counts from 1: index 0 in a text of five units
    // reads "unit 1 of 5".
    line(CodePoint(unit) + ", unit " + std::to_string(index + 1) + " of " + std::to_string(text.size()));

    // The character the unit belongs to.
    std::optional<char32_t> character;
    // Either half of a pair yields the whole pair, with first at its high surrogate. For the units
    // 0041 D83D DE00 and index 2, first is 1 and size is 2, so the unit is reported as the low
    // surrogate of U+1F600.
    const unicode::CharacterAt at = unicode::CharacterOfUnit(text, index);
    if (at.size == 2) {
        character = at.codePoint;
        line("Code point: " + CodePoint(*character) + ", of which this unit is the " +
             (at.first == index ? "high" : "low") + " surrogate");
    } else if (unicode::IsSurrogate(unit)) {
        // character stays empty on this path alone, which selects the fixed lines for a lone
        // surrogate further down.
        line(std::string("Code point: none, a lone ") + (IsHighSurrogate(unit) ? "high" : "low") +
             " surrogate");
    } else {
        character = unit;
        line("Code point: " + CodePoint(unit));
    }

    // The property look-ups and the UTF-8 form take the whole code point, so half of a pair is
    // described by its pair's character.
    if (character) {
        const std::string name = unicode::DisplayName(*character);
        line("Name: " + (name.empty() ? std::string("(none)") : name));
        const unicode::GeneralCategory category = unicode::GeneralCategoryOf(*character);
        line("Category: " + std::string(unicode::CategoryCode(category)) + ", " +
             std::string(unicode::CategoryName(category)));
        std::string properties;
        const auto add = [&properties](const char* property) {
            properties += properties.empty() ? property : std::string(", ") + property;
        };
        if (unicode::IsInvisible(*character)) add("invisible");
        // Direction controls are themselves of category Cf, so the else keeps them from being
        // listed as format controls as well.
        if (unicode::IsBidiControl(*character))
            add("direction control");
        else if (category == unicode::GeneralCategory::Cf)
            add("format control");
        if (unicode::IsDefaultIgnorable(*character)) add("default-ignorable");
        if (!properties.empty()) line("Properties: " + properties);
        line("UTF-8: " + HexBytes(Utf8Of(*character)));
    } else {
        line("Name: (none)");
        line("Category: Cs, Surrogate");
        line("UTF-8: none, a lone surrogate has no UTF-8 form");
    }
    std::u16string units = unicode::HexDigits(unit);
    if (at.size == 2) {
        // Both units are shown whichever half was asked for; a size of 2 guarantees that the
        // second one exists.
        units = unicode::HexDigits(text[at.first]) + u" " + unicode::HexDigits(text[at.first + 1]);
    }
    line("UTF-16: " + Narrowed(units));

    // The active code page, then the unit's fate in every listed one.
    const ListedCodePage* listed = FindListedCodePage(active.Number());
    // A page outside the catalog is shown by its bare number, and then no line in the list below
    // gets the active mark.
    line("Active code page: " + (listed ? CodePageLabel(*listed) : std::to_string(active.Number())));
    line("In each code page (code, bytes, verdict):");
    for (const ListedCodePage& page : ListedCodePages()) {
        const bool isActive = page.number == active.Number();
        // The active page is judged through the object the caller passed, not the catalog's page
        // of the same number, so its line reflects the page really in use.
        const std::optional<UnitVerdict> verdict =
            isActive ? JudgeUnit(active, unit) : JudgeUnit(*page.page, unit);
        // A page that yields no verdict gets no line at all.
        if (!verdict) continue;
        // Where the code cannot hold the bytes, the bytes the system writes are what tells.
        const UnitBytes& bytes =
            verdict->verdict == Verdict::ExactTooLong ? verdict->written : verdict->codeBytes;
        // The code is printed as a signed decimal. For U+FF21 in 932 the bytes 82 60 make 33376,
        // which as a signed 16-bit value is -32160, so an active 932 reads "* 932 Japanese
        // (Shift-JIS): -32160, 82 60, exact (active)".
        out += Widened((isActive ? "* " : "  ") + CodePageLabel(page) + ": " + std::to_string(verdict->code) +
                       ", " + HexBytes(bytes) + ", ");
        // Appended directly to out because a best fit verdict can hold a non-ASCII character,
        // which the ASCII-only line helper could not carry.
        out += VerdictText(*verdict);
        if (isActive) out += u" (active)";
        out += u"\n";
    }
    return out;
}

}  // namespace glyphery
