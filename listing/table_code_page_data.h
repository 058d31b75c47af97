// The layout of the code page tables that tools/generate_code_page_tables.py generates from
// listing/codepages/bestfit*.txt at build time (see cmake/code_page_tables.cmake).
// Internal to listing/table_code_page.cpp, listing/best_fit.cpp and the generated sources, and read
// by the mix-up finder (findings/mix_up_pages.cpp), which goes through the pages byte by byte and
// generates its other pages in the same layout (findings/mix_up_charmap_tables.h).
#pragma once

#include <cstdint>
#include <span>

namespace glyphery::code_page_tables {

struct CodePageTableData {
    int number;
    bool doubleByte;
    // What a byte or pair the code page does not define decodes to (CPINFO field 3).
    char16_t replacement;
    // 256 blocks, by the unit's high byte, of 256 codes, by its low byte: the unit's byte, or
    // lead * 256 + trail as a signed 16-bit value, where the bytes map back to the unit; 63
    // otherwise. Never null: where no unit maps, the block is kUnmappedBlock.
    const std::int16_t* const* encode;
    // The unit each byte decodes to on its own; the replacement where the byte is undefined.
    const char16_t* single;
    // For a double-byte page, 256 trail tables by lead byte, null where the byte is no lead
    // byte; each maps a trail byte to the pair's unit, or to the replacement. Null otherwise.
    const char16_t* const* trails;
};

// 256 times kDefaultCharacterCode.
extern const std::int16_t kUnmappedBlock[256];

// Every generated code page, by ascending number.
std::span<const CodePageTableData* const> AllCodePageTables();

// A code page's best fits, in a generated source of their own (code_page_best_fits.cpp) so that
// they can be linked without the tables above: the units whose WCTABLE entry names bytes that
// do not map back to them, ascending, and in a parallel array those bytes, one byte each on a
// single-byte page (single), a byte below 0x100 or lead * 256 + trail on a double-byte page
// (pairs). The array not used, and all three where the count is 0, are null.
struct BestFitTableData {
    int number;
    int count;
    const char16_t* units;
    const std::uint8_t* single;
    const std::uint16_t* pairs;
};

// Every generated code page's best fits, by ascending number.
std::span<const BestFitTableData> AllBestFitTables();

}  // namespace glyphery::code_page_tables
