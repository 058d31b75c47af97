// A Form1 shown and in front for a test, with the helpers the tests of its list and details
// share: setting Text1's text, making a row current, keys with modifiers held.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/active_code_page.h"
#include "platform/win32/form1_window.h"
#include "tests/support/test_registry.h"
#include "win32_test_support.h"

namespace glyphery::win32::testing_support {

class Form1Fixture : public testing::Test {
protected:
    void SetUp() override {
        window_ =
            Form1Window::Create(::GetModuleHandleW(nullptr), platform::ActiveCodePage(), registry_, [] {});
        ASSERT_TRUE(window_);
        window_->Show(SW_SHOWNORMAL);
        ::SetForegroundWindow(window_->Hwnd());
        Pump(30);
        // The lines below are written out for code page 1252, the Wine session's (C.UTF-8).
        ASSERT_EQ(platform::ActiveCodePage().Number(), 1252) << "run under a locale with ANSI code page 1252";
    }
    void TearDown() override { SetModifiers(false, false); }

    HWND List() const { return window_->List1().Hwnd(); }
    HWND Text1() const { return window_->Text1(); }

    void SetText(std::u16string_view text) {
        const std::wstring wide(text.begin(), text.end());
        ::SendMessageW(Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    // The row the user moved to, as a click would leave it: selected and focused.
    void ClickRow(int row) {
        ListView_SetItemState(List(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    int CurrentRow() const { return ListView_GetNextItem(List(), -1, LVNI_SELECTED); }
    std::pair<DWORD, DWORD> Text1Selection() const {
        DWORD start = 0;
        DWORD end = 0;
        ::SendMessageW(Text1(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    // Holds Ctrl and Shift down (or lets them go) as the controls see them through GetKeyState.
    static void SetModifiers(bool control, bool shift) {
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = control ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }
    // A key pressed on `target`, as the message loop hands it on.
    static void Key(HWND target, WPARAM key) {
        ::SendMessageW(target, WM_KEYDOWN, key, 1);
        ::SendMessageW(target, WM_KEYUP, key, 0xC0000001);
    }

    TestRegistry registry_;
    std::unique_ptr<Form1Window> window_;
};

}  // namespace glyphery::win32::testing_support
