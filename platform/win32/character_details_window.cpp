// The Character Details window: created on first use beside Form1, sized in twips at its
// monitor's DPI and laid out again when that changes; it takes the focus when it opens, and Esc
// or the close button destroys it, handing the focus back to Form1.
#include "platform/win32/character_details_window.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "core/twips.h"
#include "listing/character_details.h"
#include "platform/win32/system_metrics.h"

namespace glyphery::win32 {
namespace {

constexpr wchar_t kClassName[] = L"GlypheryCharacterDetails";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = 0;
constexpr int kEditId = 1;

// The details text with CR LF line ends, as an edit control shows lines.
std::wstring EditLines(std::u16string_view text) {
    std::wstring lines;
    lines.reserve(text.size() + text.size() / 16);
    for (const char16_t unit : text) {
        if (unit == u'\n') {
            lines += L"\r\n";
        } else {
            lines += static_cast<wchar_t>(unit);
        }
    }
    return lines;
}

// The outer size for the client area at `dpi`.
SIZE FrameSize(int dpi) {
    return WindowSizeForClient(TwipsToPixels(CharacterDetailsWindow::kClientWidthTwips, dpi),
                               TwipsToPixels(CharacterDetailsWindow::kClientHeightTwips, dpi), kStyle,
                               kExStyle, false, dpi);
}

}  // namespace

CharacterDetailsWindow::CharacterDetailsWindow(HINSTANCE instance, const CodePage& page)
    : instance_(instance), page_(page) {}

CharacterDetailsWindow::~CharacterDetailsWindow() { Close(); }

bool CharacterDetailsWindow::Create(HWND owner) {
    WNDCLASSEXW windowClass{};
    windowClass.hInstance = instance_;
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassOnce(windowClass)) {
        return false;
    }
    const int dpi = WindowDpi(owner);
    SIZE size = FrameSize(dpi);
    POINT corner = BesideOwner(owner, size, dpi, BesideSide::Right);
    const std::wstring caption(kCaption);
    HWND created =
        CreateFor(kExStyle, kClassName, caption.c_str(), kStyle, corner, size, owner, nullptr, instance_);
    if (created == nullptr) {
        return false;
    }
    if (Dpi() != dpi) {  // placed on a monitor of another DPI than the owner's
        size = FrameSize(Dpi());
        corner = BesideOwner(owner, size, dpi, BesideSide::Right);
        ::SetWindowPos(created, nullptr, corner.x, corner.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return true;
}

bool CharacterDetailsWindow::Open(HWND owner, std::u16string_view text, std::optional<std::size_t> index) {
    return Open(owner,
                index && *index < text.size() ? CharacterDetailsText(text, *index, page_) : std::u16string(),
                true);
}

bool CharacterDetailsWindow::Open(HWND owner, std::u16string_view details, bool activate) {
    const bool created = Hwnd() == nullptr;
    if (created && !Create(owner)) {
        return false;
    }
    Show(details);
    if (created) {
        ::ShowWindow(Hwnd(), activate ? SW_SHOW : SW_SHOWNOACTIVATE);
    }
    if (activate) {
        Activate();
    }
    return true;
}

void CharacterDetailsWindow::Activate() {
    if (Hwnd() == nullptr) {
        return;
    }
    ::SetWindowPos(Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(Hwnd());
    if (edit_ != nullptr && ::GetFocus() != edit_) {
        ::SetFocus(edit_);
    }
}

bool CharacterDetailsWindow::Holds(HWND window) const {
    return Hwnd() != nullptr && window != nullptr && (window == Hwnd() || ::IsChild(Hwnd(), window));
}

void CharacterDetailsWindow::Follow(std::u16string_view text, std::optional<std::size_t> index) {
    Show(index && *index < text.size() ? CharacterDetailsText(text, *index, page_) : std::u16string());
}

void CharacterDetailsWindow::Show(std::u16string_view details) {
    if (edit_ == nullptr) {
        return;
    }
    std::wstring lines = EditLines(details);
    if (lines == shown_) {
        return;  // the same unit in the same place: the reader's place in the text stays
    }
    shown_ = std::move(lines);
    ::SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown_.c_str()));
}

void CharacterDetailsWindow::Close() {
    if (Hwnd() == nullptr) {
        return;
    }
    // Left to itself the system would activate whatever window comes next, not always the owner.
    HWND owner = ::GetWindow(Hwnd(), GW_OWNER);
    if (::GetActiveWindow() == Hwnd() && owner != nullptr && ::IsWindowVisible(owner) &&
        ::IsWindowEnabled(owner)) {
        ::SetActiveWindow(owner);
    }
    ::DestroyWindow(Hwnd());
}

void CharacterDetailsWindow::OnWindowGone() {
    edit_ = nullptr;
    label_ = nullptr;
    shown_.clear();
    font_.Reset();
}

bool CharacterDetailsWindow::OnCreate() {
    font_ = CreateMessageFont(Dpi());
    // A screen reader names an edit after the static text before it: a hidden one, since the
    // caption already says what the window is.
    const std::wstring name(kCaption);
    label_ = ::CreateWindowExW(0, L"STATIC", name.c_str(), WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
                               Hwnd(), nullptr, instance_, nullptr);
    constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE |
                                 ES_READONLY | ES_AUTOVSCROLL | ES_NOHIDESEL;
    edit_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", kEditStyle, 0, 0, 0, 0, Hwnd(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), instance_, nullptr);
    if (edit_ == nullptr) {
        return false;  // a window without its text cannot work
    }
    ::SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    ::SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
    ::SetWindowSubclass(edit_, &CharacterDetailsWindow::EditProcedure, 1, reinterpret_cast<DWORD_PTR>(this));
    FitEdit();
    return true;
}

LRESULT CharacterDetailsWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            FitEdit();
            return 0;
        case WM_SETFOCUS:  // activated: the text takes the focus, for reading and selecting
            if (edit_ != nullptr) {
                ::SetFocus(edit_);
            }
            return 0;
        case WM_CLOSE:
            Close();
            return 0;
        case WM_CTLCOLORSTATIC:  // a read-only edit: drawn on the window colour, as text to read
            if (reinterpret_cast<HWND>(lParam) == edit_) {
                const auto dc = reinterpret_cast<HDC>(wParam);
                ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
                ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
                return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
            }
            return DefaultAnswer(message, wParam, lParam);
        default:
            return DefaultAnswer(message, wParam, lParam);
    }
}

// At the system's rectangle for the new DPI already: the text in the font for it.
void CharacterDetailsWindow::LayOutForDpi(int dpi) {
    UniqueFont font = CreateMessageFont(dpi);
    if (font && edit_ != nullptr) {
        ::SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
        const UniqueFont old = std::exchange(font_, std::move(font));  // the edit draws with the new one now
    }
    FitEdit();
}

void CharacterDetailsWindow::FitEdit() {
    if (edit_ == nullptr) {
        return;
    }
    RECT client{};
    ::GetClientRect(Hwnd(), &client);
    ::MoveWindow(edit_, 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
}

// Esc closes the window from its text as from anywhere in it.
LRESULT CALLBACK CharacterDetailsWindow::EditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                                       UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<CharacterDetailsWindow*>(data);
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(edit, &CharacterDetailsWindow::EditProcedure, 1);
        return ::DefSubclassProc(edit, message, wParam, lParam);
    }
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        ::PostMessageW(self->Hwnd(), WM_CLOSE, 0, 0);
        return 0;
    }
    if (message == WM_CHAR && wParam == VK_ESCAPE) {
        return 0;  // no beep for the Esc that closed the window
    }
    return ::DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace glyphery::win32
