// What a screen reader reads of List1 on Windows: the list's IAccessible, a list whose children
// are its rows (child id = row + 1), as the system's own list boxes and list views show theirs.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <cstddef>
#include <optional>
#include <string>

namespace glyphery::win32 {

// What the accessible object asks of the list it stands for.
class AccessibleRows {
public:
    virtual ~AccessibleRows() = default;
    virtual HWND Window() const = 0;
    virtual std::size_t RowCount() const = 0;
    // The row's line as it travels in text ended by a NUL (a NUL row reads as its short name).
    virtual std::u16string RowName(std::size_t row) const = 0;
    // Which character the row is: "U+XXXX NAME".
    virtual std::u16string RowDescription(std::size_t row) const = 0;
    virtual std::optional<std::size_t> CurrentRow() const = 0;
    virtual bool HasFocus() const = 0;
    // The row's rectangle in client pixels, whether or not it is scrolled into view.
    virtual RECT RowRect(std::size_t row) const = 0;
    virtual bool RowInView(std::size_t row) const = 0;
    virtual std::optional<std::size_t> RowAt(POINT client) const = 0;
    // The row made current as a click would make it, and a row's default action (its details).
    virtual void SelectRow(std::size_t row) = 0;
    virtual void ActivateRow(std::size_t row) = 0;
};

// Creates the list's accessible object, with one reference for the caller; null on failure.
// Disconnect it when the list goes: a screen reader may still hold it, and every call then fails.
IAccessible* CreateCharacterListAccessible(AccessibleRows& rows);
void DisconnectCharacterListAccessible(IAccessible* accessible);

}  // namespace glyphery::win32
