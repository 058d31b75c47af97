// Where a window opens beside another one (the Character Details window beside Form1), in the
// screen's pixels: the rule both front ends follow.
#pragma once

namespace glyphery {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;  // one past the last pixel
    int bottom = 0;
    bool operator==(const ScreenRect&) const = default;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The gap between a window and one placed beside it, in twips (8 pixels at 96 dpi).
inline constexpr int kBesideGapTwips = 120;

// The side a window opens on: the Character Details window on the owner's right, the Findings
// window on its left, so that both can be open beside Form1.
enum class BesideSide { Right, Left };

// The top-left corner of a window of `width` x `height` pixels placed beside `owner` (the
// owner's frame) with `gap` pixels between them, level with its top: on `side`, else on the
// other side where the work area has no room there, and always kept inside `work` (at its edge,
// over the owner, when neither side has room).
ScreenPoint PlaceBeside(const ScreenRect& owner, int width, int height, const ScreenRect& work, int gap,
                        BesideSide side = BesideSide::Right);

}  // namespace glyphery
