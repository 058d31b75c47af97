// Mix-ups: spans of a text that are the bytes of a text in one encoding decoded as another,
// perhaps several times over ("NicolÃ¡s" is "Nicolás" in UTF-8 read as 1252), found in the text
// and undone. A mix-up is reported only where the text it was is plainly what was meant.
//
// The finder works line by line: a line ends at LF, CR LF, CR, U+0085, U+2028 or U+2029, and no
// mix-up crosses a line end. (U+0085 right after a unit that ISO-8859-1 or -2 gives for a byte
// 0x80..0xF4 ends no line: it is a byte of a UTF-8 character mixed up, as in "Ñ\u0085", х.) A line longer
// than kMixUpSegmentUnits is cut into segments at blanks (see MixUpSegmentEnd), each judged on its own, so
// that the work per call is bounded and the result does not depend on where a caller starts or stops, only on
// the text. The cost is linear in the text: clean text (ASCII, and text with no unit that a read-as page
// gives for a byte above 0x7F) is passed over at once.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "findings/mix_up_pages.h"

namespace glyphery::findings {

// One step of a mix-up: the text was written in one page and its bytes read as another.
struct MixUpStep {
    MixUpPage writtenIn;
    MixUpPage readAs;
    friend bool operator==(const MixUpStep&, const MixUpStep&) = default;
};

inline constexpr int kMaxMixUpSteps = 3;

// The steps of a mix-up in the order they happened: the first made the original text into the
// second's input, and so on; the last gave the text as it is now.
struct MixUpChain {
    std::array<MixUpStep, kMaxMixUpSteps> steps{};
    int count = 0;

    std::span<const MixUpStep> Steps() const { return {steps.data(), static_cast<std::size_t>(count)}; }
    friend bool operator==(const MixUpChain& a, const MixUpChain& b) {
        return a.count == b.count && std::equal(a.steps.begin(), a.steps.begin() + a.count, b.steps.begin());
    }
};

// The chain as the program shows it: "UTF-8 read as 1252", "UTF-8 read as 1252, twice",
// "UTF-8 read as 1251, then as 1252", "1251 read as KOI8-R, then UTF-8 read as 1252".
std::u16string MixUpChainText(const MixUpChain& chain);

struct MixUp {
    std::size_t first = 0;  // the span's first unit, as an index into the text that was given
    std::size_t end = 0;    // one past its last unit
    MixUpChain chain;
    std::u16string repaired;  // what the span was; U+FFFD where a byte was lost on the way
};

// The longest segment the finder judges at once; a longer line is cut (MixUpSegmentEnd).
inline constexpr std::size_t kMixUpSegmentUnits = 4096;

// Where the line end that ends the line holding `position` begins (text.size() for the last
// line), and how long that line end is (0, 1 or 2 units).
struct LineEnd {
    std::size_t position;
    std::size_t length;
};
LineEnd FindLineEnd(std::u16string_view text, std::size_t position);

// The end of the segment that starts at `start`, a line start or a segment end: the line's end,
// or for a longer line the unit after the last blank (space or tab) within kMixUpSegmentUnits of
// start, or start + kMixUpSegmentUnits when there is none (never inside a surrogate pair). Only
// the text decides it, so the same text is always cut at the same places.
std::size_t MixUpSegmentEnd(std::u16string_view text, std::size_t start);

// The mix-ups of one segment or line (no line end inside; a line longer than a segment is
// judged as one), appended to `out` in order, with their positions offset by `offset`.
void FindMixUpsInLine(std::u16string_view line, std::size_t offset, std::vector<MixUp>& out);

// Every mix-up of a text, in order.
std::vector<MixUp> FindMixUps(std::u16string_view text);

// The text with the given mix-ups (found in that text, in order, not overlapping) undone and
// nothing else changed.
std::u16string RepairMixUps(std::u16string_view text, std::span<const MixUp> mixUps);

// The text with every mix-up undone: RepairMixUps(text, FindMixUps(text)).
std::u16string RepairMixUps(std::u16string_view text);

// Finds the mix-ups of a long text a piece at a time (the window, off the path of a key): each
// call goes on from where the last one stopped, through whole segments, until it has looked at
// about `units` units or reached the end. The result is the same however the text is cut into
// calls. The scanner keeps only its position; the text must not change between calls (after a
// change, start a new scanner at a line start at or before the change).
class MixUpScanner {
public:
    explicit MixUpScanner(std::size_t start = 0) : position_(start) {}

    // Appends the mix-ups found to `out`; true once the whole text has been looked at.
    bool Scan(std::u16string_view text, std::size_t units, std::vector<MixUp>& out);

    std::size_t Position() const { return position_; }

private:
    std::size_t position_;
};

// What one unit inside a mix-up came from, for the details of the window: at each step, the
// characters whose bytes the unit is made of (one, or two where a double-byte reading joined the
// last byte of one character with the first of the next).
struct MixUpOrigin {
    char32_t character = 0;     // the character the bytes were written from (U+FFFD if lost)
    std::string bytes;          // its bytes in the page it was written in
    std::vector<bool> lost;     // per byte, whether it was lost on the way (shown as ??)
    std::size_t firstByte = 0;  // which of those bytes the unit (or the step's unit) is
    std::size_t endByte = 0;
    MixUpStep step;
};

struct MixUpUnitExplanation {
    // By step, the first step first; each step's origins explain the unit of that step's result
    // that leads to the unit asked about.
    std::vector<std::vector<MixUpOrigin>> steps;
    // "C3 A1 in UTF-8, read as 1252: á", a step's origins joined by ", ", the steps by "; ".
    std::u16string text;
};

// The explanation of unit `unit` of `text`, which lies inside `mixUp` (found in that text);
// nothing when it does not.
std::optional<MixUpUnitExplanation> ExplainMixUpUnit(std::u16string_view text, const MixUp& mixUp,
                                                     std::size_t unit);

}  // namespace glyphery::findings
