// Streaming decoding of glyphery-list's input into UTF-16 units, block by block: UTF-8, UTF-16
// LE or BE, or one of the table code pages, a byte order mark obeyed, each invalid byte sequence
// turned into U+FFFD and reported with its byte offset, nothing dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/list_options.h"

namespace glyphery::cli {

inline constexpr char16_t kReplacementCharacter = 0xFFFD;

// Bytes that decode to nothing; each gave one U+FFFD.
struct InvalidBytes {
    std::size_t unitIndex;  // in DecodedBlock::units
    std::uint64_t offset;   // of the first byte in the input
    std::uint8_t size;      // 1 to 3
    std::array<std::uint8_t, 3> bytes;
};

struct DecodedBlock {
    std::u16string units;
    std::vector<std::uint64_t> offsets;  // the input byte offset of each unit's character
    std::vector<InvalidBytes> invalid;   // ascending by unitIndex
};

// The length of the well-formed UTF-8 sequence at the start of `bytes`, by the same rules as
// the decoder; 0 where none starts there.
std::size_t WellFormedUtf8Length(const unsigned char* bytes, std::size_t size);

struct CodePageBytes;  // input_decoding.cpp

class InputDecoder {
public:
    explicit InputDecoder(InputEncoding encoding);
    ~InputDecoder();
    InputDecoder(const InputDecoder&) = delete;
    InputDecoder& operator=(const InputDecoder&) = delete;

    // Decodes the start of `bytes` into `out` (which it clears first) and returns how many
    // bytes it consumed: all of them but an unfinished sequence at the end (at most 3 bytes),
    // which the caller passes again in front of the next block. With `last` set nothing is
    // left: an unfinished sequence is invalid. The first call looks for a byte order mark.
    std::size_t Decode(const unsigned char* bytes, std::size_t size, bool last, DecodedBlock& out);

    // "UTF-8", "UTF-16LE", "UTF-16BE" or "code page 932": what the input is read as, after any
    // byte order mark was seen.
    std::string EncodingName() const;

    // Whether the input began with a byte order mark, which is not decoded into a unit.
    bool MarkSkipped() const { return markSkipped_; }

private:
    std::size_t DecodeUtf8(const unsigned char* bytes, std::size_t size, bool last, DecodedBlock& out);
    std::size_t DecodeUtf16(const unsigned char* bytes, std::size_t size, bool last, bool bigEndian,
                            DecodedBlock& out);
    std::size_t DecodePage(const unsigned char* bytes, std::size_t size, bool last, DecodedBlock& out);

    InputEncoding encoding_;
    bool markLookedFor_ = false;
    bool markSkipped_ = false;
    std::uint64_t consumed_ = 0;  // input bytes consumed so far
    const CodePageBytes* page_ = nullptr;
};

}  // namespace glyphery::cli
