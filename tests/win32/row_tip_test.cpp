// The row's tooltip on Windows, as a user meets it: the mouse moved over a row by real input,
// the tooltip window that then shows, and its text read back: the character's name, then the row
// as drawn, on two lines ended by CR LF; another row under the mouse shows that row's tip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form1_fixture.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

// Moves the mouse pointer to `screen` as the mouse does (SendInput, absolute), so that the window
// under it gets the hardware's mouse messages.
void MoveMouseTo(POINT screen) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((screen.x * 65536LL + width / 2) / width);
    input.mi.dy = static_cast<LONG>((screen.y * 65536LL + height / 2) / height);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof input);
}

BOOL CALLBACK CollectTip(HWND window, LPARAM found) {
    if (ClassName(window) == u"tooltips_class32" && ::IsWindowVisible(window)) {
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    }
    return TRUE;
}

// The text of the tooltip window showing now on this thread, as a screen reader reads a window's
// text; nothing while none shows.
std::u16string ShownTip() {
    std::vector<HWND> tips;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectTip, reinterpret_cast<LPARAM>(&tips));
    return tips.empty() ? std::u16string() : WindowText(tips.front());
}

class RowTipTest : public Form1Fixture {
protected:
    // The middle of `row` on the screen.
    POINT RowOnScreen(int row) const {
        RECT bounds{LVIR_BOUNDS, 0, 0, 0};
        ::SendMessageW(List(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds));
        POINT middle{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
        ::ClientToScreen(List(), &middle);
        return middle;
    }
    // Hovers over `row` and waits for its tip.
    std::u16string HoverTip(int row) {
        MoveMouseTo(RowOnScreen(row));
        std::u16string tip;
        PumpUntil(
            [&] {
                tip = ShownTip();
                return !tip.empty();
            },
            5000);
        return tip;
    }
    void TearDown() override {
        MoveMouseTo(POINT{0, 0});  // off the list, so that no tip stays for the next test
        Pump(50);
        Form1Fixture::TearDown();
    }
};

TEST_F(RowTipTest, HoveringARowShowsItsNameAndTheRowAsDrawnNeverTheRawLine) {
    SetText(u"\u00E9\r\u202E\U0001F600");
    Pump(30);
    MoveMouseTo(POINT{0, 0});
    Pump(100);
    ASSERT_EQ(ShownTip(), u"") << "no tip before the mouse is over a row";
    const std::vector<std::u16string> tips = {
        u"U+00E9 LATIN SMALL LETTER E WITH ACUTE\r\n\u2066\u00E9\u2069 ASCII:[233]",
        u"U+000D CARRIAGE RETURN\r\n\u2066CR\u2069 ASCII:[13]",
        u"U+202E RIGHT-TO-LEFT OVERRIDE\r\n\u2066RLO\u2069 ASCII:[63]",
        u"U+D83D\r\n\u2066D83D\u2069 ASCII:[63]",
    };
    for (const int row : {0, 2, 1, 3}) {
        EXPECT_EQ(HoverTip(row), tips[static_cast<std::size_t>(row)]) << "row " << row;
    }
    // Below the last row there is no row, and no tip.
    RECT client{};
    ::GetClientRect(List(), &client);
    POINT empty{client.right / 2, client.bottom - 3};
    ::ClientToScreen(List(), &empty);
    MoveMouseTo(empty);
    EXPECT_TRUE(PumpUntil([] { return ShownTip().empty(); }, 3000)) << "the tip went with the row";
    Pump(1200);
    EXPECT_EQ(ShownTip(), u"") << "none comes back below the rows";
}

}  // namespace
}  // namespace glyphery::win32
