// The one pass that finds the findings of a text: a table look-up per unit, the line end rule
// and the surrogate pairs, lines and columns counted on the way. Resumable anywhere and fed in
// pieces, so that the command line can stream and the window can scan in slices.
#pragma once

#include <cstdint>
#include <string_view>

#include "findings/finding_category.h"
#include "findings/unit_findings.h"
#include "unicode/utf16.h"

namespace glyphery::findings {

// A place in the text as the command line and the window count it: lines from 1, each ended by
// LF, CR LF or a lone CR; columns from 1, one per code point (a tab is one, a pair is one).
struct TextPosition {
    std::uint64_t line = 1;
    std::uint64_t column = 1;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// The form of the text's first LF or CR LF, which every later line end is held to. A lone CR,
// NEL, LS and PS are findings wherever they are and do not set it.
enum class LineEndForm : std::uint8_t { None, CrLf, Lf };

// One unit, pair or CR LF as the scan meets it.
struct ScannedUnit {
    std::uint64_t index;     // of the unit, of a pair's high half, of a CR LF's CR
    char32_t codePoint;      // the pair's for a pair, else the unit's value
    std::uint8_t length;     // 2 for a pair and for a CR LF, else 1
    CategorySet categories;  // empty where it is no finding
    TextPosition position;   // of its first unit
};

// Where a scan stands: the next unit to look at and what it needs to know of the units before.
struct ScanState {
    std::uint64_t index = 0;        // the next unit to scan
    std::uint64_t line = 1;         // the line that unit is on
    std::uint64_t lineStart = 0;    // the index of that line's first unit
    std::uint64_t pairsInLine = 0;  // pairs between lineStart and index
    LineEndForm form = LineEndForm::None;

    // The place of a unit of the current line at or after lineStart (a pair's first half).
    TextPosition PositionOf(std::uint64_t unit) const { return {line, unit - lineStart - pairsInLine + 1}; }
};

// Scans `units`, which are the text's units from index `first` on, from state.index (at least
// `first`, at most first + units.size()) to `to`, and leaves `state` where it stopped. It stops
// at `to` (or one unit past it, when a pair or a CR LF began just before it), at the end of
// `units`, or just before their last unit when that is a CR or a high surrogate and `textEnds`
// is false: what follows it decides, so the caller passes that unit again with the next ones.
//
// The sink is told of each finding by Found(const ScannedUnit&); a sink whose kEveryUnit is true
// is told of every unit, pair and CR LF, findings or not, by Unit(const ScannedUnit&) instead,
// and, where it has Run(const char16_t* units, index, count, TextPosition), of each run of units
// that are no findings, no line ends and no surrogates (one line, a column each) by one call.
template <class Sink>
void ScanFindings(const UnitFindingTable& table, std::u16string_view units, std::uint64_t first,
                  std::uint64_t to, bool textEnds, ScanState& state, Sink& sink) {
    const std::uint16_t* entries = table.Entries();
    const std::size_t size = units.size();
    const std::size_t end = to - first < size ? static_cast<std::size_t>(to - first) : size;
    auto i = static_cast<std::size_t>(state.index - first);
    std::uint64_t line = state.line;
    std::uint64_t lineStart = state.lineStart;
    std::uint64_t pairs = state.pairsInLine;
    LineEndForm form = state.form;
    const auto at = [&](std::size_t unit) {
        return TextPosition{line, first + unit - lineStart - pairs + 1};
    };
    const auto tell = [&](const ScannedUnit& scanned) {
        if constexpr (Sink::kEveryUnit) {
            sink.Unit(scanned);
        } else if (!scanned.categories.Empty()) {
            sink.Found(scanned);
        }
    };
    while (i < end) {
        const char16_t unit = units[i];
        const std::uint16_t entry = entries[unit];
        if (entry == 0) {
            if constexpr (requires { sink.Run(units.data(), first, i, TextPosition{}); }) {
                // A run of units that are no findings, on one line: to a sink that takes runs.
                std::size_t runEnd = i + 1;
                while (runEnd < end && entries[units[runEnd]] == 0) ++runEnd;
                sink.Run(units.data() + i, first + i, runEnd - i, at(i));
                i = runEnd;
                continue;
            } else if constexpr (Sink::kEveryUnit) {
                sink.Unit(ScannedUnit{first + i, unit, 1, {}, at(i)});
            }
            ++i;
            continue;
        }
        if ((entry & UnitFindingTable::kContextBit) == 0) {
            tell(ScannedUnit{first + i, unit, 1, CategorySet(entry), at(i)});
            ++i;
            continue;
        }
        const bool lastOfUnits = i + 1 == size;
        if (unit == u'\n') {
            CategorySet set;
            if (form == LineEndForm::None) {
                form = LineEndForm::Lf;
            } else if (form == LineEndForm::CrLf) {
                set = FindingCategory::LineEnd;
            }
            tell(ScannedUnit{first + i, unit, 1, set, at(i)});
            ++i;
            ++line;
            lineStart = first + i;
            pairs = 0;
            continue;
        }
        if (lastOfUnits && !textEnds) break;
        if (unit == u'\r') {
            const bool crLf = !lastOfUnits && units[i + 1] == u'\n';
            CategorySet set;
            if (!crLf) {
                set = FindingCategory::LineEnd;
            } else if (form == LineEndForm::None) {
                form = LineEndForm::CrLf;
            } else if (form == LineEndForm::Lf) {
                set = FindingCategory::LineEnd;
            }
            tell(ScannedUnit{first + i, unit, static_cast<std::uint8_t>(crLf ? 2 : 1), set, at(i)});
            i += crLf ? 2 : 1;
            ++line;
            lineStart = first + i;
            pairs = 0;
            continue;
        }
        // A high surrogate: a pair with a low one after it, else alone.
        if (!lastOfUnits && unicode::IsLowSurrogate(units[i + 1])) {
            const char32_t c = unicode::JoinSurrogates(unit, units[i + 1]);
            tell(ScannedUnit{first + i, c, 2, table.PairCategories(c), at(i)});
            i += 2;
            ++pairs;
            continue;
        }
        tell(ScannedUnit{first + i, unit, 1,
                         CategorySet(static_cast<std::uint16_t>(entry & ~UnitFindingTable::kContextBit)),
                         at(i)});
        ++i;
    }
    state.index = first + i;
    state.line = line;
    state.lineStart = lineStart;
    state.pairsInLine = pairs;
    state.form = form;
}

}  // namespace glyphery::findings
