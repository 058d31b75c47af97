// The decoders behind InputDecoder. UTF-8 follows the Unicode rule of the maximal subpart: each
// longest start of a well-formed sequence that cannot be finished is one U+FFFD. A table code
// page decodes as listing/table_code_page.cpp does (a lead byte takes the next byte as its
// trail, whatever it is), with a byte or pair the page does not define being invalid.
//
// The listing's UTF-8 code page (listing/utf8_code_page.cpp) cuts bad bytes otherwise, and must:
// it is the system's ANSI code page 65001 and decodes as the system's CP_UTF8 conversion does,
// which takes an out-of-range second byte into the bad part (ED A0 80 is two U+FFFD there, the
// bytes ED A0 and then 80). Here the bytes are a file's, reported to its reader byte by byte, and
// Unicode's rule (three U+FFFD, one per maximal subpart) is the one other tools give them.
#include "cli/input_decoding.h"

#include <map>
#include <memory>

#include "listing/table_code_page.h"
#include "unicode/utf16.h"

namespace glyphery::cli {

// Which bytes of a table code page are lead bytes and what every byte and pair decodes to,
// read once from the code page's own Decode. A byte or pair the page does not define decodes
// to the page's replacement character without being that character's own bytes.
struct CodePageBytes {
    int number = 0;
    bool doubleByte = false;
    std::array<char16_t, 256> single{};
    std::array<bool, 256> singleDefined{};
    std::array<bool, 256> lead{};
    std::vector<char16_t> pairs;  // lead * 256 + trail
    std::vector<bool> pairDefined;

