// glyphery-list's decoder, the one path that reads untrusted bytes, on a table of cases: UTF-8
// well and ill formed, UTF-16 either way with and without a byte order mark, code pages with
// lead bytes cut short; each case's units, byte offsets and invalid bytes, and the same result
// whatever the pieces the bytes come in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/input_decoding.h"

namespace glyphery::cli {
namespace {

using Kind = InputEncoding::Kind;

// What a whole input decodes to: units, the offset of each, and each invalid sequence as
// "unit index@offset:HEX BYTES".
struct Decoded {
    std::u16string units;
    // One entry per unit, counted in bytes from the start of the input. Both halves of a surrogate
    // pair carry the offset of their sequence, as in 6, 6 for a four-byte character at byte 6.
    std::vector<std::uint64_t> offsets;
    std::vector<std::string> invalid;
    // The encoding the decoder settled on, which a byte order mark can make different from the one
    // asked for.
    std::string encoding;
    friend bool operator==(const Decoded&, const Decoded&) = default;
};

// googletest prints a mismatch through this. The cast to unsigned makes a unit print as a number,
// and std::dec follows each one because std::hex would otherwise stay on for the offsets.
std::ostream& operator<<(std::ostream& out, const Decoded& decoded) {
    out << decoded.encoding << " units";
    for (const char16_t unit : decoded.units) out << " " << std::hex << unsigned{unit} << std::dec;
    out << " offsets";
    for (const std::uint64_t offset : decoded.offsets) out << " " << offset;
    out << " invalid";
    for (const std::string& invalid : decoded.invalid) out << " " << invalid;
    return out;
}

// unitIndex counts within one block, so unitBase adds the units of the blocks before it; the
// offset already counts from the start of the input. A lone C3 after "x" gives "1@1:C3" whether or
// not the two bytes came together.
std::string Describe(const InvalidBytes& invalid, std::size_t unitBase) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text =
        std::to_string(unitBase + invalid.unitIndex) + "@" + std::to_string(invalid.offset) + ":";
    for (std::size_t i = 0; i < invalid.size; ++i) {
        if (i > 0) text += " ";
        // High half first, then low: 0xC3 gives index 12, "C", and index 3, "3".
        text += kHex[invalid.bytes[i] >> 4];
        text += kHex[invalid.bytes[i] & 15];
    }
    return text;
}

// Decodes `bytes` as the command line reads them: pieces that end at `ends` (the last the
// input's end), each passed after what the decoder left of the one before.
Decoded DecodeInPieces(InputEncoding encoding, const std::string& bytes,
                       const std::vector<std::size_t>& ends) {
    InputDecoder decoder(encoding);
    Decoded decoded;
    std::string pending;
    std::size_t from = 0;
    DecodedBlock block;
    for (const std::size_t end : ends) {
        pending += bytes.substr(from, end - from);
        from = end;
        // True for more than one piece when an end is repeated: a split at the input's full length
        // makes a last call with everything, then another with no bytes, which must add nothing.
        const bool last = end == bytes.size();
        const std::size_t used = decoder.Decode(reinterpret_cast<const unsigned char*>(pending.data()),
                                                pending.size(), last, block);
        // The longest sequence is four bytes, so an unfinished one has at most three. A decoder
        // that held back more would be delaying bytes it could already decode.
        EXPECT_LE(pending.size() - used, 3u) << "at most an unfinished sequence is left";
        // Must run before the block's units are appended, because the size of decoded.units is
        // still the base for this block's indexes.
        for (const InvalidBytes& invalid : block.invalid) {
            decoded.invalid.push_back(Describe(invalid, decoded.units.size()));
            EXPECT_EQ(block.units[invalid.unitIndex], kReplacementCharacter);
        }
        // The whole block is appended each time, so Decode has to replace what the block held from
        // the call before, or units would appear twice.
        decoded.units += block.units;
        decoded.offsets.insert(decoded.offsets.end(), block.offsets.begin(), block.offsets.end());
        // Only the bytes used go. The rest stay in front of the next piece, so a sequence cut by a
        // split reaches the decoder complete.
        pending.erase(0, used);
    }
    EXPECT_TRUE(pending.empty()) << "the last piece leaves nothing";
    // Asked for at the end, when a byte order mark spread over several pieces has been seen in
    // full.
    decoded.encoding = decoder.EncodingName();
    return decoded;
}

Decoded DecodeWhole(InputEncoding encoding, const std::string& bytes) {
    return DecodeInPieces(encoding, bytes, {bytes.size()});
}

struct Case {
    const char* what;
    InputEncoding encoding;
    // A std::string, so NUL bytes count. Rows that contain one need the s suffix, without which
    // the literal would end at the first zero.
    std::string bytes;
    std::u16string units;
    std::vector<std::uint64_t> offsets;
    std::vector<std::string> invalid;
    const char* encodingName;
};

// The second member is the code page number, used with Kind::CodePage and left 0 for the Unicode
// encodings.
const InputEncoding kUtf8{Kind::Utf8, 0};
const InputEncoding kLittle{Kind::Utf16Le, 0};
const InputEncoding kBig{Kind::Utf16Be, 0};
const InputEncoding k932{Kind::CodePage, 932};
const InputEncoding k1252{Kind::CodePage, 1252};
const InputEncoding k874{Kind::CodePage, 874};

std::vector<Case> Cases() {
    using namespace std::string_literals;
    // Offsets count the bytes of a mark though the mark gives no unit, so text begins at 3 after a
    // UTF-8 mark and at 2 after a UTF-16 one. For ill-formed UTF-8, E2 82 before a letter is one
    // U+FFFD, as it could have begun a character, while E0 80 AF gives three, since 80 cannot
    // follow E0. Some literals are split because a hex escape takes in every hex digit after it:
    // "\x82" directly followed by "A" would be read as one escape.
    return {
        // UTF-8, well formed
        {"ASCII, 2, 3 and 4 bytes",
         kUtf8,
         "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         u"A\u00E9\u20AC\U0001F600",
         {0, 1, 3, 6, 6},
         {},
         "UTF-8"},
        {"the first and last of each length",
         kUtf8,
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         u"\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF",
         {0, 1, 3, 5, 8, 11, 11, 15, 15},
         {},
         "UTF-8"},
        {"a NUL is a unit", kUtf8, "a\0b"s, u"a\0b"s, {0, 1, 2}, {}, "UTF-8"},
        {"a UTF-8 byte order mark, not listed", kUtf8, "\xEF\xBB\xBFx", u"x", {3}, {}, "UTF-8"},
        // UTF-8, ill formed: each maximal subpart one U+FFFD
        {"overlong two bytes", kUtf8, "\xC0\xAF", u"\uFFFD\uFFFD", {0, 1}, {"0@0:C0", "1@1:AF"}, "UTF-8"},
        {"overlong three bytes",
         kUtf8,
         "\xE0\x80\xAF",
         u"\uFFFD\uFFFD\uFFFD",
         {0, 1, 2},
         {"0@0:E0", "1@1:80", "2@2:AF"},
         "UTF-8"},
        {"overlong four bytes",
         kUtf8,
         "\xF0\x8F\xBF\xBF",
         u"\uFFFD\uFFFD\uFFFD\uFFFD",
         {0, 1, 2, 3},
         {"0@0:F0", "1@1:8F", "2@2:BF", "3@3:BF"},
         "UTF-8"},
        {"a surrogate encoded",
         kUtf8,
         "\xED\xA0\x80x",
         u"\uFFFD\uFFFD\uFFFDx",
         {0, 1, 2, 3},
         {"0@0:ED", "1@1:A0", "2@2:80"},
         "UTF-8"},
        {"beyond U+10FFFF",
         kUtf8,
         "\xF4\x90\x80\x80",
         u"\uFFFD\uFFFD\uFFFD\uFFFD",
         {0, 1, 2, 3},
         {"0@0:F4", "1@1:90", "2@2:80", "3@3:80"},
         "UTF-8"},
        {"bytes F5 to FF",
         kUtf8,
         "\xF5\xF8\xFE\xFF",
         u"\uFFFD\uFFFD\uFFFD\uFFFD",
         {0, 1, 2, 3},
         {"0@0:F5", "1@1:F8", "2@2:FE", "3@3:FF"},
         "UTF-8"},
        {"a stray continuation byte",
         kUtf8,
         "a\x80"
         "b",
         u"a\uFFFDb",
         {0, 1, 2},
         {"1@1:80"},
         "UTF-8"},
        {"cut short before a letter",
         kUtf8,
         "\xE2\x82"
         "A\xF0\x9F\x98"
         "B",
         u"\uFFFDA\uFFFDB",
         {0, 2, 3, 6},
         {"0@0:E2 82", "2@3:F0 9F 98"},
         "UTF-8"},
        {"cut short at the end", kUtf8, "x\xF0\x9F\x98", u"x\uFFFD", {0, 1}, {"1@1:F0 9F 98"}, "UTF-8"},
        {"a lead byte alone at the end", kUtf8, "x\xC3", u"x\uFFFD", {0, 1}, {"1@1:C3"}, "UTF-8"},
        {"a byte order mark cut short", kUtf8, "\xEF\xBB", u"\uFFFD", {0}, {"0@0:EF BB"}, "UTF-8"},
        // UTF-16
        {"UTF-16LE with its byte order mark",
         kUtf8,
         "\xFF\xFE"
         "A\x00\x3D\xD8\x00\xDE"s,
         u"A\U0001F600",
         {2, 4, 6},
         {},
         "UTF-16LE"},
        {"UTF-16BE with its byte order mark",
         kUtf8,
         "\xFE\xFF\x00"
         "A\x30\x42"s,
         u"A\u3042",
         {2, 4},
         {},
         "UTF-16BE"},
        {"UTF-16LE asked for, no mark", kLittle, "A\x00\xE9\x00"s, u"A\u00E9", {0, 2}, {}, "UTF-16LE"},
        {"UTF-16BE asked for, no mark",
         kBig,
         "\x00"
         "A\x00\xE9"s,
         u"A\u00E9",
         {0, 2},
         {},
         "UTF-16BE"},
        {"a mark wins over what was asked",
         kBig,
         "\xFF\xFE"
         "A\x00"s,
         u"A",
         {2},
         {},
         "UTF-16LE"},
        {"a UTF-8 mark wins over UTF-16", kLittle, "\xEF\xBB\xBF\xC3\xA9", u"\u00E9", {3}, {}, "UTF-8"},
        {"lone surrogates stay as they are",
         kLittle,
         "\x00\xDC\x3D\xD8"
         "A\x00"s,
         u"\xDC00\xD83D"
         u"A",
         {0, 2, 4},
         {},
         "UTF-16LE"},
        {"an odd length: the last byte is invalid",
         kLittle,
         "A\x00"
         "B"s,
         u"A\uFFFD",
         {0, 2},
         {"1@2:42"},
         "UTF-16LE"},
        {"an odd length after a mark", kUtf8, "\xFE\xFF\x00"s, u"\uFFFD", {2}, {"0@2:00"}, "UTF-16BE"},
        {"a mark alone", kUtf8, "\xFF\xFE", u"", {}, {}, "UTF-16LE"},
        // Code pages
        {"cp932: ASCII, a pair, half-width katakana",
         k932,
         "a\x82\xA0\xB1",
         u"a\u3042\uFF71",
         {0, 1, 3},
         {},
         "code page 932"},
        {"cp932: an undefined pair", k932, "\x81\x00x"s, u"\uFFFDx", {0, 2}, {"0@0:81 00"}, "code page 932"},
        {"cp932: a lead byte cut at the end", k932, "x\x82", u"x\uFFFD", {0, 1}, {"1@1:82"}, "code page 932"},
        {"cp1252: the euro sign and 0x81", k1252, "\x80\x81", u"\u20AC\u0081", {0, 1}, {}, "code page 1252"},
        {"cp874: a byte of the system's own private use",
         k874,
         "\xDB\xA1",
         u"\uF8C1\u0E01",
         {0, 1},
         {},
         "code page 874"},
        {"cp936: a lead byte before a byte no trail",
         InputEncoding{Kind::CodePage, 936},
         "\x81\x20x",
         u"\uFFFDx",
         {0, 2},
         {"0@0:81 20"},
         "code page 936"},
        {"a code page still obeys a mark",
         k932,
         "\xFF\xFE"
         "A\x00"s,
         u"A",
         {2},
         {},
         "UTF-16LE"},
        {"nothing at all", kUtf8, "", u"", {}, {}, "UTF-8"},
    };
}

TEST(InputDecoding, EachCaseDecodesToItsUnitsOffsetsAndInvalidBytes) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        // The encoding name is compared too, so a row fails if the units are right but the mark
        // was credited to the wrong encoding.
        const Decoded expected{c.units, c.offsets, c.invalid, c.encodingName};
        EXPECT_EQ(DecodeWhole(c.encoding, c.bytes), expected);
    }
}

