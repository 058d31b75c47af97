// The benchmarks' input: generated texts of exactly n UTF-16 units, the same on every run: a
// mixed text (ASCII words, CR LF, Latin-1, CJK, emoji as surrogate pairs, control characters)
// and the shapes people paste (prose in lines, one long word, a hex dump, base64, minified code).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace glyphery::bench {

// The sizes every benchmark is run at, in code units.
inline constexpr std::size_t kSizes[] = {1'000, 32'766, 100'000, 1'000'000};

// `n` units of mixed text. A surrogate pair is never cut at the end: the last unit is then
// an ASCII letter instead. No NUL: a Windows edit box ends its text at the first one.
std::u16string MixedText(std::size_t n);

// The shapes of text people paste. Only `Lines` has line breaks; the others are one paragraph.
enum class Shape {
    Lines,     // ASCII prose in lines of at most 72 units, CR LF between them
    LongWord,  // "abcdefghij" again and again: no break opportunity at all
    HexDump,   // bytes as two hex digits and a space: "4f 6b 20 ..."
    Base64,    // base64 of pseudo-random bytes, no line breaks
    Minified,  // a minified line of JSON objects: punctuation, no spaces
};
inline constexpr std::array<Shape, 5> kShapes = {Shape::Lines, Shape::LongWord, Shape::HexDump, Shape::Base64,
                                                 Shape::Minified};

// The shape's name in benchmark names and reports: lines, long_word, hex, base64, minified.
std::string_view ShapeName(Shape shape);

// `n` units of text of the given shape, ASCII only.
std::u16string ShapedText(Shape shape, std::size_t n);

}  // namespace glyphery::bench