    explicit CodePageBytes(const CodePage& page) : number(page.Number()) {
        char16_t replacement = u'?';
        for (int byte = 0; byte < 256; ++byte) {
            const char probe[2] = {static_cast<char>(byte), 'A'};
            lead[byte] = page.Decode(std::string_view(probe, 2)).size() == 1;
            if (lead[byte] && !doubleByte) {
                doubleByte = true;
                const char undefined[2] = {static_cast<char>(byte), 0};  // no page has a NUL trail
                replacement = page.Decode(std::string_view(undefined, 2))[0];
            }
        }
        for (int byte = 0; byte < 256; ++byte) {
            if (lead[byte]) continue;
            const char one = static_cast<char>(byte);
            const char16_t unit = page.Decode(std::string_view(&one, 1))[0];
            single[byte] = unit;
            singleDefined[byte] = unit != replacement || page.CodeOf(unit) == byte;
        }
        if (!doubleByte) return;
        pairs.assign(65536, kReplacementCharacter);
        pairDefined.assign(65536, false);
        std::string all;
        for (int leadByte = 0; leadByte < 256; ++leadByte) {
            if (!lead[leadByte]) continue;
            all.clear();
            for (int trail = 0; trail < 256; ++trail) {
                all.push_back(static_cast<char>(leadByte));
                all.push_back(static_cast<char>(trail));
            }
            const std::u16string units = page.Decode(all);
            for (int trail = 0; trail < 256; ++trail) {
                const int index = leadByte * 256 + trail;
                const char16_t unit = units[static_cast<std::size_t>(trail)];
                pairs[static_cast<std::size_t>(index)] = unit;
                pairDefined[static_cast<std::size_t>(index)] =
                    unit != replacement ||
                    page.CodeOf(unit) == static_cast<std::int16_t>(static_cast<std::uint16_t>(index));
            }
        }
    }
};

namespace {

// One CodePageBytes per code page for the whole run, built on first use (the program has one thread).
const CodePageBytes* PageBytesFor(int number);

}  // namespace

InputDecoder::InputDecoder(InputEncoding encoding) : encoding_(encoding) {
    if (encoding_.kind == InputEncoding::Kind::CodePage) page_ = PageBytesFor(encoding_.codePage);
}

InputDecoder::~InputDecoder() = default;

std::string InputDecoder::EncodingName() const {
    switch (encoding_.kind) {
        case InputEncoding::Kind::Utf8:
            return "UTF-8";
        case InputEncoding::Kind::Utf16Le:
            return "UTF-16LE";
        case InputEncoding::Kind::Utf16Be:
            return "UTF-16BE";
        case InputEncoding::Kind::CodePage:
            return "code page " + std::to_string(encoding_.codePage);
    }
    return {};
}

std::size_t InputDecoder::Decode(const unsigned char* bytes, std::size_t size, bool last, DecodedBlock& out) {
    out.units.clear();
    out.offsets.clear();
    out.invalid.clear();
    std::size_t skipped = 0;
    if (!markLookedFor_) {
        // A byte order mark wins over the encoding asked for; it is not listed.
        const auto startsWith = [&](std::initializer_list<unsigned char> mark) {
            std::size_t i = 0;
            for (const unsigned char byte : mark) {
                if (i >= size) return 0;  // a prefix of this mark so far
                if (bytes[i++] != byte) return -1;
            }
            return 1;
        };
        const int utf8 = startsWith({0xEF, 0xBB, 0xBF});
        const int little = startsWith({0xFF, 0xFE});
        const int big = startsWith({0xFE, 0xFF});
        if (!last && (utf8 == 0 || little == 0 || big == 0)) return 0;  // wait for more bytes
        markLookedFor_ = true;
        if (utf8 == 1) {
            encoding_ = {InputEncoding::Kind::Utf8, 0};
            skipped = 3;
        } else if (little == 1) {
            encoding_ = {InputEncoding::Kind::Utf16Le, 0};
            skipped = 2;
        } else if (big == 1) {
            encoding_ = {InputEncoding::Kind::Utf16Be, 0};
            skipped = 2;
        }
        markSkipped_ = skipped > 0;
        consumed_ += skipped;
        bytes += skipped;
        size -= skipped;
    }
    // Never more units than bytes, an invalid byte included, so the buffers are sized once.
    out.units.resize(size);
    out.offsets.resize(size);
    std::size_t used = 0;
    switch (encoding_.kind) {
        case InputEncoding::Kind::Utf8:
            used = DecodeUtf8(bytes, size, last, out);
            break;
        case InputEncoding::Kind::Utf16Le:
            used = DecodeUtf16(bytes, size, last, false, out);
            break;
        case InputEncoding::Kind::Utf16Be:
            used = DecodeUtf16(bytes, size, last, true, out);
            break;
        case InputEncoding::Kind::CodePage:
            used = DecodePage(bytes, size, last, out);
            break;
    }
    consumed_ += used;
    return skipped + used;
}

namespace {

struct UnitWriter {
    DecodedBlock& out;
    std::uint64_t base;
    std::size_t count = 0;

