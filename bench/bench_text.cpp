// Builds the mixed benchmark text from a fixed rotation of short pieces.
#include "bench/bench_text.h"

#include <array>
#include <string_view>

namespace glyphery::bench {

std::u16string MixedText(std::size_t n) {
    // Each piece is one kind of text; the rotation repeats every few dozen units, so every
    // stretch of the text holds every kind.
    static constexpr std::array<std::u16string_view, 9> kPieces = {
        u"Glyphery lists ",                 // ASCII
        u"\r\n",                            // a line break as typed
        u"caf\u00E9 \u00FC\u00F1\u00DF\u00BF ",  // Latin-1
        u"\u65E5\u672C\u8A9E\u3042\u30A2 ",     // CJK and kana
        u"\U0001F600\U0001F680 ",            // emoji: surrogate pairs
        u"\t\x01\x1B\x07\x7F",              // control characters
        u"every unit ",                     // ASCII
        u"\u20AC\u00A0\u2014 ",             // euro, no-break space, dash
        u"\r\n",
    };
    std::u16string text;
    text.reserve(n);
    for (std::size_t piece = 0; text.size() < n; piece = (piece + 1) % kPieces.size()) {
        text.append(kPieces[piece].substr(0, n - text.size()));
    }
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.back() = u'x';
    return text;
}

}  // namespace glyphery::bench
