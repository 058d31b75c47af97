// What the Win32 windows take from the system: its DPI, its message font, pixel rectangles.
#pragma once

#include <windows.h>

#include "core/window_layout.h"
#include "platform/win32/unique_handles.h"

namespace glyphery::win32 {

// The system's dots per inch (the program is system-DPI aware), 96 when it cannot be read.
int SystemDpi();

// A new font like the one the system uses for message boxes and dialogs.
UniqueFont CreateMessageFont();

// The control's rectangle in client pixels at `dpi`.
RECT ControlRect(const ControlLayout& control, int dpi);

// The outer size of a window of `style`/`exStyle` whose client area is `clientWidth` x
// `clientHeight` pixels, with or without a menu bar.
SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, bool hasMenu);

// The top-left corner that centres a `size` window over `area`, kept inside the work area.
POINT CentredOver(const RECT& area, SIZE size);

}  // namespace glyphery::win32
