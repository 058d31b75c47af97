// How one UTF-16 unit fares in a code page: the code the list shows, the bytes the system writes
// for it when best fit is allowed, and whether those bytes are the unit, a stand-in or nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "listing/code_page.h"

namespace glyphery {

enum class Verdict {
    // The bytes map back to this unit, and they are the list's code.
    Exact,
    // UTF-8 only: the unit's three UTF-8 bytes map back to it, but they do not fit the list's
    // 16-bit code, which shows 63 (U+0800 to U+FFFF, surrogates aside).
    ExactTooLong,
    // No round trip, but with best fit allowed (WideCharToMultiByte without
    // WC_NO_BEST_FIT_CHARS) the system writes the bytes of another character: the list shows 63.
    BestFit,
    // No round trip and nothing substituted: the list shows 63 and the system writes its default
    // character ('?'; U+FFFD's bytes in UTF-8, where a lone surrogate is the only such unit) and
    // says so. So too where the mapping file names '?' itself for the unit (U+FF1F, and U+00BF
    // in 932 and 950): the system cannot tell that from no mapping.
    NoMapping,
};

// "exact", "exact, too long for the code", "best fit", "no mapping".
std::string_view VerdictName(Verdict verdict);

// One to three bytes, in the order they are written.
struct UnitBytes {
    std::uint8_t size = 0;
    std::array<std::uint8_t, 3> value{};

    std::string AsString() const { return std::string(value.begin(), value.begin() + size); }
    friend bool operator==(const UnitBytes&, const UnitBytes&) = default;
};

struct UnitVerdict {
    Verdict verdict;
    // The code the list shows (CodePage::CodeOf), and its bytes: the byte, or lead and trail,
    // of an exact unit; 0x3F ('?') wherever the code is 63.
    std::int16_t code;
    UnitBytes codeBytes;
    // What WideCharToMultiByte writes for the unit on its own with best fit allowed: the code's
    // bytes (Exact), the UTF-8 form (ExactTooLong), the substituted bytes (BestFit), the default
    // character (NoMapping).
    UnitBytes written;
    // The character `written` decodes back to in the same code page: the unit itself when
    // exact, the substituted character for a best fit ("a" for U+0101 in 1252), the default
    // character for no mapping ('?', or U+FFFD in UTF-8).
    char16_t writtenStandsFor;
};

// The verdict for one unit in a code page: a table code page, the UTF-8 code page, or the
// system's own code page on Windows (whose codes and decoding then come from the system, and
// only the best fits from our tables). nullopt for a page whose number is neither one of the 14
// table code pages nor 65001: its best fits are not known. A surrogate on its own, even one
// half of a pair, has no mapping: the list gives every unit a line of its own.
std::optional<UnitVerdict> JudgeUnit(const CodePage& page, char16_t unit);

// The same, in the listed code page with this number (code_page_catalog.h), from our own tables
// on every system; nullopt where the number is not listed. This one links every table code page.
std::optional<UnitVerdict> JudgeUnit(int codePageNumber, char16_t unit);

}  // namespace glyphery
