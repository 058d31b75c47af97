// Glyphery.exe: creates Form1 and runs the message loop until the window is gone.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "platform/active_code_page.h"
#include "platform/win32/form1_window.h"
#include "platform/win32/system_registry.h"

// Starts the common controls and OLE, creates the window and pumps messages until destroying the
// window posts the quit message, whose code becomes the exit code; a failed creation returns 1.
// The registry is declared before the window, which uses it by reference, so it outlives it.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    const HRESULT ole = ::OleInitialize(nullptr);  // the About picture is decoded through OLE

    glyphery::win32::SystemRegistry registry;
    auto form1 = glyphery::win32::Form1Window::Create(instance, glyphery::platform::ActiveCodePage(),
                                                      registry, [] { ::PostQuitMessage(0); });
    if (!form1) {
        ::MessageBoxW(nullptr, L"The main window could not be created.", L"Glyphery", MB_OK | MB_ICONERROR);
        if (SUCCEEDED(ole)) {
            ::OleUninitialize();
        }
        return 1;
    }
    form1->Show(showCommand);

    MSG message{};
    // Greater than zero, because GetMessageW returns 0 for the quit message and -1 for an error,
    // and both must end the loop.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (form1->PreTranslateMessage(message)) {
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // The window goes before OLE is closed, so that whatever it still holds from OLE is released
    // first.
    form1.reset();
    if (SUCCEEDED(ole)) {
        ::OleUninitialize();
    }
    return static_cast<int>(message.wParam);
}
