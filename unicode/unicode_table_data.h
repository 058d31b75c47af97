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

// A two-stage table: code point c has the byte blocks[(blockIndex[c >> blockShift] << blockShift)
// + (c & ((1 << blockShift) - 1))]. Equal blocks are stored once.
struct PropertyTables {
    unsigned blockShift;
    std::span<const std::uint16_t> blockIndex;  // (U+10FFFF + 1) >> blockShift entries
    std::span<const std::uint8_t> blocks;
};
extern const PropertyTables kPropertyTables;

// By GeneralCategory: the short and the long names.
extern const std::string_view kCategoryCodes[];
extern const std::string_view kCategoryNames[];
extern const std::string_view kUnicodeVersion;

// Names are sequences of words joined by single spaces. Word i is found through the run of
// words of one length that holds it: its text is wordText.substr(firstOffset + (i - firstWord)
// * length, length). Runs are by ascending firstWord.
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

// A name record: one byte with the number of token bytes that follow, then the tokens. A token
// byte below 0x80 is word b; a byte b of 0x80 or more starts a two-byte token for word
// 128 + ((b & 0x7F) << 8 | next byte).
inline constexpr unsigned kOneByteWords = 128;
// The offset of record k * kRecordsPerCheckpoint in records is recordCheckpoints[k].
inline constexpr unsigned kRecordsPerCheckpoint = 32;

struct NameTables {
    std::string_view wordText;
    std::span<const WordRun> wordRuns;
    std::size_t wordCount;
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
