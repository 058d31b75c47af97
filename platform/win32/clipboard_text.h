// Unicode text to and from the Windows clipboard.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace glyphery::win32 {

// Replaces the clipboard's contents with `text` as CF_UNICODETEXT; false when the clipboard
// cannot be opened or the memory cannot be had.
bool SetClipboardText(HWND owner, std::u16string_view text);

// The same for a text of `length` units that `write` puts straight into the clipboard's memory
// (length units, the terminating zero is added), so that a large text is not copied twice.
bool SetClipboardTextWrittenBy(HWND owner, std::size_t length, const std::function<void(char16_t*)>& write);

// The clipboard's CF_UNICODETEXT up to its terminating zero, or nothing.
std::optional<std::u16string> ClipboardText(HWND owner);

}  // namespace glyphery::win32
