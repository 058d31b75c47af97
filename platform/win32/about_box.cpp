// The About dialog: an empty in-memory template whose controls come from the frmAbout table,
// sized in pixels at the dialog's DPI and laid out again when it changes, centred on its owner,
// with transparent labels over the picture.
#include "platform/win32/about_box.h"

#include <utility>

#include "about/frm_about_layout.h"
#include "about/start_sys_info.h"
#include "core/scoped_value.h"
#include "core/twips.h"
#include "platform/win32/control_ids.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/system_shell.h"
#include "platform/win32/wide_text.h"
#include "resources/windows/resource_ids.h"

namespace glyphery::win32 {
namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_NOIDLEMSG;
constexpr DWORD kDialogExStyle = 0;

// A dialog template without controls, menu, class or title: everything else is set when
// the dialog starts.
struct EmptyDialogTemplate {
    DLGTEMPLATE dialog;
    WORD menu;
    WORD windowClass;
    WORD title;
};

const wchar_t* ClassFor(ControlKind kind) {
    return kind == ControlKind::CommandButton ? L"BUTTON" : L"STATIC";
}

// The program's icon at the small icon size; shared, so the system keeps and frees it.
HICON LoadSmallIcon(HINSTANCE instance) {
    const int size = ::GetSystemMetrics(SM_CXSMICON);
    return static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_GLYPHERY), IMAGE_ICON, size, size,
                                           LR_DEFAULTCOLOR | LR_SHARED));
}

}  // namespace

AboutBox::AboutBox(HINSTANCE instance, HICON icon, RegistryApi& registry, const CodePage& page)
    : instance_(instance), icon_(icon), registry_(registry), page_(page) {}

void AboutBox::ShowModal(HWND owner) {
    if (!picture_) {
        picture_.emplace(instance_, IDR_ABOUT_BACKGROUND);
    }
    alignas(4) EmptyDialogTemplate dialogTemplate{};
    dialogTemplate.dialog.style = kDialogStyle;
    dialogTemplate.dialog.dwExtendedStyle = kDialogExStyle;
    const ScopedAssign<HWND> opening(owner_, owner);
    fittedFonts_.clear();  // the last opening's labels are gone
    RunModalDialog(instance_, dialogTemplate.dialog, owner);
}

LRESULT AboutBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            return OnCommand(LOWORD(wParam), HIWORD(wParam));
        case WM_ERASEBKGND:
            return OnEraseBackground(reinterpret_cast<HDC>(wParam));
        case WM_CTLCOLORSTATIC:
            return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        default:
            return DefaultAnswer(message, wParam, lParam);
    }
}

bool AboutBox::OnCreate() {
    HWND dialog = Hwnd();
    const int dpi = Dpi();
    const WindowLayout& layout = FrmAboutLayout();
    const SIZE size =
        WindowSizeForClient(TwipsToPixels(layout.clientWidth, dpi), TwipsToPixels(layout.clientHeight, dpi),
                            kDialogStyle, kDialogExStyle, false, dpi);
    RECT ownerRect{};
    if (owner_ == nullptr || !::GetWindowRect(owner_, &ownerRect)) {
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &ownerRect, 0);
    }
    const POINT corner = CentredOver(ownerRect, size);
    ::SetWindowPos(dialog, nullptr, corner.x, corner.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    // The caption's icon at the small size, drawn for it, rather than the big one scaled down.
    const HICON smallIcon = LoadSmallIcon(instance_);
    ::SendMessageW(dialog, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(smallIcon != nullptr ? smallIcon : icon_));
    CreateControls(Dpi());  // the move may have taken it to a monitor of another DPI

    LoadFrmAbout(*this);  // caption, version, title: afresh at every opening

    ::SendMessageW(dialog, DM_SETDEFID, IDOK, 0);
    // The controls are not in the template, so the dialog manager has no first control to
    // focus: OK gets the focus once the dialog is up.
    HWND ok = ::GetDlgItem(dialog, IDOK);
    ::SetFocus(ok);
    ::PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ok), TRUE);
    return true;  // the focus is set
}

void AboutBox::UseFontFor(int dpi) {
    if (font_ && fontDpi_ == dpi) {
        return;
    }
    UniqueFont font = CreateMessageFont(dpi);
    if (font || !font_) {
        font_ = std::move(font);
        fontDpi_ = dpi;
    }
}

