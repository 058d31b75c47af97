// Text1's own context menu, opened by a right click of the mouse, offers what a key would act
// on: with the list's unit highlighted there nothing is selected, so nothing can be cut, copied
// or deleted; a selection the user made can be.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form1_fixture.h"
#include "platform/win32/clipboard_text.h"
#include "real_input.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

// Which of the edit menu's items can be chosen; `shown` false when no menu appeared.
struct EditMenuItems {
    bool shown = false;
    bool cut = false;
    bool copy = false;
    bool clear = false;
    bool paste = false;
};

class Text1ContextMenuTest : public Form1Fixture {
protected:
    // Right-clicks the middle of Text1 and reads its menu's items while it is open.
    EditMenuItems RightClickText1() {
        EditMenuItems items;
        ModalSteps steps({[&] {
            HWND menuWindow = ::FindWindowW(L"#32768", nullptr);
            if (menuWindow == nullptr || !::IsWindowVisible(menuWindow)) {
                return false;
            }
            auto menu = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, 0x01E1 /* MN_GETHMENU */, 0, 0));
            if (menu == nullptr) {
                return false;
            }
            const auto enabled = [menu](UINT command) {
                const UINT state = ::GetMenuState(menu, command, MF_BYCOMMAND);
                return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) == 0;
            };
            items.shown = ::GetMenuState(menu, WM_CUT, MF_BYCOMMAND) != static_cast<UINT>(-1);
            items.cut = enabled(WM_CUT);
            items.copy = enabled(WM_COPY);
            items.clear = enabled(WM_CLEAR);
            items.paste = enabled(WM_PASTE);
            ::EndMenu();
            return true;
        }});
        RECT box{};
        ::GetWindowRect(Text1(), &box);
        EXPECT_TRUE(RightClickAt(POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2}));
        PumpAsTheProgram(*window_, [&] { return steps.Finished(); });
        Pump(20);
        return items;
    }
};

TEST_F(Text1ContextMenuTest, OffersCutCopyAndDeleteOnlyForASelectionTheUserMade) {
    const struct {
        const char* name;
        bool fromList;  // the list's row highlighted in Text1, the focus in the list
        DWORD start;    // else Text1 has the focus and this selection
        DWORD end;
        std::pair<DWORD, DWORD> after;  // Text1's selection once the menu has gone
        bool somethingSelected;
    } cases[] = {
        {"the list's unit highlighted", true, 0, 0, {2, 2}, false},
        {"a selection of the user's", false, 0, 2, {0, 2}, true},
        {"only a caret", false, 1, 1, {1, 1}, false},
    };
    ASSERT_TRUE(SetClipboardText(window_->Hwnd(), u"something to paste"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(u"abc");
        if (c.fromList) {
            ::SetFocus(List());
            ClickRow(1);
            ASSERT_EQ(Text1Selection(), (std::pair<DWORD, DWORD>{1, 2})) << "the highlight";
        } else {
            ::SetFocus(Text1());
            ::SendMessageW(Text1(), EM_SETSEL, c.start, c.end);
        }
        const EditMenuItems items = RightClickText1();
        ASSERT_TRUE(items.shown) << "no edit menu";
        EXPECT_EQ(items.cut, c.somethingSelected);
        EXPECT_EQ(items.copy, c.somethingSelected);
        EXPECT_EQ(items.clear, c.somethingSelected);
        EXPECT_TRUE(items.paste);
        EXPECT_EQ(Text1Selection(), c.after);
        EXPECT_FALSE(window_->Text1Highlight());
        EXPECT_EQ(WindowText(Text1()), u"abc");
        if (c.fromList) {
            EXPECT_EQ(CurrentRow(), 1) << "the list stays on the unit it showed";
        }
    }
}

}  // namespace
}  // namespace glyphery::win32
