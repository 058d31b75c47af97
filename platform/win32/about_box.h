// frmAbout on Windows: a modal dialog built from the window table, over the background picture.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "about/frm_about.h"
#include "listing/code_page.h"
#include "platform/win32/about_picture.h"
#include "platform/win32/unique_handles.h"
#include "platform/win32/window_base.h"
#include "registry/registry_api.h"

namespace glyphery::win32 {

class AboutBox final : public AboutView, public WindowBase {
public:
    AboutBox(HINSTANCE instance, HICON icon, RegistryApi& registry, const CodePage& page);
    AboutBox(const AboutBox&) = delete;
    AboutBox& operator=(const AboutBox&) = delete;

    // Loads the dialog afresh and shows it modally over `owner`, which takes no input until it
    // closes; returns then.
    void ShowModal(HWND owner);

    // Hwnd(): the dialog while it is open, otherwise nullptr. Dpi(): the DPI the open dialog is
    // laid out for, its monitor's, followed on WM_DPICHANGED.

    void SetCaption(std::u16string_view caption) override;
    void SetLabelText(std::string_view controlName, std::u16string_view text) override;

private:
    // WindowBase: WM_INITDIALOG, the dialog's messages and its moves to another DPI.
    bool OnCreate() override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void LayOutForDpi(int dpi) override;
    INT_PTR OnCommand(int id, int code);
    INT_PTR OnEraseBackground(HDC dc);
    INT_PTR OnCtlColorStatic(HDC dc, HWND label);
    void CreateControls(int dpi);
    // Makes font_ for `dpi` unless it is made for it already.
    void UseFontFor(int dpi);
    void FitLabelText(HWND label);

    HINSTANCE instance_;
    HICON icon_;
    RegistryApi& registry_;
    const CodePage& page_;
    UniqueFont font_;
    int fontDpi_ = 0;
    std::vector<UniqueFont> fittedFonts_;  // smaller fonts of labels whose text would not fit
    std::optional<AboutPicture> picture_;  // decoded at the first opening
    HWND owner_ = nullptr;                 // while it opens
};

}  // namespace glyphery::win32
