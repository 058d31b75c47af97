// The listing exactly as first described, written plainly, as the baseline the benchmarks
// compare against: empty the list, take the length as a 16-bit number, then for each position
// fetch the whole text again, build the unit's line and append it.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "listing/character_line.h"
#include "listing/code_page.h"

namespace glyphery::bench {

// The largest text the literal algorithm lists: its counter is a signed 16-bit number.
inline constexpr std::size_t kLiteralLimit = std::numeric_limits<std::int16_t>::max() - 1;

// A unit as the text hands it out: a 16-bit character type, or a toolkit's character class.
template <class Char>
char16_t UnitOf(const Char& unit) {
    if constexpr (std::is_integral_v<Char>) {
        return static_cast<char16_t>(unit);
    } else {
        return static_cast<char16_t>(unit.unicode());
    }
}

// `fetch()` returns the text box's whole text as something indexable by unit (a copy each
// time); `clear()` empties the list and `append(line)` adds one line at its end.
template <class Fetch, class Clear, class Append>
void LiteralFill(const CodePage& page, Fetch fetch, Clear clear, Append append) {
    clear();
    const auto n = static_cast<std::int16_t>(fetch().size());
    for (std::int16_t i = 1; i <= n; ++i) {
        const auto text = fetch();
        append(FormatCharacterLine(UnitOf(text[i - 1]), page));
    }
}

}  // namespace glyphery::bench
