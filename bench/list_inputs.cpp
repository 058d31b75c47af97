// Writes one benchmark text of a given shape as UTF-8 to standard output, as many bytes as
// asked: glyphery-list's throughput is measured on every shape people paste (list_throughput.sh).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/bench_text.h"
#include "listing/utf8_code_page.h"
#include "unicode/utf16.h"

namespace {

std::string Utf8Of(std::u16string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size();) {
        const glyphery::unicode::CharacterAt character = glyphery::unicode::CharacterOfUnit(text, i);
        glyphery::AppendUtf8(bytes, character.codePoint);
        i += character.size;
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    using glyphery::bench::Shape;
    if (argc != 3) {
        std::fputs(
            "usage: list_inputs SHAPE BYTES  (SHAPE: mixed, lines, long_word, hex, base64, minified)\n",
            stderr);
        return 2;
    }
    const std::string_view name = argv[1];
    const unsigned long long wanted = std::strtoull(argv[2], nullptr, 10);
    constexpr std::size_t kPiece = 1'000'000;  // units, repeated until the size is reached
    std::string piece;
    if (name == "mixed") {
        piece = Utf8Of(glyphery::bench::MixedText(kPiece));
    } else {
        for (const Shape shape : glyphery::bench::kShapes) {
            if (glyphery::bench::ShapeName(shape) == name)
                piece = Utf8Of(glyphery::bench::ShapedText(shape, kPiece));
        }
    }
    if (piece.empty()) {
        std::fprintf(stderr, "list_inputs: unknown shape '%s'\n", argv[1]);
        return 2;
    }
    // Whole pieces, then the start of one (cut after an ASCII byte, so no sequence is broken).
    unsigned long long written = 0;
    while (written + piece.size() <= wanted) {
        std::fwrite(piece.data(), 1, piece.size(), stdout);
        written += piece.size();
    }
    std::size_t rest = static_cast<std::size_t>(wanted - written);
    while (rest > 0 && static_cast<unsigned char>(piece[rest]) >= 0x80 &&
           static_cast<unsigned char>(piece[rest]) < 0xC0)
        --rest;
    std::fwrite(piece.data(), 1, rest, stdout);
    return 0;
}
