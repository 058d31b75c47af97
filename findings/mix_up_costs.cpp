// The cost of a word, in one pass over its units' classes.
#include "findings/mix_up_costs.h"

#include "findings/mix_up_unit_classes.h"
#include "unicode/character_scripts.h"

namespace glyphery::findings {
namespace {

struct Scripts {
    std::uint8_t latin;
    std::uint8_t han;
};

const Scripts& TheScripts() {
    static const Scripts scripts{unicode::FindScript("Latin").value_or(0),
                                 unicode::FindScript("Han").value_or(0)};
    return scripts;
}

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

// Whether a word costs nothing at a glance: its letters above ASCII all of one script and common
// (rarity 0), no letter of another script right beside one, no capital right after a small
// letter, no accented Latin letter right after another, a mark only right after a letter, closing
// punctuation only once in a row and not between letters, and otherwise only ASCII punctuation and
// digits, the punctuation of Chinese, Japanese and Korean, joiners and the zero-width space, which
// cost nothing. Most words of most texts are such; the others take the full count.
bool PlainAtAGlance(std::u16string_view word, const UnitTables& tables, std::uint8_t latin) {
    std::uint8_t script = 0;      // the script of the letters above ASCII
    std::uint8_t lastScript = 0;  // the script of the letter just before, while afterLetter
    bool afterLetter = false;
    bool lastLower = false;
    bool lastAccented = false;  // the letter just before (marks on it aside) is an accented Latin one
    bool letterBefore = false;  // a letter since the last ASCII punctuation or digit
    bool closing = false;       // closing punctuation since the last letter
    for (const char16_t unit : word) {
        const UnitClass& unitClass = tables.classes[unit];
        switch (unitClass.kind) {
            case UnitKind::AsciiDigit:
            case UnitKind::AsciiOther:
            case UnitKind::WidePunctuation:
            case UnitKind::Format:
                if (unit == u'%' || unit == u'\\' || unitClass.rarity != 0) return false;
                if (unitClass.kind == UnitKind::Format && unit != 0x200B) return false;
                afterLetter = lastAccented = letterBefore = closing = false;
                continue;
            case UnitKind::AsciiLetter:
            case UnitKind::Upper:
            case UnitKind::Lower:
            case UnitKind::Letter: {
                const bool ascii = unitClass.kind == UnitKind::AsciiLetter;
                if (!ascii) {
                    if (unitClass.rarity != 0 || unitClass.script == 0) return false;
                    if (script != 0 && unitClass.script != script) return false;
                    script = unitClass.script;
                }
                const std::uint8_t letterScript = ascii ? latin : unitClass.script;
                const bool upper = ascii ? unit <= u'Z' : unitClass.kind == UnitKind::Upper;
                const bool accented = !ascii && unitClass.script == latin;
                if (closing && letterBefore) return false;
                if (afterLetter && (lastScript != letterScript || (lastLower && upper))) return false;
                if (accented && lastAccented) return false;
                afterLetter = letterBefore = true;
                closing = false;
                lastAccented = accented;
                lastScript = letterScript;
                lastLower = ascii ? unit >= u'a' : unitClass.kind == UnitKind::Lower;
                continue;
            }
            case UnitKind::Mark:
                if (!afterLetter || unitClass.rarity != 0 ||
                    (unitClass.script != 0 && unitClass.script != lastScript)) {
                    return false;
                }
                continue;
            case UnitKind::Joiner:
                if (unitClass.rarity != 0) return false;
                afterLetter = lastAccented = false;
                continue;
            case UnitKind::Closing:
                if (unitClass.rarity != 0 || closing) return false;
                closing = true;
                afterLetter = lastAccented = false;
                continue;
            default:
                return false;
        }
    }
    return true;
}

}  // namespace

int WordCost(std::u16string_view word, int limit, int* rare) {
    const UnitTables& tables = TheUnitTables();
    if (PlainAtAGlance(word, tables, TheScripts().latin)) return 0;
    const Scripts& scripts = TheScripts();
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
            bool eastAsian = script == scripts.han;
            for (int k = 0; k < wordScriptCount; ++k) eastAsian = eastAsian || wordScripts[k] == scripts.han;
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
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < word.size() && word[i + 1] >= 0xDC00 &&
            word[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (word[i + 1] - 0xDC00);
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
                const bool eastAsian = unitClass.script == scripts.han || lastScript == scripts.han;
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
                    if (lastScript == scripts.han || unitClass.script == scripts.han) {
                        cost += costs.scriptChangeEastAsian;
                    } else {
                        cost += ascii || lastAscii ? costs.scriptChangeAscii : costs.scriptChange;
                    }
                }
                if (lastLower && upper) cost += costs.capitalAfterSmall;
            }
            ++letters;
            if (!ascii && unitClass.script == scripts.latin) {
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
