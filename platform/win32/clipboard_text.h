// Unicode text to and from the Windows clipboard.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace glyphery::win32 {

// Replaces the clipboard's contents with `text` as CF_UNICODETEXT; false when the clipboard
// cannot be opened or the memory cannot be had.
bool SetClipboardText(HWND owner, std::u16string_view text);

// The clipboard's CF_UNICODETEXT up to its terminating zero, or nothing.
std::optional<std::u16string> ClipboardText(HWND owner);

}  // namespace glyphery::win32
