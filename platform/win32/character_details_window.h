// The Character Details window on Windows: a window of its own, owned by Form1, whose read-only
// multi-line edit shows everything the core tells of the list's current unit, read by a screen
// reader under the name "Character Details".
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "listing/code_page.h"
#include "platform/win32/unique_handles.h"
#include "platform/win32/window_base.h"

namespace glyphery::win32 {

class CharacterDetailsWindow final : public WindowBase {
public:
    CharacterDetailsWindow(HINSTANCE instance, const CodePage& page);
    ~CharacterDetailsWindow() override;
    CharacterDetailsWindow(const CharacterDetailsWindow&) = delete;
    CharacterDetailsWindow& operator=(const CharacterDetailsWindow&) = delete;

    // Shows the window beside `owner`, creating it when it is not open, and moves the focus into
    // its text; shows unit `index` of `text` (nothing when there is no such unit). False when
    // the window cannot be created.
    bool Open(HWND owner, std::u16string_view text, std::optional<std::size_t> index);
    // The same showing `details` as they are; the focus moves into its text when `activate`.
    bool Open(HWND owner, std::u16string_view details, bool activate);
    // While it is open: makes it the active window, the focus in its text (F6 from Form1).
    void Activate();
    // Whether `window` is this window or one of its controls.
    bool Holds(HWND window) const;
    // While it is open: shows unit `index` of `text`. Nothing happens when it is closed.
    void Follow(std::u16string_view text, std::optional<std::size_t> index);
    // While it is open: shows `details`, lines ended by LF, as they are.
    void Show(std::u16string_view details);
    // Closes it (Esc and its close button do the same); it is made again at the next Open.
    // Closed while active, it hands the activation back to its owner first, whose control that
    // had the focus takes it again.
    void Close();

    // Hwnd(): the window while it is open; Dpi(): the DPI it is laid out for.
    bool IsOpen() const { return Hwnd() != nullptr; }
    // The read-only edit that holds the text.
    HWND TextBox() const { return edit_; }

    // The caption, as the window's title bar and a screen reader give it.
    static constexpr std::wstring_view kCaption = L"Character Details";
    // Its client area when it opens, in twips (pixels at its monitor's DPI): room for the
    // longest code page line and every line of a unit. It can be resized.
    static constexpr int kClientWidthTwips = 5400;
    static constexpr int kClientHeightTwips = 6000;

private:
    bool Create(HWND owner);
    static LRESULT CALLBACK EditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR self);
    // WindowBase: WM_CREATE makes the text and its hidden name; the window's messages; its
    // moves to another DPI; and the controls forgotten once the window is gone.
    bool OnCreate() override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void LayOutForDpi(int dpi) override;
    void OnWindowGone() override;
    void FitEdit();

    HINSTANCE instance_;
    const CodePage& page_;
    HWND edit_ = nullptr;
    HWND label_ = nullptr;  // hidden: the text's accessible name
    UniqueFont font_;
    std::wstring shown_;  // the edit's text, CR LF line ends
};

}  // namespace glyphery::win32
