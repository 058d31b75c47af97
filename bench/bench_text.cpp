// Builds the benchmark texts: the mixed text from a fixed rotation of short pieces, the shaped
// texts from fixed words and a fixed pseudo-random sequence.
#include "bench/bench_text.h"

#include <cstdint>

#include "unicode/utf16.h"

namespace glyphery::bench {

// Generates repeatable text by appending small pieces until it holds exactly n units, clipping the
// last piece instead of overshooting. MixedText clips with substr and then repairs a split
// surrogate pair. ShapedText reserves the buffer and hands it to the code for one shape, which
// stops at n through AppendAscii or its own size test. No state survives a call, so the same
// arguments give the same text.
std::u16string MixedText(std::size_t n) {
    // Each piece is one kind of text; the rotation repeats every few dozen units, so every
    // stretch of the text holds every kind.
    static constexpr std::array<std::u16string_view, 9> kPieces = {
        u"Glyphery lists ",                      // ASCII
        u"\r\n",                                 // a line break as typed
        u"caf\u00E9 \u00FC\u00F1\u00DF\u00BF ",  // Latin-1
        u"\u65E5\u672C\u8A9E\u3042\u30A2 ",      // CJK and kana
        u"\U0001F600\U0001F680 ",                // emoji: surrogate pairs
        u"\t\x01\x1B\x07\x7F",                   // control characters
        u"every unit ",                          // ASCII
        u"\u20AC\u00A0\u2014 ",                  // euro, no-break space, dash
        u"\r\n",
    };
    std::u16string text;
    text.reserve(n);
    for (std::size_t piece = 0; text.size() < n; piece = (piece + 1) % kPieces.size()) {
        // The clip makes the length exact: n = 16 takes the 15 units of the first piece and only
        // the CR of the second.
        text.append(kPieces[piece].substr(0, n - text.size()));
    }
    // The emoji start at unit 33, so n = 34 would end on half a pair. The empty test guards back()
    // when n is 0.
    if (!text.empty() && unicode::IsHighSurrogate(text.back())) text.back() = u'x';
    return text;
}

std::string_view ShapeName(Shape shape) {
    switch (shape) {
        case Shape::Lines:
            return "lines";
        case Shape::LongWord:
            return "long_word";
        case Shape::HexDump:
            return "hex";
        case Shape::Base64:
            return "base64";
        case Shape::Minified:
            return "minified";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

namespace {

// A fixed pseudo-random byte sequence (a 32-bit linear congruential generator's high byte).
class Bytes {
public:
    std::uint8_t Next() {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The high byte is
        // used because the low bits of such a generator repeat after short periods.
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(state_ >> 24);
    }

private:
    std::uint32_t state_ = 12345u;
};

// Drops whatever would pass n, so callers can append whole pieces and simply loop until the text
// is full.
void AppendAscii(std::u16string& text, std::string_view ascii, std::size_t n) {
    for (std::size_t i = 0; i < ascii.size() && text.size() < n; ++i) text.push_back(ascii[i]);
}

void Prose(std::u16string& text, std::size_t n) {
    static constexpr std::array<std::string_view, 12> kWords = {
        "the", "listing", "shows", "every", "unit", "of", "pasted", "text", "with", "its", "code", "page"};
    std::size_t column = 0;
    for (std::size_t word = 0; text.size() < n; word = (word * 7 + 5) % kWords.size()) {
        const std::string_view next = kWords[word];
        // The 1 is the joining space: at column 66 a five-letter word still fits (72), at 67 it
        // starts a new line. The CR LF is not counted.
        if (column > 0 && column + 1 + next.size() > 72) {
            AppendAscii(text, "\r\n", n);
            column = 0;
        } else if (column > 0) {
            AppendAscii(text, " ", n);
            ++column;
        }
        AppendAscii(text, next, n);
        column += next.size();
    }
}

void HexDump(std::u16string& text, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    Bytes bytes;
    while (text.size() < n) {
        const std::uint8_t byte = bytes.Next();
        // The array has no terminating NUL, so the view below needs its explicit length. Byte 0x4f
        // gives "4f ".
        const char unit[3] = {kDigits[byte >> 4], kDigits[byte & 15], ' '};
        AppendAscii(text, std::string_view(unit, 3), n);
    }
}

void Base64(std::u16string& text, std::size_t n) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    Bytes bytes;
    while (text.size() < n) {
        const std::uint32_t group =
            (std::uint32_t{bytes.Next()} << 16) | (std::uint32_t{bytes.Next()} << 8) | bytes.Next();
        // Shifts 18, 12, 6 and 0 take four 6-bit indexes from the top down: 0x4D616E gives "TWFu".
        // The size test can end the text inside a group, and no padding is added.
        for (int shift = 18; shift >= 0 && text.size() < n; shift -= 6)
            text.push_back(kAlphabet[(group >> shift) & 63]);
    }
}

void Minified(std::u16string& text, std::size_t n) {
    AppendAscii(text, "[", n);
    // Names repeat after 97 objects while ids keep rising; id 28 gives "v":36.5, from 1036 % 1000.
    // The last object is cut wherever n falls.
    for (unsigned id = 0; text.size() < n; ++id) {
        const std::string object =
            "{\"id\":" + std::to_string(id) + ",\"name\":\"item" + std::to_string(id % 97) +
            "\",\"tags\":[\"a\",\"b\"],\"ok\":true,\"v\":" + std::to_string((id * 37) % 1000) + ".5},";
        AppendAscii(text, object, n);
    }
}

}  // namespace

std::u16string ShapedText(Shape shape, std::size_t n) {
    std::u16string text;
    text.reserve(n);
    switch (shape) {
        case Shape::Lines:
            Prose(text, n);
            break;
        case Shape::LongWord:
            while (text.size() < n) AppendAscii(text, "abcdefghij", n);
            break;
        case Shape::HexDump:
            HexDump(text, n);
            break;
        case Shape::Base64:
            Base64(text, n);
            break;
        case Shape::Minified:
            Minified(text, n);
            break;
    }
    return text;
}

}  // namespace glyphery::bench