void AboutBox::CreateControls(int dpi) {
    UseFontFor(dpi);
    for (const ControlLayout& control : FrmAboutLayout().controls) {
        const int id = ControlId(control.name);
        const RECT box = ControlRect(control, dpi);
        const bool hidden = control.width == 0 || control.height == 0;
        DWORD style = WS_CHILD | (hidden ? 0 : WS_VISIBLE);
        if (control.kind == ControlKind::CommandButton) {
            style |= WS_TABSTOP | (id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        } else {
            style |= SS_LEFT | SS_NOPREFIX;
        }
        const std::wstring text = ToWide(control.text);
        HWND child = ::CreateWindowExW(0, ClassFor(control.kind), text.c_str(), style, box.left, box.top,
                                       box.right - box.left, box.bottom - box.top, Hwnd(),
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
        if (child != nullptr) {
            ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
            if (control.kind == ControlKind::Label) {
                FitLabelText(child);
            }
        }
    }
}

// A label's text wraps within the label; where the system font is too large for the place
// the table gives, the label gets the largest smaller font with which the whole text shows.
void AboutBox::FitLabelText(HWND label) {
    RECT place{};
    ::GetClientRect(label, &place);
    if (place.right <= 0 || place.bottom <= 0) {
        return;
    }
    const int length = ::GetWindowTextLengthW(label);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(label, text.data(), length + 1)));
    LOGFONTW description{};
    ::GetObjectW(font_.Get(), sizeof description, &description);
    const WindowDc labelDc(label);
    HDC dc = labelDc.Get();
    if (dc == nullptr) {
        return;
    }
    const LONG sign = description.lfHeight < 0 ? -1 : 1;
    LONG height = description.lfHeight * sign;
    constexpr LONG kSmallestHeight = 8;  // pixels
    UniqueFont fitted;
    for (;;) {
        RECT needed = place;
        HFONT trying = fitted ? fitted.Get() : font_.Get();
        {
            SelectedObject selected(dc, trying);
            ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
                        DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
        }
        if ((needed.bottom <= place.bottom && needed.right <= place.right) || height <= kSmallestHeight) {
            break;
        }
        --height;
        description.lfHeight = height * sign;
        description.lfWidth = 0;
        fitted.Reset(::CreateFontIndirectW(&description));
        if (!fitted) {
            break;
        }
    }
    if (fitted) {
        ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(fitted.Get()), FALSE);
        fittedFonts_.push_back(std::move(fitted));
    }
}

// Moved to a monitor of another DPI, the frame at the system's rectangle: every control at its
// place and with its font at the new DPI, each label fitted again. The controls do not exist yet
// when the first move in WM_INITDIALOG changes the DPI.
void AboutBox::LayOutForDpi(int dpi) {
    UniqueFont old;  // the controls draw with it until they have the new one
    if (UniqueFont font = CreateMessageFont(dpi)) {
        old = std::exchange(font_, std::move(font));
        fontDpi_ = dpi;
    }
    std::vector<UniqueFont> oldFitted = std::exchange(fittedFonts_, {});
    for (const ControlLayout& control : FrmAboutLayout().controls) {
        HWND child = ::GetDlgItem(Hwnd(), ControlId(control.name));
        if (child == nullptr) {
            continue;
        }
        const RECT box = ControlRect(control, dpi);
        ::SetWindowPos(child, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
        if (control.kind == ControlKind::Label) {
            FitLabelText(child);
        }
    }
    // The labels are transparent: the base draws the picture under them again, then them.
}

INT_PTR AboutBox::OnCommand(int id, int code) {
    if (id == IDOK || id == IDCANCEL) {  // OK, Enter, Esc and the close button
        ::EndDialog(Hwnd(), id);
        return TRUE;
    }
    if (id == IDC_CMDSYSINFO && code == BN_CLICKED) {
        SystemShell shell(Hwnd());
        StartSysInfo(registry_, page_, shell);
        return TRUE;
    }
    return FALSE;
}

INT_PTR AboutBox::OnEraseBackground(HDC dc) {
    RECT client{};
    ::GetClientRect(Hwnd(), &client);
    // The picture covers the client area; only what it leaves, if anything, is filled.
    if (picture_ && !picture_->Empty()) {
        const SIZE covered = picture_->SizeAt(Dpi());
        const SavedDcState saved(dc);
        ::ExcludeClipRect(dc, 0, 0, covered.cx, covered.cy);
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_3DFACE));
    } else {
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_3DFACE));
    }
    if (picture_) {
        picture_->Draw(dc, Dpi());
    }
    ::SetWindowLongPtrW(Hwnd(), DWLP_MSGRESULT, TRUE);
    return TRUE;
}

INT_PTR AboutBox::OnCtlColorStatic(HDC dc, HWND label) {
    ::SetBkMode(dc, TRANSPARENT);
    const bool isVersion = ::GetDlgCtrlID(label) == IDC_LBLVERSION;
    ::SetTextColor(dc, isVersion ? ::GetSysColor(COLOR_WINDOWTEXT) : RGB(0, 0, 0));
    return reinterpret_cast<INT_PTR>(::GetStockObject(NULL_BRUSH));
}

void AboutBox::SetCaption(std::u16string_view caption) {
    const std::wstring text = ToWide(caption);
    ::SetWindowTextW(Hwnd(), text.c_str());
}

void AboutBox::SetLabelText(std::string_view controlName, std::u16string_view text) {
    const std::wstring wide = ToWide(text);
    HWND label = ::GetDlgItem(Hwnd(), ControlId(controlName));
    ::SetWindowTextW(label, wide.c_str());
    ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    FitLabelText(label);
}

}  // namespace glyphery::win32
