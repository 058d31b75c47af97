// A window placed beside its owner, kept on the owner's work area.
#include "core/window_placement.h"

#include <algorithm>

namespace glyphery {

ScreenPoint PlaceBeside(const ScreenRect& owner, int width, int height, const ScreenRect& work, int gap,
                        BesideSide side) {
    const int right = owner.right + gap;
    const int left = owner.left - gap - width;
    ScreenPoint corner{side == BesideSide::Right ? right : left, owner.top};
    if (side == BesideSide::Right && corner.x + width > work.right) corner.x = left;
    if (side == BesideSide::Left && corner.x < work.left) corner.x = right;
    // Kept inside the work area; where the window is larger than it, its top-left corner shows.
    corner.x = std::max(work.left, std::min(corner.x, work.right - width));
    corner.y = std::max(work.top, std::min(corner.y, work.bottom - height));
    return corner;
}

}  // namespace glyphery
