// How the character list marks a row whose unit is a finding, toolkit-free: a bar in the
// colour of the finding's kind at the row's left edge and the letter of its first category at
// the row's right end, so a scroll through the list shows where the findings are. Both front
// ends draw it from here.
#pragma once

#include <cstdint>
#include <optional>

#include "findings/finding_category.h"

namespace glyphery::findings {

// The kinds of finding the marks tell apart by colour.
enum class MarkTone : std::uint8_t {
    Hidden,   // what does not show or changes the text's order: bidi, invisible, control, lone surrogate
    Unusual,  // what shows but is not what it looks like: line ends, spaces, unassigned code points
    Lost,     // what the code page does not keep: no mapping, best fit, invalid input
};

struct MarkColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend bool operator==(const MarkColour&, const MarkColour&) = default;
};

struct FindingMark {
    MarkTone tone;
    char16_t letter;  // of the first category of the set: 'B' bidi, 'I' invisible, ...
    MarkColour colour;
};

// The letter of one category, as the list's mark shows it.
char16_t MarkLetter(FindingCategory category);

// The mark of a unit whose categories (those not left out) are `categories`; none when empty.
std::optional<FindingMark> MarkFor(CategorySet categories);

// The mark's size and place, in units of the list font's height, as the row layout counts.
struct MarkLayout {
    double barWidth = 0.18;    // the bar at the row's left edge, inside the row's margin
    double letterScale = 0.7;  // the letter's font size, relative to the list font's
};
inline constexpr MarkLayout kMarkLayout{};

}  // namespace glyphery::findings
