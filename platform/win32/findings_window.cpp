// The Findings window: created at its first opening beside Form1, sized in twips at its
// monitor's DPI and laid out again when that or its size changes; its list asks Form1 for the
// rows it shows, and closing it only hides it, so its check boxes keep their state.
#include "platform/win32/findings_window.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "core/twips.h"
#include "main_window/findings_window_texts.h"
#include "platform/win32/system_metrics.h"

namespace glyphery::win32 {
namespace {

constexpr wchar_t kClassName[] = L"GlypheryFindings";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
constexpr int kSummaryId = 101;
constexpr int kListId = 102;
constexpr int kStatusId = 103;
constexpr int kCopyId = 104;
constexpr int kFirstCheckId = 110;  // then one for each category, in kAllCategories' order
constexpr int kCheckColumns = 2;
constexpr int kMarginTwips = 120;
constexpr int kGapTwips = 90;

std::wstring Wide(std::u16string_view text) { return {text.begin(), text.end()}; }

// The text with CR LF line ends, as a static control breaks lines.
std::wstring ShownLines(std::u16string_view text) {
    std::wstring lines;
    lines.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit == u'\n') lines += L'\r';
        lines += static_cast<wchar_t>(unit);
    }
    return lines;
}

SIZE FrameSize(int dpi) {
    return WindowSizeForClient(TwipsToPixels(FindingsWindow::kClientWidthTwips, dpi),
                               TwipsToPixels(FindingsWindow::kClientHeightTwips, dpi), kStyle, kExStyle,
                               false, dpi);
}

int LineHeight(HWND window, HFONT font) {
    const WindowDc dc(window);
    if (dc.Get() == nullptr) return 16;
    SelectedObject selected(dc.Get(), font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc.Get(), &metrics);
    return std::max<int>(1, metrics.tmHeight);
}

int TextWidth(HWND window, HFONT font, const std::wstring& text) {
    const WindowDc dc(window);
    if (dc.Get() == nullptr) return 0;
    SelectedObject selected(dc.Get(), font);
    RECT box{};
    ::DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &box, DT_SINGLELINE | DT_CALCRECT);
    return box.right - box.left;
}

}  // namespace

FindingsWindow::FindingsWindow(HINSTANCE instance, HWND owner, Actions actions)
    : instance_(instance), owner_(owner), actions_(std::move(actions)) {}

FindingsWindow::~FindingsWindow() { DestroyDetached(); }

bool FindingsWindow::IsOpen() const { return Hwnd() != nullptr && ::IsWindowVisible(Hwnd()); }

HWND FindingsWindow::CheckBox(findings::FindingCategory category) const {
    const auto at = static_cast<std::size_t>(
        std::find(findings::kAllCategories.begin(), findings::kAllCategories.end(), category) -
        findings::kAllCategories.begin());
    return at < checks_.size() ? checks_[at] : nullptr;
}

