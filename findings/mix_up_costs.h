// How unlike written text a word looks, as a cost from the Unicode properties of its units:
// rare characters, symbols and punctuation between letters, letters of two scripts side by side,
// a capital after a small letter, long runs of accented Latin letters, controls. The mix-up
// finder compares a word's cost before and after a repair. Internal to findings/mix_up_*.
#pragma once

#include <cstdint>
#include <string_view>

#include "findings/mix_up_unit_classes.h"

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

// What a word costs at a glance, counted a unit at a time, where it is simple enough: its letters
// above ASCII all of one script and common (rarity 0), no letter of another script right beside
// one (but for Chinese, Japanese and Korean, which cost scriptChangeEastAsian there), no capital
// right after a small letter, no accented Latin letter right after another, a mark only right after
// a letter, closing punctuation only once in a row and not between letters, and otherwise only
// ASCII punctuation and digits, the punctuation of Chinese, Japanese and Korean, joiners and the
// zero-width space, which cost nothing. Most words of most texts are such; the others take
// WordCost's full count, which gives the same for these.
class GlanceCount {
public:
    explicit GlanceCount(const UnitTables& tables) : tables_(tables) {}

    // Counts the next unit of the word; false once the word takes the full count.
    bool Add(char16_t unit, const UnitClass& unitClass);
    int Cost() const { return cost_; }

private:
    const UnitTables& tables_;
    int cost_ = 0;
    std::uint8_t script_ = 0;      // the script of the letters above ASCII
    std::uint8_t lastScript_ = 0;  // the script of the letter just before, while afterLetter_
    bool afterLetter_ = false;
    bool lastLower_ = false;
    bool lastAccented_ = false;  // the letter just before (marks on it aside) is an accented Latin one
    bool letterBefore_ = false;  // a letter since the last ASCII punctuation or digit
    bool closing_ = false;       // closing punctuation since the last letter
};

inline bool GlanceCount::Add(char16_t unit, const UnitClass& unitClass) {
    switch (unitClass.kind) {
        case UnitKind::AsciiDigit:
        case UnitKind::AsciiOther:
        case UnitKind::WidePunctuation:
        case UnitKind::Format:
            if (unit == u'%' || unit == u'\\' || unitClass.rarity != 0) return false;
            if (unitClass.kind == UnitKind::Format && unit != 0x200B) return false;
            afterLetter_ = lastAccented_ = letterBefore_ = closing_ = false;
            return true;
        case UnitKind::AsciiLetter:
        case UnitKind::Upper:
        case UnitKind::Lower:
        case UnitKind::Letter: {
            const bool ascii = unitClass.kind == UnitKind::AsciiLetter;
            if (!ascii) {
                if (unitClass.rarity != 0 || unitClass.script == 0) return false;
                if (script_ != 0 && unitClass.script != script_) return false;
                script_ = unitClass.script;
            }
            const std::uint8_t letterScript = ascii ? tables_.latin : unitClass.script;
            const bool upper = ascii ? unit <= u'Z' : unitClass.kind == UnitKind::Upper;
            const bool accented = !ascii && unitClass.script == tables_.latin;
            if (closing_ && letterBefore_) return false;
            if (afterLetter_ && lastLower_ && upper) return false;
            if (accented && lastAccented_) return false;
            if (afterLetter_ && lastScript_ != letterScript) {
                if (lastScript_ != tables_.han && letterScript != tables_.han) return false;
                cost_ += kMixUpCosts.scriptChangeEastAsian;
            }
            afterLetter_ = letterBefore_ = true;
            closing_ = false;
            lastAccented_ = accented;
            lastScript_ = letterScript;
            lastLower_ = ascii ? unit >= u'a' : unitClass.kind == UnitKind::Lower;
            return true;
        }
        case UnitKind::Mark:
            return afterLetter_ && unitClass.rarity == 0 &&
                   (unitClass.script == 0 || unitClass.script == lastScript_);
        case UnitKind::Joiner:
            if (unitClass.rarity != 0) return false;
            afterLetter_ = lastAccented_ = false;
            return true;
        case UnitKind::Closing:
            if (unitClass.rarity != 0 || closing_) return false;
            closing_ = true;
            afterLetter_ = lastAccented_ = false;
            return true;
        default:
            return false;
    }
}

// The cost of a word (units between blanks, which it does not hold). A printf directive (%s,
// %1$d, %-10lu) and a backslash with a letter (\n) count as punctuation, not as letters. Stops
// counting once the cost passes `limit` and returns what it has then.
// When `rare` is given, it is told the part of the cost owed to characters of rarity 1.
int WordCost(std::u16string_view word, int limit = 1 << 30, int* rare = nullptr);

// WordCost's full count, without the glance first: the same cost, for a word whose glance is
// known to have given up (GlanceCount::Add said false on the way through it).
int FullWordCost(std::u16string_view word, int limit = 1 << 30, int* rare = nullptr);

}  // namespace glyphery::findings
