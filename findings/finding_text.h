// The words of findings, made once for the command line and the window: how a finding's
// character is named, what each category says about it, the row of the window's list of
// findings, and a summary's line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "findings/finding_category.h"
#include "findings/finding_scan.h"
#include "findings/mix_up.h"
#include "listing/code_page.h"

namespace glyphery::findings {

// The character as a finding names it: "U+202E RIGHT-TO-LEFT OVERRIDE", "U+0085 NEXT LINE"
// (a control by its alias), "U+E0041 TAG LATIN CAPITAL LETTER A", and the code point alone where
// it has no name ("U+D83D", "U+E000").
std::u16string CharacterLabel(char32_t c);

// What one category says about a scanned unit, after its label: "bidi control", "no mapping in
// code page 1252", "best fit in code page 1252: written as 61, U+0061 a" (what is written in its
// readable form, "<ESC>"), "unusual line end: a lone CR". Not for invalid input, whose message
// is about bytes the core does not see.
std::u16string FindingMessage(FindingCategory category, const ScannedUnit& unit, const CodePage& page);

// What a mix-up finding says: `mix-up: UTF-8 read as 1252: "NicolÃ¡s" was "Nicolás"`. The span
// is shown with the rest of the words it is in (out to a blank or a line end, at most
// kMixUpContextUnits units on each side, within `text`: the segment the mix-up was found in,
// whose first unit is unit `textStart` of the whole text), as it is and with the span undone.
// Both are in the readable form of a best fit's character (a control or an invisible one as
// "<NBSP>", "<U+0081>"); a plain space and a mark stay as they are, so the words read as words.
inline constexpr std::size_t kMixUpContextUnits = 32;
std::u16string MixUpMessage(std::u16string_view text, std::size_t textStart, const MixUp& mixUp);

// The row of the window's list of findings: "14:3  U+202E RIGHT-TO-LEFT OVERRIDE  bidi", the
// option names of its categories joined by ", ".
std::u16string FindingRow(const TextPosition& position, char32_t c, CategorySet categories);

// The row of a mix-up in the window's list of findings, from the place of its first unit and
// the words it stands in, found as MixUpMessage finds them: "Mix-up at line 3, column 7: UTF-8
// read as 1252: NicolÃ¡s → Nicolás". A character that cannot be seen, in the words or in what
// they were, is written readably ("<SHY>"), so that the row holds no control or line break.
std::u16string MixUpRow(const TextPosition& position, std::u16string_view text, std::size_t textStart,
                        const MixUp& mixUp);

// A summary's line for one category: "2 bidi controls (first at line 14, column 3)", and
// "1 bidi control (at line 14, column 3)".
std::u16string CategorySummary(FindingCategory category, std::size_t count, const TextPosition& first);

}  // namespace glyphery::findings
