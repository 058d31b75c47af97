// Keys and mouse clicks sent as the user makes them (SendInput, through the system's input
// queue to the window in front), and a message loop that hands them to Form1 as Glyphery.exe's does.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <vector>

#include "platform/win32/form1_window.h"
#include "win32_test_support.h"

namespace glyphery::win32::testing_support {

// Presses `key` with `modifiers` held (VK_SHIFT, VK_CONTROL ...), then lets them all go.
inline bool PressKey(WORD key, std::initializer_list<WORD> modifiers = {}) {
    std::vector<INPUT> inputs;
    const auto add = [&](WORD virtualKey, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (const WORD modifier : modifiers) add(modifier, false);
    add(key, false);
    add(key, true);
    for (auto modifier = modifiers.end(); modifier != modifiers.begin();) add(*--modifier, true);
    return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

// A click of the right mouse button at `screen` (screen pixels).
inline bool RightClickAt(POINT screen) {
    const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = static_cast<LONG>(((screen.x - left) * 65535LL + width / 2) / (width - 1));
        input.mi.dy = static_cast<LONG>(((screen.y - top) * 65535LL + height / 2) / (height - 1));
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    }
    inputs[0].mi.dwFlags |= MOUSEEVENTF_MOVE;
    inputs[1].mi.dwFlags |= MOUSEEVENTF_RIGHTDOWN;
    inputs[2].mi.dwFlags |= MOUSEEVENTF_RIGHTUP;
    return ::SendInput(3, inputs, sizeof(INPUT)) == 3;
}

// Glyphery.exe's message loop for `milliseconds`, or until `done`: Form1's keyboard handling
// first, then translation and dispatch.
template <typename Done>
bool PumpAsTheProgram(Form1Window& form1, Done done, int milliseconds = 3000) {
    const DWORD end = ::GetTickCount() + static_cast<DWORD>(milliseconds);
    for (;;) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (form1.PreTranslateMessage(message)) {
                continue;
            }
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        if (done()) {
            return true;
        }
        if (static_cast<LONG>(::GetTickCount() - end) >= 0) {
            return false;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

}  // namespace glyphery::win32::testing_support
