// The layout of the code page tables that tools/generate_code_page_tables.py generates from
// listing/codepages/bestfit*.txt at build time (see cmake/code_page_tables.cmake).
// Internal to listing/table_code_page.cpp and the generated sources.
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

}  // namespace glyphery::code_page_tables
