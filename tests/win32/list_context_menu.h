// Opens List1's context menu from the keyboard and picks one of its items by its access key,
// noting the items' captions on the way, inside the menu's own modal loop.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/character_list_view.h"
#include "win32_test_support.h"

namespace glyphery::win32::testing_support {

// The captions of the menu's items, as shown; empty when no menu appeared.
inline std::vector<std::u16string> PickFromListMenu(CharacterListView& list, wchar_t accessKey) {
    std::vector<std::u16string> captions;
    HWND owner = ::GetParent(list.Hwnd());
    ModalSteps steps({[&] {
        HWND menuWindow = ::FindWindowW(L"#32768", nullptr);
        if (menuWindow == nullptr || !::IsWindowVisible(menuWindow)) {
            return false;
        }
        auto menu = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, 0x01E1 /* MN_GETHMENU */, 0, 0));
        for (int i = 0; menu != nullptr && i < ::GetMenuItemCount(menu); ++i) {
            wchar_t caption[64] = {};
            const int length = ::GetMenuStringW(menu, i, caption, 64, MF_BYPOSITION);
            captions.emplace_back(caption, caption + length);
        }
        ::PostMessageW(owner, WM_CHAR, accessKey, 0);
        return true;
    }});
    list.ShowContextMenu(POINT{-1, -1});
    Pump(20);
    return captions;
}

}  // namespace glyphery::win32::testing_support
