// What the system writes, best fit allowed, for a unit a table code page has no round trip for:
// the bytes of another character, from the mapping files' WCTABLE sections.
#pragma once

#include <cstdint>
#include <optional>

namespace glyphery {

// Whether the best fit tables hold the code page with this number (the 14 table code pages).
bool HasBestFitTable(int codePageNumber);

// The bytes WideCharToMultiByte writes for the unit when best fit is allowed (no
// WC_NO_BEST_FIT_CHARS), where they do not map back to the unit: a single byte below 0x100,
// else lead * 256 + trail. nullopt where the unit has a round trip, where the file names no
// bytes for it or only the default character '?' (the system writes the default character and
// says so), and for a page without a table.
// Only these small tables are used, not the code page's own.
std::optional<std::uint16_t> BestFitOf(int codePageNumber, char16_t unit);

}  // namespace glyphery
