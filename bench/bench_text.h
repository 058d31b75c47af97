// The benchmarks' input: a generated text of exactly n UTF-16 units that mixes ASCII words,
// CR LF, Latin-1, CJK, emoji as surrogate pairs and control characters, the same on every run.
#pragma once

#include <cstddef>
#include <string>

namespace glyphery::bench {

// The sizes every benchmark is run at, in code units.
inline constexpr std::size_t kSizes[] = {1'000, 32'766, 100'000, 1'000'000};

// `n` units of mixed text. A surrogate pair is never cut at the end: the last unit is then
// an ASCII letter instead. No NUL: a Windows edit box ends its text at the first one.
std::u16string MixedText(std::size_t n);

}  // namespace glyphery::bench
