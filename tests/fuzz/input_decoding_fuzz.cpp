// libFuzzer target: glyphery-list's decoder on any bytes in any of its input encodings, cut at
// any places: the pieces must give the units, offsets and invalid bytes of one call, every
// offset must lie in the input, and every invalid sequence must be the input's own bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/input_decoding.h"
#include "listing/table_code_page.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using glyphery::cli::DecodedBlock;
using glyphery::cli::InputDecoder;
using glyphery::cli::InputEncoding;
using glyphery::cli::InvalidBytes;

// Collects all that one decoding run produced, so that two runs over the same bytes can be
// compared field by field. Decode feeds the bytes to a new decoder piece by piece, checks each
// block against the input and appends it here; the entry point does this once with a single piece
// and once with the cuts, then requires equal results.
struct Whole {
    std::u16string units;
    std::vector<std::uint64_t> offsets;
    std::vector<std::string> invalid;  // "unit@offset:bytes"
    std::string encoding;
};

// Each value in `ends` is where a piece stops. They must ascend and finish with data.size(), since
// `end - from` is unsigned and only that value makes `last` true.
Whole Decode(const InputEncoding& encoding, std::string_view data, const std::vector<std::size_t>& ends) {
    InputDecoder decoder(encoding);
    Whole whole;
    std::string pending;
    std::size_t from = 0;
    DecodedBlock block;
    for (const std::size_t end : ends) {
        // Bytes the decoder left unused stay at the front of `pending` and are offered again. With
        // ends 4 and 10, if the first call uses 2 of its 4 bytes, the second gets 2 + 6 = 8.
        pending.append(data.substr(from, end - from));
        from = end;
        const bool last = end == data.size();
        const std::size_t used = decoder.Decode(reinterpret_cast<const unsigned char*>(pending.data()),
                                                pending.size(), last, block);
        FUZZ_CHECK(used <= pending.size(), "consumed more than it was given");
        // Before the end the decoder may hold back at most 3 bytes, as when a four-byte UTF-8
        // sequence lacks its last one; the last call must use up everything.
        FUZZ_CHECK(last ? used == pending.size() : pending.size() - used <= 3,
                   "left " + std::to_string(pending.size() - used) + " bytes, last " + std::to_string(last));
        FUZZ_CHECK(block.units.size() == block.offsets.size(), "a unit without its offset");
        for (const InvalidBytes& invalid : block.invalid) {
            FUZZ_CHECK(invalid.unitIndex < block.units.size() &&
                           block.units[invalid.unitIndex] == glyphery::cli::kReplacementCharacter,
                       "an invalid sequence is not a U+FFFD");
            FUZZ_CHECK(invalid.size >= 1 && invalid.size <= 3 && invalid.offset + invalid.size <= data.size(),
                       "invalid bytes outside the input");
            for (std::size_t i = 0; i < invalid.size; ++i) {
                FUZZ_CHECK(static_cast<unsigned char>(data[invalid.offset + i]) == invalid.bytes[i],
                           "invalid bytes that are not the input's");
            }
            // unitIndex counts within the block, so the units already gathered are added: 4
            // earlier units and index 1 give "5@". This has to run before the block's units are
            // appended.
            whole.invalid.push_back(
                std::to_string(whole.units.size() + invalid.unitIndex) + "@" +
                std::to_string(invalid.offset) + ":" +
                std::string(reinterpret_cast<const char*>(invalid.bytes.data()), invalid.size));
        }
        whole.units += block.units;
        whole.offsets.insert(whole.offsets.end(), block.offsets.begin(), block.offsets.end());
        pending.erase(0, used);
    }
    for (std::size_t i = 0; i < whole.offsets.size(); ++i) {
        FUZZ_CHECK(whole.offsets[i] < data.size(), "an offset past the input");
        // Equal neighbours pass, so two units may share an offset.
        FUZZ_CHECK(i == 0 || whole.offsets[i] >= whole.offsets[i - 1], "offsets going back");
    }
    FUZZ_CHECK(whole.units.size() <= data.size(), "more units than bytes");
    whole.encoding = decoder.EncodingName();
    return whole;
}

}  // namespace

// The input: a byte choosing the encoding (UTF-8, UTF-16LE, UTF-16BE or one of the table code
// pages), a byte giving how many cuts (up to 15), two bytes for each, then the bytes decoded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    glyphery::fuzz::FuzzBytes input(data, size);
    const std::span<const int> pages = glyphery::TableCodePageNumbers();
    // Choice 0 keeps the default encoding; from 3 on, the choice less 3 indexes `pages`. With 14
    // pages there are 17 choices, so byte 20 gives 3 and picks pages[0].
    const std::size_t choice = input.Byte() % (3 + pages.size());
    InputEncoding encoding;
    if (choice == 1) encoding.kind = InputEncoding::Kind::Utf16Le;
    if (choice == 2) encoding.kind = InputEncoding::Kind::Utf16Be;
    if (choice >= 3) encoding = {InputEncoding::Kind::CodePage, pages[choice - 3]};
    const std::size_t cutCount = input.Byte() % 16;
    std::vector<std::uint16_t> cuts;
    for (std::size_t i = 0; i < cutCount; ++i) cuts.push_back(input.Uint16());
    const std::string_view bytes = input.Bytes(input.Remaining());

    std::vector<std::size_t> ends;
    // The + 1 lets a cut fall at the very end and avoids a zero modulus on empty input: for 4
    // bytes, cut 9 becomes 4. Equal cuts are kept and give pieces with no new bytes.
    for (const std::uint16_t cut : cuts) ends.push_back(cut % (bytes.size() + 1));
    std::sort(ends.begin(), ends.end());
    ends.push_back(bytes.size());

    const Whole once = Decode(encoding, bytes, {bytes.size()});
    const Whole pieces = Decode(encoding, bytes, ends);
    FUZZ_CHECK(pieces.units == once.units,
               "the units differ in pieces: " + glyphery::fuzz::Shown(pieces.units) + " against " +
                   glyphery::fuzz::Shown(once.units));
    FUZZ_CHECK(pieces.offsets == once.offsets, "the offsets differ in pieces");
    FUZZ_CHECK(pieces.invalid == once.invalid, "the invalid bytes differ in pieces");
    FUZZ_CHECK(pieces.encoding == once.encoding, "the encoding differs in pieces");
    return 0;
}
