// Unicode text onto the Windows clipboard, for the list's copy.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace glyphery::win32 {

// Replaces the clipboard's contents with `text` as CF_UNICODETEXT; false when the clipboard
// cannot be opened or the memory cannot be had.
bool SetClipboardText(HWND owner, std::u16string_view text);

}  // namespace glyphery::win32
