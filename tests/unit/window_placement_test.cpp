// A window placed beside its owner: right, else left, always on the work area.
#include <gtest/gtest.h>

#include "core/window_placement.h"

namespace glyphery {
namespace {

// Checks where PlaceBeside puts a window of a given size next to an owner, with a gap of 8 passed
// as the last number. Rectangles are left, top, right, bottom. The preferred side is tried first,
// then the other, and the result is held inside the work area, its left and top edges winning when
// the window is too large.
TEST(PlaceBeside, RightOfTheOwnerElseLeftAlwaysOnTheWorkArea) {
    const ScreenRect work{0, 0, 1280, 800};
    struct Case {
        const char* what;
        ScreenRect owner;
        int width;
        int height;
        ScreenPoint expected;
    } const cases[] = {
        {"room on the right", {100, 50, 400, 600}, 300, 400, {408, 50}},
        {"no room on the right: on the left", {900, 50, 1200, 600}, 300, 400, {592, 50}},
        {"room on neither side: on the left, at the work area's edge",
         {200, 50, 1100, 600},
         300,
         400,
         {0, 50}},
        {"owner's top too low for the height: moved up", {100, 600, 400, 790}, 300, 400, {408, 400}},
        {"owner above the work area: moved down", {100, -80, 400, 300}, 300, 400, {408, 0}},
        {"larger than the work area: its top-left corner shows", {100, 50, 400, 600}, 2000, 900, {0, 0}},
    };
    // With the owner's right edge at 1200, 1200 + 8 + 300 passes 1280, so the window goes to 900 -
    // 8 - 300 = 592.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlaceBeside(c.owner, c.width, c.height, work, 8), c.expected);
    }
}

TEST(PlaceBeside, OnTheLeftWhenAskedElseRight) {
    // The Findings window opens on Form1's left, so that the details can open on its right.
    const ScreenRect work{0, 0, 1280, 800};
    EXPECT_EQ(PlaceBeside({500, 50, 800, 600}, 300, 400, work, 8, BesideSide::Left), (ScreenPoint{192, 50}));
    EXPECT_EQ(PlaceBeside({100, 50, 400, 600}, 300, 400, work, 8, BesideSide::Left), (ScreenPoint{408, 50}))
        << "no room on the left: on the right";
    // Left gives 200 - 308 = -108 and right would end at 1408, so x becomes 1280 - 300 = 980.
    EXPECT_EQ(PlaceBeside({200, 50, 1100, 600}, 300, 400, work, 8, BesideSide::Left), (ScreenPoint{980, 50}))
        << "room on neither side: on the right, at the work area's edge";
}

TEST(PlaceBeside, KeepsToAWorkAreaThatDoesNotStartAtZero) {
    const ScreenRect secondMonitor{1280, 0, 2560, 1024};
    // 2400 + 308 passes 2560, so x is 2000 - 308 = 1692, still right of this area's own left edge,
    // 1280.
    EXPECT_EQ(PlaceBeside({2000, 100, 2400, 700}, 300, 400, secondMonitor, 8), (ScreenPoint{1692, 100}));
    EXPECT_EQ(PlaceBeside({1300, 100, 1700, 700}, 300, 400, secondMonitor, 8), (ScreenPoint{1708, 100}));
}

}  // namespace
}  // namespace glyphery
