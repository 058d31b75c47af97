// What the Win32 windows take from the system: its DPI and each window's, its message font at a
// DPI, pixel rectangles.
#pragma once

#include <windows.h>

#include "core/window_layout.h"
#include "core/window_placement.h"
#include "platform/win32/unique_handles.h"

namespace glyphery::win32 {

// WM_DPICHANGED, which the headers for Windows 7 leave out.
inline constexpr UINT kDpiChangedMessage = 0x02E0;

// The system's dots per inch, 96 when it cannot be read.
int SystemDpi();

// The dots per inch `window` is drawn at: the program is per-monitor DPI aware, so a window
// takes its monitor's DPI. GetDpiForWindow where the system has it (Windows 10 1607 and later),
// the system's DPI before that.
int WindowDpi(HWND window);

// A new font like the one the system uses for message boxes and dialogs, at `dpi`: the system
// gives it at the system DPI, and it is scaled from there.
UniqueFont CreateMessageFont(int dpi);

// The control's rectangle in client pixels at `dpi`.
RECT ControlRect(const ControlLayout& control, int dpi);

// The outer size of a window of `style`/`exStyle` whose client area is `clientWidth` x
// `clientHeight` pixels, with or without a menu bar, with the frame of `dpi`
// (AdjustWindowRectExForDpi where the system has it).
SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, bool hasMenu,
                         int dpi);

// The top-left corner that centres a `size` window over `area`, kept inside the work area.
POINT CentredOver(const RECT& area, SIZE size);

// The top-left corner of a `size` window opened beside `owner` on `side`, as
// core/window_placement.h places it, with the gap of `dpi`, on the owner's work area.
POINT BesideOwner(HWND owner, SIZE size, int dpi, BesideSide side);

}  // namespace glyphery::win32
