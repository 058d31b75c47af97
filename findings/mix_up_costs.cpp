// The cost of a word, in one pass over its units' classes.
#include "findings/mix_up_costs.h"

#include "findings/mix_up_unit_classes.h"
#include "unicode/utf16.h"

namespace glyphery::findings {
namespace {

bool IsAsciiLetter(char32_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// The length of the printf directive at word[i] (a '%'), or 0 where there is none.
std::size_t DirectiveLength(std::u16string_view word, std::size_t i) {
    std::size_t k = i + 1;
    const auto within = [&](std::u16string_view set) {
        return k < word.size() && set.find(word[k]) != set.npos;
    };
    while (within(u"0123456789$")) ++k;
    while (within(u"-+ #0'I")) ++k;
    while (within(u"0123456789*")) ++k;
    if (within(u".")) {
        ++k;
        while (within(u"0123456789*")) ++k;
    }
    while (within(u"hlLqjzt")) ++k;
    if (k < word.size() && (IsAsciiLetter(word[k]) || word[k] == u'@')) return k + 1 - i;
    return 0;
}

// What a word costs at a glance (GlanceCount), or -1 where it takes the full count. Stops, as the
// full count does, once the cost passes `limit`.
int CostAtAGlance(std::u16string_view word, int limit, const UnitTables& tables) {
    GlanceCount glance(tables);
    for (const char16_t unit : word) {
        if (!glance.Add(unit, tables.classes[unit])) return -1;
        if (glance.Cost() > limit) return glance.Cost();
    }
    return glance.Cost();
}

}  // namespace

int WordCost(std::u16string_view word, int limit, int* rare) {
    if (const int glance = CostAtAGlance(word, limit, TheUnitTables()); glance >= 0) return glance;
    return FullWordCost(word, limit, rare);
}

int FullWordCost(std::u16string_view word, int limit, int* rare) {
    const UnitTables& tables = TheUnitTables();
    const MixUpCosts& costs = kMixUpCosts;
    int cost = 0;
    // The letter just before (marks on it included), if the unit before was one.
    bool afterLetter = false;
    bool lastLower = false;
    bool lastAscii = false;
    std::uint8_t lastScript = 0;
    // Punctuation, symbols and joiners since the last letter, and whether a letter came before them.
    bool pending = false;
    bool pendingBetween = false;     // some of it is not a joiner: it costs between letters
    bool pendingSymbol = false;      // a symbol or number: it costs at a word's edge
    bool pendingOpening = false;     // opening punctuation: it costs at a word's end
    bool pendingOnlyNumbers = true;  // all of it numbers
    std::uint8_t pendingScript = 0;  // the script of its punctuation, when that has one
    bool letterBefore = false;
    int accented = 0;          // accented Latin letters in a row
    int letters = 0;           // letters in a row
    bool plainLetter = false;  // ... of which one is not an accented Latin letter
    int punctuation = 0;       // punctuation and symbols above ASCII in a row
    // The scripts of the word's letters above ASCII so far.
    std::uint8_t wordScripts[4] = {};
    int wordScriptCount = 0;
    const auto noteScript = [&](std::uint8_t script) {
        if (script == 0) return;
        for (int k = 0; k < wordScriptCount; ++k) {
            if (wordScripts[k] == script) return;
        }
        if (wordScriptCount > 0) {
            bool eastAsian = script == tables.han;
            for (int k = 0; k < wordScriptCount; ++k) eastAsian = eastAsian || wordScripts[k] == tables.han;
            if (!eastAsian) cost += costs.secondScript;
        }
        if (wordScriptCount < 4) wordScripts[wordScriptCount++] = script;
    };
    // A run of letters ends: all of them accented Latin ones is unlike written text.
    const auto endLetters = [&] {
        if (letters >= 2 && !plainLetter) cost += costs.allAccented;
        letters = 0;
        accented = 0;
        plainLetter = false;
    };
    const auto endPending = [&] {
        if (pending && letterBefore && (pendingSymbol || pendingOpening)) cost += costs.symbolAtEdge;
        pending = pendingBetween = pendingSymbol = pendingOpening = false;
        pendingOnlyNumbers = true;
        pendingScript = 0;
    };
    // What ASCII punctuation, a digit, a space or a control does: ends every run.
    const auto breakWord = [&] {
        endPending();
        endLetters();
        letterBefore = false;
        afterLetter = false;
        punctuation = 0;
    };

    for (std::size_t i = 0; i < word.size(); ++i) {
        char32_t c = word[i];
        if (c == u'%' || c == u'\\') {
            const std::size_t length = c == u'%'
                                           ? DirectiveLength(word, i)
                                           : (i + 1 < word.size() && IsAsciiLetter(word[i + 1]) ? 2 : 0);
            if (length > 0) {
                breakWord();
                i += length - 1;
                continue;
            }
        }
        UnitClass unitClass;
        if (unicode::IsPairAt(word, i)) {
            c = unicode::JoinSurrogates(word[i], word[i + 1]);
            ++i;
            unitClass = ClassOfCodePoint(c);
        } else {
            unitClass = tables.classes[c];
        }
        const UnitKind kind = unitClass.kind;
        if (c >= 0x80 && kind != UnitKind::Junk && kind != UnitKind::Lost) {
            cost += costs.rarity[unitClass.rarity];
            if (rare != nullptr && unitClass.rarity == 1) *rare += costs.rarity[1];
        }

        if (IsLetterKind(kind)) {
            if (pending) {
                // Chinese, Japanese and Korean put punctuation between letters, without blanks,
                // and so do scripts with punctuation of their own (the Tibetan tsheg, the
                // Ethiopic wordspace) between their letters.
                const bool eastAsian = unitClass.script == tables.han || lastScript == tables.han;
                const bool ownPunctuation = pendingScript != 0 && pendingScript == unitClass.script;
                if (letterBefore && pendingBetween && !eastAsian && !ownPunctuation) {
                    cost += pendingOnlyNumbers ? costs.numberBetweenLetters : costs.betweenLetters;
                } else if (!letterBefore && pendingSymbol) {
                    cost += costs.symbolAtEdge;
                }
                pending = pendingBetween = pendingSymbol = pendingOpening = false;
                pendingOnlyNumbers = true;
                pendingScript = 0;
            }
            const bool ascii = kind == UnitKind::AsciiLetter;
            const bool upper = kind == UnitKind::Upper || (ascii && c <= 'Z');
            const bool lower = kind == UnitKind::Lower || (ascii && c >= 'a');
            if (afterLetter) {
                if (lastScript != 0 && unitClass.script != 0 && lastScript != unitClass.script) {
                    if (lastScript == tables.han || unitClass.script == tables.han) {
                        cost += costs.scriptChangeEastAsian;
                    } else {
                        cost += ascii || lastAscii ? costs.scriptChangeAscii : costs.scriptChange;
                    }
                }
                if (lastLower && upper) cost += costs.capitalAfterSmall;
            }
            ++letters;
            if (!ascii && unitClass.script == tables.latin) {
                if (++accented > 2) cost += costs.accentedRun;
            } else {
                accented = 0;
                plainLetter = true;
            }
            afterLetter = true;
            letterBefore = true;
            lastLower = lower;
            lastAscii = ascii;
            punctuation = 0;
            if (!ascii) noteScript(unitClass.script);
            if (unitClass.script != 0) lastScript = unitClass.script;
        } else {
            switch (kind) {
                case UnitKind::Mark:
                    if (!afterLetter) {
                        cost += costs.strayMark;
                    } else if (lastScript != 0 && unitClass.script != 0 && lastScript != unitClass.script) {
                        cost += costs.scriptChange;
                    }
                    break;
                case UnitKind::Opening:
                case UnitKind::Closing:
                case UnitKind::Symbol:
                case UnitKind::Number:
                    endLetters();
                    pending = true;
                    pendingBetween = true;
                    if (++punctuation > 1) cost += costs.punctuationRun;
                    pendingSymbol = pendingSymbol || kind == UnitKind::Symbol || kind == UnitKind::Number;
                    pendingOpening = pendingOpening || kind == UnitKind::Opening;
                    pendingOnlyNumbers = pendingOnlyNumbers && kind == UnitKind::Number;
                    {
                        // Only punctuation keeps its script: a symbol or number never stands between letters.
                        const bool punctuationMark = kind == UnitKind::Opening || kind == UnitKind::Closing;
                        const std::uint8_t own = punctuationMark ? unitClass.script : 0;
                        pendingScript = punctuation == 1 ? own : (pendingScript == own ? pendingScript : 0);
                    }
                    afterLetter = false;
                    break;
                case UnitKind::Joiner:
                    endLetters();
                    pending = true;
                    afterLetter = false;
                    punctuation = 0;
                    break;
                default:  // ASCII punctuation and digits, spaces, controls, format characters, lost units
                    if (kind == UnitKind::Space && (i == 0 || i + 1 == word.size()))
                        cost += costs.spaceAtEdge;
                    if (kind == UnitKind::Junk) cost += costs.junk;
                    // The zero-width space separates the words of Khmer, Thai, Lao and Burmese text.
                    if (kind == UnitKind::Format && c != 0x200B) cost += costs.format;
                    if (kind == UnitKind::Lost) cost += costs.lost;
                    breakWord();
                    break;
            }
        }
        if (cost > limit) return cost;
    }
    endPending();
    endLetters();
    return cost;
}

}  // namespace glyphery::findings
