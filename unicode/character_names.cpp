// Unicode character names: decoded from the generated word dictionary and name records, or
// derived from the code point; aliases looked up in the generated alias list.
#include "unicode/character_names.h"

#include <algorithm>

#include "unicode/character_properties.h"
#include "unicode/unicode_table_data.h"
#include "unicode/utf16.h"

namespace glyphery::unicode {
namespace {

using tables::kNameTables;

// Entries of one run share a length, so a word's offset is computed, not stored: in a run with
// firstWord 100, length 5 and firstOffset 300, word 103 starts at 300 + 3 * 5 = 315. The view
// returned points into the table's text.
std::string_view Word(unsigned number) {
    // The last run that starts at or before the word.
    const auto runs = kNameTables.wordRuns;
    const auto after =
        std::upper_bound(runs.begin(), runs.end(), number,
                         [](unsigned n, const tables::WordRun& run) { return n < run.firstWord; });
    // upper_bound gives the first run that starts after the word, so the one before it holds the
    // word. This needs the first run to start at or before `number`.
    const tables::WordRun& run = *(after - 1);
    return kNameTables.wordText.substr(run.firstOffset + (number - run.firstWord) * run.length, run.length);
}

// The dictionary entry of the token at `at`, which moves past it.
unsigned ReadToken(std::span<const std::uint8_t> records, std::size_t& at) {
    // The mask drops the last-token flag, so a caller that needs the flag must read it before this
    // call moves `at`.
    const unsigned value = records[at++] & 0x7Fu;
    const unsigned oneByte = kNameTables.oneByteWords;
    // With oneByteWords 100, a first byte of 102 followed by 5 gives 100 + (2 << 8 | 5) = 617.
    return value < oneByte ? value : oneByte + ((value - oneByte) << 8 | records[at++]);
}

// The name in record `record`.
std::string DecodeRecord(unsigned record) {
    const auto records = kNameTables.records;
    // Only every 32nd record has a stored offset; the rest are reached by walking. Record 70
    // starts from checkpoint 2, which is record 64, and skips 6 records.
    std::size_t at = kNameTables.recordCheckpoints[record / tables::kRecordsPerCheckpoint];
    for (unsigned skip = record % tables::kRecordsPerCheckpoint; skip > 0; --skip) {
        bool last = false;
        while (!last) {
            last = (records[at] & tables::kLastTokenBit) != 0;
            // Skipping goes token by token, not byte by byte: the second byte of a two-byte token
            // may have bit 7 set without ending the name.
            ReadToken(records, at);
        }
    }
    std::string name;
    for (bool last = false; !last;) {
        last = (records[at] & tables::kLastTokenBit) != 0;
        if (!name.empty()) {
            name += ' ';
        }
        name += Word(ReadToken(records, at));
    }
    return name;
}

// The default minimum of four digits applies, so U+4E00 ends in "4E00" and U+17000 in "17000".
std::string HexSuffixName(std::string_view prefix, char32_t c) {
    return std::string(prefix) + AsciiHexDigits(c);
}

// Rule NR1 of the standard: the syllable's jamo short names after "HANGUL SYLLABLE ".
std::string HangulSyllableName(char32_t first, char32_t c) {
    const auto trailingCount = static_cast<unsigned>(kNameTables.trailingJamo.size());
    const auto vowelCount = static_cast<unsigned>(kNameTables.vowelJamo.size());
    // The index counts syllables with the trailing jamo changing fastest, then the vowel. With the
    // standard's 21 vowels and 28 trailing entries, U+D55C is index 10588 from U+AC00: leading 18,
    // vowel 0, trailing 4, which gives "HANGUL SYLLABLE HAN".
    const unsigned index = c - first;
    std::string name = "HANGUL SYLLABLE ";
    name += kNameTables.leadingJamo[index / (vowelCount * trailingCount)];
    name += kNameTables.vowelJamo[index / trailingCount % vowelCount];
    name += kNameTables.trailingJamo[index % trailingCount];
    return name;
}

// Table order decides between several aliases of one type: the first wins.
std::string_view FirstAlias(char32_t c, AliasType type) {
    for (const NameAlias& alias : CharacterAliases(c)) {
        if (alias.type == type) {
            return alias.text;
        }
    }
    return {};
}

}  // namespace

std::string CharacterName(char32_t c) {
    if (c > kLastCodePoint) {
        return {};
    }
    const auto ranges = kNameTables.derivedRanges;
    // The first range that ends at or after `c` is the only one that can hold it, but `c` may
    // still lie in the gap before that range, hence the check of `first` below.
    const auto range =
        std::lower_bound(ranges.begin(), ranges.end(), c,
                         [](const tables::DerivedNameRange& r, char32_t code) { return r.last < code; });
    if (range != ranges.end() && range->first <= c) {
        return range->kind == tables::DerivedNameKind::HangulSyllable ? HangulSyllableName(range->first, c)
                                                                      : HexSuffixName(range->prefix, c);
    }
    const auto runs = kNameTables.namedRuns;
    const auto after =
        std::upper_bound(runs.begin(), runs.end(), c,
                         [](char32_t code, const tables::NamedRun& run) { return code < run.first; });
    // Every named run starts after `c`, so there is no run to step back to.
    if (after == runs.begin()) {
        return {};
    }
    const tables::NamedRun& run = *(after - 1);
    // The subtraction cannot wrap, since this run starts at or before `c`. For a run at 0x20 with
    // count 95, 0x7E gives 94 and has a record, while 0x7F gives 95 and falls in the gap after it.
    if (c - run.first >= run.count) {
        return {};
    }
    return DecodeRecord(run.firstRecord + static_cast<unsigned>(c - run.first));
}

std::span<const NameAlias> CharacterAliases(char32_t c) {
    const auto all = tables::kNameAliases;
    // The comparison looks at code points alone, so the type and text of the probe have no effect.
    // A code point without aliases gives two equal iterators, hence an empty span.
    const auto [first, last] =
        std::equal_range(all.begin(), all.end(), NameAlias{c, AliasType::Control, {}},
                         [](const NameAlias& a, const NameAlias& b) { return a.codePoint < b.codePoint; });
    return {first, last};
}

std::string_view CharacterAlias(char32_t c) { return FirstAlias(c, AliasType::Control); }

std::string_view CharacterAbbreviation(char32_t c) { return FirstAlias(c, AliasType::Abbreviation); }

std::string DisplayName(char32_t c) {
    std::string name = CharacterName(c);
    return name.empty() ? std::string(CharacterAlias(c)) : name;
}

}  // namespace glyphery::unicode