    void Unit(char16_t unit, std::size_t at) {
        out.units[count] = unit;
        out.offsets[count] = base + at;
        ++count;
    }
    void Invalid(const unsigned char* bytes, std::size_t at, std::size_t size) {
        InvalidBytes invalid{count, base + at, static_cast<std::uint8_t>(size), {}};
        for (std::size_t i = 0; i < size; ++i) invalid.bytes[i] = bytes[at + i];
        out.invalid.push_back(invalid);
        Unit(kReplacementCharacter, at);
    }
    void Finish() {
        out.units.resize(count);
        out.offsets.resize(count);
    }
};

// The bounds of the second byte of a sequence led by `lead`, the rest being 80..BF.
struct SecondByte {
    unsigned char low, high;
};
SecondByte SecondByteFor(unsigned char lead) {
    if (lead == 0xE0) return {0xA0, 0xBF};
    if (lead == 0xED) return {0x80, 0x9F};
    if (lead == 0xF0) return {0x90, 0xBF};
    if (lead == 0xF4) return {0x80, 0x8F};
    return {0x80, 0xBF};
}

std::size_t Utf8LengthOf(unsigned char lead) {
    return lead >= 0xC2 && lead <= 0xDF   ? 2
           : lead >= 0xE0 && lead <= 0xEF ? 3
           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                          : 0;
}

bool FitsAt(std::size_t position, unsigned char byte, const SecondByte& second) {
    return position == 1 ? byte >= second.low && byte <= second.high : byte >= 0x80 && byte <= 0xBF;
}

}  // namespace

std::size_t WellFormedUtf8Length(const unsigned char* bytes, std::size_t size) {
    if (size == 0) return 0;
    if (bytes[0] < 0x80) return 1;
    const std::size_t length = Utf8LengthOf(bytes[0]);
    if (length == 0 || size < length) return 0;
    const SecondByte second = SecondByteFor(bytes[0]);
    for (std::size_t i = 1; i < length; ++i) {
        if (!FitsAt(i, bytes[i], second)) return 0;
    }
    return length;
}

std::size_t InputDecoder::DecodeUtf8(const unsigned char* bytes, std::size_t size, bool last,
                                     DecodedBlock& out) {
    UnitWriter writer{out, consumed_};
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            writer.Unit(lead, i);
            ++i;
            continue;
        }
        const std::size_t length = Utf8LengthOf(lead);
        if (length == 0) {
            writer.Invalid(bytes, i, 1);
            ++i;
            continue;
        }
        // How many bytes of the sequence are well formed.
        std::size_t good = 1;
        const SecondByte second = SecondByteFor(lead);
        while (good < length && i + good < size && FitsAt(good, bytes[i + good], second)) ++good;
        if (good < length) {
            if (i + good == size && !last) break;  // finished by the next block, perhaps
            writer.Invalid(bytes, i, good);
            i += good;
            continue;
        }
        char32_t c = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (bytes[i + k] & 0x3F);
        if (c < 0x10000) {
            writer.Unit(static_cast<char16_t>(c), i);
        } else {
            writer.Unit(unicode::HighSurrogateOf(c), i);
            writer.Unit(unicode::LowSurrogateOf(c), i);
        }
        i += length;
    }
    writer.Finish();
    return i;
}

std::size_t InputDecoder::DecodeUtf16(const unsigned char* bytes, std::size_t size, bool last, bool bigEndian,
                                      DecodedBlock& out) {
    UnitWriter writer{out, consumed_};
    std::size_t i = 0;
    for (; i + 1 < size; i += 2) {
        const unsigned first = bytes[i];
        const unsigned second = bytes[i + 1];
        // A surrogate stays the unit it is, paired or not: the listing shows units.
        writer.Unit(static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first), i);
    }
    if (i < size && last) {  // half a unit at the end
        writer.Invalid(bytes, i, 1);
        ++i;
    }
    writer.Finish();
    return i;
}

std::size_t InputDecoder::DecodePage(const unsigned char* bytes, std::size_t size, bool last,
                                     DecodedBlock& out) {
    UnitWriter writer{out, consumed_};
    const CodePageBytes& page = *page_;
    std::size_t i = 0;
    while (i < size) {
        const unsigned char byte = bytes[i];
        if (!page.lead[byte]) {
            if (page.singleDefined[byte]) {
                writer.Unit(page.single[byte], i);
            } else {
                writer.Invalid(bytes, i, 1);
            }
            ++i;
            continue;
        }
        if (i + 1 == size) {
            if (!last) break;
            writer.Invalid(bytes, i, 1);  // a lead byte without its trail
            ++i;
            continue;
        }
        const std::size_t index = static_cast<std::size_t>(byte) * 256 + bytes[i + 1];
        if (page.pairDefined[index]) {
            writer.Unit(page.pairs[index], i);
        } else {
            writer.Invalid(bytes, i, 2);
        }
        i += 2;
    }
    writer.Finish();
    return i;
}

namespace {

const CodePageBytes* PageBytesFor(int number) {
    static std::map<int, std::unique_ptr<CodePageBytes>> built;
    std::unique_ptr<CodePageBytes>& entry = built[number];
    if (!entry) entry = std::make_unique<CodePageBytes>(*FindTableCodePage(number));
    return entry.get();
}

}  // namespace

}  // namespace glyphery::cli
