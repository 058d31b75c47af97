// Twips, the unit of every window and control size: 1440 to the inch, 15 to a pixel at 96 dpi.
#pragma once

namespace glyphery {

inline constexpr int kTwipsPerInch = 1440;

// Pixels for a length in twips on a surface of the given dots per inch, rounded to nearest.
constexpr int TwipsToPixels(int twips, int dpi) {
    const long long scaled = static_cast<long long>(twips) * dpi;
    return static_cast<int>(scaled >= 0 ? (scaled + kTwipsPerInch / 2) / kTwipsPerInch
                                        : -((-scaled + kTwipsPerInch / 2) / kTwipsPerInch));
}

}  // namespace glyphery