bool FindingsWindow::Create() {
    WNDCLASSEXW windowClass{};
    windowClass.hInstance = instance_;
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassOnce(windowClass)) {
        return false;
    }
    const int ownerDpi = WindowDpi(owner_);
    SIZE size = FrameSize(ownerDpi);
    POINT corner = BesideOwner(owner_, size, ownerDpi, BesideSide::Left);
    const std::wstring caption = Wide(kFindingsWindowTitle);
    HWND created =
        CreateFor(kExStyle, kClassName, caption.c_str(), kStyle, corner, size, owner_, nullptr, instance_);
    if (created == nullptr) {
        return false;
    }
    if (Dpi() != ownerDpi) {  // placed on a monitor of another DPI than the owner's
        size = FrameSize(Dpi());
        corner = BesideOwner(owner_, size, ownerDpi, BesideSide::Left);
        ::SetWindowPos(created, nullptr, corner.x, corner.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Layout();
    return true;
}

bool FindingsWindow::OnCreate() {
    HWND created = Hwnd();
    font_ = CreateMessageFont(Dpi());
    const auto child = [&](DWORD exStyle, const wchar_t* className, const std::wstring& text, DWORD style,
                           int id) {
        HWND control =
            ::CreateWindowExW(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                              created, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
        if (control != nullptr)
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
        return control;
    };
    summary_ = child(0, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kSummaryId);
    list_ = child(
        WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"Findings",
        WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
        kListId);
    status_ = child(0, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kStatusId);
    for (std::size_t i = 0; i < checks_.size(); ++i) {
        const std::wstring checkCaption = Wide(FindingsCheckBoxCaption(findings::kAllCategories[i]));
        checks_[i] = child(0, L"BUTTON", checkCaption, WS_TABSTOP | BS_AUTOCHECKBOX,
                           kFirstCheckId + static_cast<int>(i));
        ::SendMessageW(checks_[i], BM_SETCHECK, BST_CHECKED, 0);
    }
    copy_ = child(0, L"BUTTON", Wide(kCopyRepairedTextCaption), WS_TABSTOP | BS_PUSHBUTTON, kCopyId);
    if (summary_ == nullptr || list_ == nullptr || status_ == nullptr || copy_ == nullptr ||
        std::find(checks_.begin(), checks_.end(), nullptr) != checks_.end()) {
        return false;
    }
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    ListView_InsertColumn(list_, 0, &column);
    return true;
}

void FindingsWindow::Open(bool activate) {
    if (Hwnd() == nullptr && !Create()) {
        return;
    }
    if (!::IsWindowVisible(Hwnd())) {
        ::ShowWindow(Hwnd(), activate ? SW_SHOW : SW_SHOWNOACTIVATE);
    }
    if (activate) {
        ::SetWindowPos(Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        ::SetForegroundWindow(Hwnd());
        ::SetFocus(list_);
    }
}

void FindingsWindow::Close() {
    if (!IsOpen()) {
        return;
    }
    // Left to itself the system would activate whatever window comes next, not always the owner.
    if (::GetActiveWindow() == Hwnd() && ::IsWindowVisible(owner_) && ::IsWindowEnabled(owner_)) {
        ::SetActiveWindow(owner_);
    }
    ::ShowWindow(Hwnd(), SW_HIDE);
}

bool FindingsWindow::Holds(HWND window) const {
    return Hwnd() != nullptr && window != nullptr && (window == Hwnd() || ::IsChild(Hwnd(), window));
}

bool FindingsWindow::PreTranslateMessage(MSG& message) {
    if (!IsOpen() || !Holds(message.hwnd)) {
        return false;
    }
    return ::IsDialogMessageW(Hwnd(), &message) != FALSE;
}

void FindingsWindow::ShowSummary(std::u16string_view summary) {
    if (summary_ == nullptr) {
        return;
    }
    ::SetWindowTextW(summary_, ShownLines(summary).c_str());
    std::size_t lines = 1;
    for (std::size_t at = 0; at + 1 < summary.size(); ++at) lines += summary[at] == u'\n';
    const int wanted = static_cast<int>(std::clamp<std::size_t>(lines, 3, 12));
    if (wanted != summaryLines_) {
        summaryLines_ = wanted;
        Layout();
    }
}

void FindingsWindow::ShowStatus(std::u16string_view status) {
    if (status_ != nullptr) ::SetWindowTextW(status_, ShownLines(status).c_str());
}

void FindingsWindow::ShowFindingCount(std::size_t count, std::size_t unchanged) {
    if (list_ == nullptr) {
        return;
    }
    const std::size_t old = std::exchange(count_, count);
    if (old != count) {
        ListView_SetItemCountEx(list_, static_cast<int>(std::min<std::size_t>(count, INT_MAX)),
                                LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    }
    if (unchanged < std::max(old, count)) {
        ::InvalidateRect(list_, nullptr, FALSE);  // the rows it shows are asked for again
    }
}

void FindingsWindow::OnWindowGone() {
    summary_ = list_ = status_ = copy_ = nullptr;
    checks_.fill(nullptr);
    count_ = 0;
}

LRESULT FindingsWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            return OnCommand(LOWORD(wParam), HIWORD(wParam));
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_SIZE:
            Layout();
            return 0;
        case WM_CLOSE:
            Close();
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && list_ != nullptr && ::GetFocus() == nullptr)
                ::SetFocus(list_);
            return 0;
        default:
            return DefaultAnswer(message, wParam, lParam);
    }
}

LRESULT FindingsWindow::OnCommand(int id, int code) {
    if (id == IDCANCEL) {  // Esc, from IsDialogMessage
        Close();
    } else if (id == IDOK) {  // Enter: on a row it chooses the row, on the button it presses it
        HWND focus = ::GetFocus();
        if (focus == list_) {
            ChooseSelectedRow();
        } else if (focus == copy_ && actions_.copyRepairedText) {
            actions_.copyRepairedText();
        }
    } else if (id == kCopyId && code == BN_CLICKED) {
        if (actions_.copyRepairedText) actions_.copyRepairedText();
    } else if (id >= kFirstCheckId && id < kFirstCheckId + static_cast<int>(checks_.size()) &&
               code == BN_CLICKED) {
        const auto at = static_cast<std::size_t>(id - kFirstCheckId);
        const bool shown = ::SendMessageW(checks_[at], BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (actions_.categoryShown) actions_.categoryShown(findings::kAllCategories[at], shown);
    }
    return 0;
}

LRESULT FindingsWindow::OnNotify(const NMHDR& header) {
    if (header.hwndFrom != list_ || list_ == nullptr) {
        return 0;
    }
    switch (header.code) {
        case LVN_GETDISPINFOW: {
            auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
            if ((info.item.mask & LVIF_TEXT) == 0 || info.item.pszText == nullptr ||
                info.item.cchTextMax <= 0) {
                return 0;
            }
            const std::u16string row = actions_.rowText && info.item.iItem >= 0
                                           ? actions_.rowText(static_cast<std::size_t>(info.item.iItem))
                                           : std::u16string();
            // The list view draws one line: a line break in the text would show as a box.
            const std::size_t length =
                std::min(row.size(), static_cast<std::size_t>(info.item.cchTextMax - 1));
            for (std::size_t i = 0; i < length; ++i) {
                const wchar_t unit = static_cast<wchar_t>(row[i]);
                info.item.pszText[i] = unit == L'\n' || unit == L'\r' ? L' ' : unit;
            }
            info.item.pszText[length] = L'\0';
            return 0;
        }
        case NM_RETURN:
            ChooseSelectedRow();
            return 0;
        case NM_DBLCLK: {
            const auto& activated = reinterpret_cast<const NMITEMACTIVATE&>(header);
            if (activated.iItem >= 0 && actions_.chosen)
                actions_.chosen(static_cast<std::size_t>(activated.iItem));
            return 0;
        }
        default:
            return 0;
    }
}

void FindingsWindow::ChooseSelectedRow() {
    const int row = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
    if (row >= 0 && actions_.chosen) actions_.chosen(static_cast<std::size_t>(row));
}

void FindingsWindow::Layout() {
    if (Hwnd() == nullptr || list_ == nullptr) {
        return;
    }
    RECT client{};
    ::GetClientRect(Hwnd(), &client);
    const int margin = TwipsToPixels(kMarginTwips, Dpi());
    const int gap = TwipsToPixels(kGapTwips, Dpi());
    const int line = LineHeight(Hwnd(), font_.Get());
    const int width = std::max(0, static_cast<int>(client.right) - 2 * margin);
    const int checkRows = (static_cast<int>(checks_.size()) + kCheckColumns - 1) / kCheckColumns;
    const int checkHeight = line + gap / 2;
    const int buttonHeight = line + 2 * gap;
    const int buttonWidth = TextWidth(Hwnd(), font_.Get(), Wide(kCopyRepairedTextCaption)) + 4 * gap;

    int y = margin;
    const int summaryHeight = summaryLines_ * line;
    ::MoveWindow(summary_, margin, y, width, summaryHeight, TRUE);
    y += summaryHeight + gap;
    const int bottom = static_cast<int>(client.bottom) - margin;
    const int buttonTop = bottom - buttonHeight;
    const int checksTop = buttonTop - gap - checkRows * checkHeight;
    const int statusTop = checksTop - gap - line;
    const int listHeight = std::max(line, statusTop - gap - y);
    ::MoveWindow(list_, margin, y, width, listHeight, TRUE);
    ListView_SetColumnWidth(list_, 0, std::max(0, width - ::GetSystemMetrics(SM_CXVSCROLL) - 4));
    ::MoveWindow(status_, margin, statusTop, width, line, TRUE);
    const int columnWidth = width / kCheckColumns;
    for (std::size_t i = 0; i < checks_.size(); ++i) {
        const int column = static_cast<int>(i) % kCheckColumns;
        const int row = static_cast<int>(i) / kCheckColumns;
        ::MoveWindow(checks_[i], margin + column * columnWidth, checksTop + row * checkHeight, columnWidth,
                     checkHeight, TRUE);
    }
    ::MoveWindow(copy_, margin, buttonTop, std::min(width, buttonWidth), buttonHeight, TRUE);
}

void FindingsWindow::LayOutForDpi(int dpi) {
    UniqueFont font = CreateMessageFont(dpi);
    if (font) {
        for (HWND control : {summary_, list_, status_, copy_}) {
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
        }
        for (HWND check : checks_)
            ::SendMessageW(check, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
        const UniqueFont old =
            std::exchange(font_, std::move(font));  // the controls draw with the new one now
    }
    Layout();
}

}  // namespace glyphery::win32