TEST(InputDecoding, AnySplitGivesWhatOneCallGives) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        // The reference is the decoder's own result in one call, which the test above holds
        // against the table; a mismatch here is about splitting alone.
        const Decoded whole = DecodeWhole(c.encoding, c.bytes);
        // Both ends are included: split 0 begins with an empty piece, and a split at the full size
        // ends with one.
        for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
            EXPECT_EQ(DecodeInPieces(c.encoding, c.bytes, {split, c.bytes.size()}), whole)
                << "split at " << split;
        }
        std::vector<std::size_t> each;
        // Starts at 0, so an empty piece comes first and each later one adds a single byte. A
        // four-byte character is then held back three times before it is decoded.
        for (std::size_t end = 0; end <= c.bytes.size(); ++end) each.push_back(end);
        EXPECT_EQ(DecodeInPieces(c.encoding, c.bytes, each), whole) << "a byte at a time";
    }
}

TEST(InputDecoding, WellFormedUtf8LengthsFollowTheDecoder) {
    // Length 0 stands for no well-formed sequence at the start: ill formed, cut short (E2 82) or
    // no bytes at all. A caller that advances by the result has to handle 0 itself or it would not
    // move on.
    const struct {
        std::string bytes;
        std::size_t length;
    } cases[] = {{"A", 1},
                 {"\xC3\xA9", 2},
                 {"\xE2\x82\xAC", 3},
                 {"\xF0\x9F\x98\x80", 4},
                 {"\xC0\xAF", 0},
                 {"\xED\xA0\x80", 0},
                 {"\xE2\x82", 0},
                 {"\xF4\x90\x80\x80", 0},
                 {"\xFF", 0},
                 {"", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(
            WellFormedUtf8Length(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()),
            c.length)
            << c.bytes.size() << " bytes";
    }
}

}  // namespace
}  // namespace glyphery::cli
