// The layout of the tables that tools/generate_unicode_tables.py generates from the Unicode
// Character Database at build time (see cmake/unicode_tables.cmake). Internal to unicode/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "unicode/character_names.h"

namespace glyphery::unicode::tables {

// One byte of properties per code point: the general category in the low five bits, and a bit
// for each binary property.
inline constexpr std::uint8_t kCategoryMask = 0x1F;
inline constexpr std::uint8_t kDefaultIgnorableBit = 0x20;
inline constexpr std::uint8_t kVariationSelectorBit = 0x40;
inline constexpr std::uint8_t kBidiControlBit = 0x80;

// A three-stage table: code point c has the byte
//   blocks[(middle[(top[c >> (middleShift + blockShift)] << middleShift) + ((c >> blockShift) & middleMask)]
//           << blockShift) + (c & blockMask)]
// where a mask is (1 << shift) - 1. Equal blocks, and equal runs of block numbers, are stored once.
struct PropertyTables {
    unsigned middleShift;
    unsigned blockShift;
    std::span<const std::uint8_t> top;
    std::span<const std::uint16_t> middle;
    std::span<const std::uint8_t> blocks;
};
extern const PropertyTables kPropertyTables;

// The byte of code point c (at most kLastCodePoint) in a three-stage table.
inline std::uint8_t StageByte(const PropertyTables& tables, char32_t c) {
    const unsigned middleShift = tables.middleShift;
    const unsigned blockShift = tables.blockShift;
    const std::uint32_t top = tables.top[c >> (middleShift + blockShift)];
    const std::uint32_t block =
        tables.middle[(top << middleShift) | ((c >> blockShift) & ((1u << middleShift) - 1))];
    return tables.blocks[(block << blockShift) | (c & ((1u << blockShift) - 1))];
}

// The script of every code point as a number into codes and names (0 is Unknown, Zzzz), in a
// three-stage table laid out as the properties' are.
struct ScriptTables {
    PropertyTables stages;
    std::span<const std::string_view> codes;  // "Zzzz", "Adlm", ... "Latn"
    std::span<const std::string_view> names;  // "Unknown", "Adlam", ... "Latin"
};
extern const ScriptTables kScriptTables;

// By GeneralCategory: the short and the long names.
extern const std::string_view kCategoryCodes[];
extern const std::string_view kCategoryNames[];
extern const std::string_view kUnicodeVersion;

// The dictionary of the names. Entry i is found through the run of entries of one length that
// holds it: its text is wordText.substr(firstOffset + (i - firstWord) * length, length). Runs are
// by ascending firstWord.
struct WordRun {
    std::uint16_t firstWord;
    std::uint8_t length;
    std::uint32_t firstOffset;
};

// Code points first .. first + count - 1 have the name records firstRecord .. firstRecord +
// count - 1. Runs are by ascending code point.
struct NamedRun {
    char32_t first;
    std::uint16_t count;
    std::uint16_t firstRecord;
};

// Names derived from the code point: prefix followed by the code point in upper case hex with
// at least four digits, or a Hangul syllable's name by the algorithm.
enum class DerivedNameKind : std::uint8_t { HexSuffix, HangulSyllable };
struct DerivedNameRange {
    char32_t first;
    char32_t last;
    DerivedNameKind kind;
    std::string_view prefix;
};

// A name record is a sequence of tokens, each an entry of the dictionary; entries are words or
// runs of words, and joined by single spaces. In a token's first byte b, bit 7 marks the name's
// last token; b & 0x7F below oneByteWords is entry b & 0x7F, and any other value starts a two-byte
// token for entry oneByteWords + (((b & 0x7F) - oneByteWords) << 8 | next byte).
inline constexpr std::uint8_t kLastTokenBit = 0x80;
// The offset of record k * kRecordsPerCheckpoint in records is recordCheckpoints[k].
inline constexpr unsigned kRecordsPerCheckpoint = 32;

struct NameTables {
    std::string_view wordText;
    std::span<const WordRun> wordRuns;
    std::size_t wordCount;
    unsigned oneByteWords;
    std::span<const std::uint8_t> records;
    std::span<const std::uint32_t> recordCheckpoints;
    std::span<const NamedRun> namedRuns;
    std::span<const DerivedNameRange> derivedRanges;  // by ascending code point
    // The short names of the conjoining jamo (Jamo.txt), for Hangul syllable names.
    std::span<const std::string_view> leadingJamo;
    std::span<const std::string_view> vowelJamo;
    std::span<const std::string_view> trailingJamo;  // [0] is "", no trailing consonant
};
extern const NameTables kNameTables;

// Every alias of NameAliases.txt, by code point and in the file's order for one code point.
extern const std::span<const NameAlias> kNameAliases;

}  // namespace glyphery::unicode::tables
