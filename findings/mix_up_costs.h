// How unlike written text a word looks, as a cost from the Unicode properties of its units:
// rare characters, symbols and punctuation between letters, letters of two scripts side by side,
// a capital after a small letter, long runs of accented Latin letters, controls. The mix-up
// finder compares a word's cost before and after a repair. Internal to findings/mix_up_*.
#pragma once

#include <string_view>

namespace glyphery::findings {

struct MixUpCosts {
    int rarity[3] = {0, 1, 3};      // by a unit's rarity (findings/mix_up_unit_classes.h)
    int junk = 20;                  // a control, unassigned or private use unit
    int format = 1;                 // a format character: soft hyphen, zero-width and direction marks
    int lost = 3;                   // U+FFFD
    int scriptChange = 6;           // two letters above ASCII of different scripts side by side
    int scriptChangeAscii = 3;      // a letter above ASCII of another script than Latin beside an ASCII one
    int scriptChangeEastAsian = 1;  // ... where one is Chinese, Japanese or Korean
    int secondScript = 4;           // each script of a word's letters above ASCII after the first (not
                                    // counting Chinese, Japanese and Korean beside another)
    int capitalAfterSmall = 2;      // a capital letter right after a small one
    int betweenLetters = 5;         // punctuation or symbols (not apostrophes, hyphens) between two letters
    int numberBetweenLetters = 2;   // ... where it is only numbers (superscripts, ordinal indicators)
    int symbolAtEdge = 1;           // a symbol, or opening punctuation, at a word's end next to a letter
    int spaceAtEdge = 2;            // a space above ASCII (the no-break space) next to a blank or a line end
    int punctuationRun = 1;  // each unit after the first of a run of punctuation and symbols above ASCII
    int strayMark = 5;       // a combining mark on no letter
    int allAccented = 2;     // letters in a row, two or more, all Latin above ASCII
    int accentedRun = 2;     // each accented Latin letter after the second in a row
};

inline constexpr MixUpCosts kMixUpCosts{};

// The cost of a word (units between blanks, which it does not hold). A printf directive (%s,
// %1$d, %-10lu) and a backslash with a letter (\n) count as punctuation, not as letters. Stops
// counting once the cost passes `limit` and returns what it has then.
// When `rare` is given, it is told the part of the cost owed to characters of rarity 1.
int WordCost(std::u16string_view word, int limit = 1 << 30, int* rare = nullptr);

}  // namespace glyphery::findings
