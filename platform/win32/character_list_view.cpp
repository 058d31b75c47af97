// The character list control: a row count instead of items, rows drawn by the row painter from
// the listing with their findings' marks, one current row, the keys, clicks and wheel of a list,
// a row's tooltip, and the list menu's commands and keys, handed to the window. Nothing it does
// looks at more rows than it shows.
#include "platform/win32/character_list_view.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "listing/readable_listing.h"
#include "listing/row_look.h"
#include "listing/row_tip.h"
#include "platform/win32/clipboard_text.h"
#include "platform/win32/unique_handles.h"

namespace glyphery::win32 {
namespace {

// Shows a text as a list with one row for each UTF-16 unit, and keeps just a scroll position,
// top_, and one optional current row beside the listing. Messages from the system, from the
// accessible object and from programs that send list view messages end in a few shared steps:
// ScrollTo moves the rows, SetCurrent changes the current row and tells the window, and PaintRows
// draws what is asked for. After a change to the row count, the height, the font or top_, the
// scroll bar and the tooltip's rectangle have to be brought up to date, which those steps do.
// Commands are not carried out here but passed to the callbacks in actions_.
constexpr UINT_PTR kTipTool = 1;
constexpr UINT_PTR kRepeatTimer = 1;  // a scroll bar part held down scrolls again
constexpr UINT kRepeatFirst = 300;    // ms before the first repeat
constexpr UINT kRepeatNext = 50;      // ms between repeats
// The widest a row's tooltip grows before it breaks a line; its CR LF breaks it anyway.
constexpr int kTipWidth = 1000;

// GetKeyState gives the key as it was when the message now being handled was posted, so Shift or
// Ctrl released a moment later still counts.
bool KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// Window rectangles hold 32-bit values, which a long list outgrows: row 200,000,000 at 16 pixels a
// row is at 3,200,000,000, and is held at LONG_MAX, 2,147,483,647, instead of wrapping to a
// negative place.
LONG Clamped(long long value) { return static_cast<LONG>(std::clamp<long long>(value, LONG_MIN, LONG_MAX)); }

}  // namespace

// The painter and font are set first because a window gets messages while it is still being
// created. If the class or the window cannot be made, the object stays without a window: the
// listing still takes text, and the methods that need a window return early.
CharacterListView::CharacterListView(HWND parent, int id, const RECT& bounds, const CodePage& page,
                                     HFONT font)
    : listing_(page) {
    painter_.emplace(font);
    font_ = font;
    const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    WNDCLASSEXW windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassOnce(windowClass)) {
        return;
    }
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    if (CreateFor(WS_EX_CLIENTEDGE, kClassName, L"Characters", kStyle, POINT{bounds.left, bounds.top},
                  SIZE{bounds.right - bounds.left, bounds.bottom - bounds.top}, parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance) == nullptr) {
        return;
    }
    // Measured once the window exists, since the row height comes from its device context.
    ApplyFont(font);
    UpdateScrollBar();
    tip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Hwnd(), nullptr,
                             instance, nullptr);
    // The tool is added without TTF_SUBCLASS, so the tooltip sees no mouse messages by itself;
    // OnMouseMove and OnMouseButton relay them. A list whose tooltip could not be made works
    // without one.
    if (tip_ != nullptr) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = Hwnd();
        tool.uId = kTipTool;
        tool.lpszText = LPSTR_TEXTCALLBACKW;  // the row under the mouse, asked for when it shows
        ::SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        ::SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
    }
}

// The tooltip goes first, while its owner still exists. The last call may come after OnWindowGone
// has made the same one, and then does nothing, as accessible_ is already null.
CharacterListView::~CharacterListView() {
    if (tip_ != nullptr) {
        ::DestroyWindow(tip_);
        tip_ = nullptr;
    }
    DestroyDetached();  // while the members its messages would use are still there
    DisconnectAccessible();
}

void CharacterListView::OnWindowGone() {
    tip_ = nullptr;  // owned by the list, destroyed with it
    DisconnectAccessible();
}

// Disconnect comes before Release because Release may delete the object; if a screen reader still
// holds it, it lives on but can no longer reach this list. The member is cleared as the reference
// is given up, so a second call is harmless.
void CharacterListView::DisconnectAccessible() {
    if (accessible_ != nullptr) {
        DisconnectCharacterListAccessible(accessible_);
        std::exchange(accessible_, nullptr)->Release();
    }
}

LRESULT CharacterListView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The casts to short keep the sign: with the mouse captured, a point 10 pixels left of the
    // list arrives as 0xFFF6 and must read as -10, not 65526. The value has a meaning for mouse
    // messages only.
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
        case WM_PAINT:
            return OnPaint();
        case WM_ERASEBKGND:
            return 1;  // every pixel is painted with the rows
        case WM_PRINTCLIENT: {
            RECT client{};
            ::GetClientRect(Hwnd(), &client);
            PaintRows(reinterpret_cast<HDC>(wParam), client);
            return 0;
        }
        case WM_SIZE:
            // A taller window shows more rows, so the largest allowed top_ falls; without this,
            // empty space would open under the last row.
            top_ = std::min(top_, MaxTop());
            UpdateScrollBar();
            UpdateTipRect();
            ::InvalidateRect(Hwnd(), nullptr, FALSE);
            return 0;
        case WM_SETFONT:
            ApplyFont(reinterpret_cast<HFONT>(wParam));
            if (LOWORD(lParam) != 0) ::InvalidateRect(Hwnd(), nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        case WM_GETDLGCODE:
            // In a dialog-style message loop, arrows and typed characters then come to the list
            // instead of moving the focus. Tab is not claimed and still leaves it.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_KEYDOWN:
            return OnKeyDown(wParam);
        case WM_CHAR:
            return OnChar(static_cast<wchar_t>(wParam));
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // The class has CS_DBLCLKS, so the second of two quick clicks on an arrow arrives as a
            // double click; it is treated as one more press, or every other click would be lost.
            if (message != WM_RBUTTONDOWN && bar_.HitTest(at) != ListScrollBar::Part::None) {
                return OnBarPress(at);
            }
            return OnMouseButton(message, at);
        case WM_MOUSEMOVE:
            if (pressed_ != ListScrollBar::Part::None) return OnBarDrag(at);
            return OnMouseMove(at);
        case WM_LBUTTONUP:
        // Losing the capture to another window ends the press just as letting go does, or the
        // repeat timer would go on scrolling.
        case WM_CAPTURECHANGED:
            if (pressed_ != ListScrollBar::Part::None) EndBarPress();
            return 0;
        case WM_TIMER:
            if (wParam == kRepeatTimer) return OnBarRepeat();
            return 0;
        case WM_MOUSEWHEEL:
            return OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        case WM_VSCROLL:
            return OnVScroll(LOWORD(wParam), HIWORD(wParam));
        case WM_CANCELMODE:
            if (pressed_ != ListScrollBar::Part::None) EndBarPress();
            return 0;
        case WM_SETFOCUS:
            return OnFocus(true);
        case WM_KILLFOCUS:
            return OnFocus(false);
        case WM_NOTIFY: {
            auto& header = *reinterpret_cast<NMHDR*>(lParam);
            // The test for null keeps a notification without a sender from matching when there is
            // no tooltip.
            if (header.hwndFrom == tip_ && tip_ != nullptr) return OnNotifyFromTip(header);
            return 0;
        }
        case WM_GETOBJECT:
            return OnGetObject(wParam, lParam);
        default:
            // List view messages are answered here, so programs can read and drive this control as
            // they would a system list view.
            if (const std::optional<LRESULT> answered = OnListViewMessage(message, wParam, lParam)) {
                return *answered;
            }
            // WM_CONTEXTMENU goes on to the parent, which shows the list's menu.
            return DefaultAnswer(message, wParam, lParam);
    }
}

// Needs the window. The painter is rebuilt for the font, and a new row height changes how many
// rows fit, so top_, the scroll bar and the tooltip follow in that order. The font stays the
// caller's: the handle is kept and never deleted here.
void CharacterListView::ApplyFont(HFONT font) {
    font_ = font;
    painter_.emplace(font);
    const WindowDc dc(Hwnd());
    if (dc.Get() != nullptr) {
        // At least 1, because the height is a divisor in the paging, hit testing and painting
        // below.
        rowHeight_ = std::max(1, painter_->RowHeight(dc.Get()));
    }
    top_ = std::min(top_, MaxTop());
    UpdateScrollBar();
    UpdateTipRect();
}

void CharacterListView::SetFont(HFONT font) {
    if (Hwnd() == nullptr) {
        painter_.emplace(font);
        font_ = font;
        return;
    }
    ApplyFont(font);
    ::InvalidateRect(Hwnd(), nullptr, FALSE);
}

void CharacterListView::Place(const RECT& bounds) {
    if (Hwnd() == nullptr) {
        return;
    }
    ::SetWindowPos(Hwnd(), nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                   bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The client area less the scroll bar while one is shown. Rows are laid out, hit and scrolled in
// this part, so a change in the bar's presence changes their width.
RECT CharacterListView::RowsArea() const {
    RECT client{};
    if (Hwnd() != nullptr) ::GetClientRect(Hwnd(), &client);
    if (bar_.Visible()) client.right = std::max<LONG>(client.left, client.right - ListScrollBar::Width());
    return client;
}

// Counts whole rows only: 205 pixels at 20 a row make 10. It is never 0, even in a window without
// height, which the page keys rely on when they take 1 from it.
std::size_t CharacterListView::RowsPerPage() const {
    RECT client{};
    if (Hwnd() != nullptr) ::GetClientRect(Hwnd(), &client);
    return static_cast<std::size_t>(std::max<LONG>(1, client.bottom / rowHeight_));
}

// The largest top_ that still fills the page: 100 rows at 10 a page give 90. A list that fits has
// 0, so it cannot be scrolled.
std::size_t CharacterListView::MaxTop() const {
    const std::size_t count = listing_.RowCount();
    const std::size_t page = RowsPerPage();
    return count > page ? count - page : 0;
}

RECT CharacterListView::RowRect(std::size_t row) const {
    const RECT client = RowsArea();
    // Computed with signed 64-bit numbers because a row above the view has a negative place: row 3
    // with top_ at 5 and 20 pixels a row runs from -40 to -20.
    const long long y = (static_cast<long long>(row) - static_cast<long long>(top_)) * rowHeight_;
    return RECT{0, Clamped(y), client.right, Clamped(y + rowHeight_)};
}

bool CharacterListView::RowInView(std::size_t row) const {
    RECT client{};
    ::GetClientRect(Hwnd(), &client);
    // Rounded up, unlike RowsPerPage, so a row cut by the lower edge counts as in view: 205 pixels
    // at 20 a row show 11 rows. Otherwise that row would be left out when it needs drawing again.
    const auto shown = static_cast<std::size_t>((client.bottom + rowHeight_ - 1) / rowHeight_);
    return row < listing_.RowCount() && row >= top_ && row - top_ < shown;
}

std::optional<std::size_t> CharacterListView::RowAt(POINT client) const {
    const RECT area = RowsArea();
    // Negative points are refused before the division, whose result is turned into an unsigned
    // number. The scroll bar and the space under the last row give no row either.
    if (client.y < 0 || client.y >= area.bottom || client.x < 0 || client.x >= area.right) {
        return std::nullopt;
    }
    const std::size_t row = top_ + static_cast<std::size_t>(client.y / rowHeight_);
    if (row >= listing_.RowCount()) {
        return std::nullopt;
    }
    return row;
}

void CharacterListView::InvalidateRow(std::size_t row) {
    if (!RowInView(row)) {
        return;
    }
    const RECT rect = RowRect(row);
    ::InvalidateRect(Hwnd(), &rect, FALSE);
}

LRESULT CharacterListView::OnPaint() {
    PAINTSTRUCT paint{};
    HDC screen = ::BeginPaint(Hwnd(), &paint);
    if (screen != nullptr) {
        // The painting is limited to the rectangle that needs it, so moving the current row
        // redraws a row or two and not the whole list.
        PaintRows(screen, paint.rcPaint);
        ::EndPaint(Hwnd(), &paint);
    }
    return 0;
}

// Draws `area`, given in client pixels, for the screen and for WM_PRINTCLIENT alike. It changes no
// state and fills the whole area, which is why WM_ERASEBKGND may be skipped.
void CharacterListView::PaintRows(HDC target, const RECT& area) const {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) {
        return;
    }
    // Drawn off screen, then copied at once: a row never shows half drawn.
    UniqueMemoryDc memory(::CreateCompatibleDC(target));
    UniqueBitmap bitmap(memory ? ::CreateCompatibleBitmap(target, width, height) : nullptr);
    // If the memory DC or the bitmap cannot be made, the rows are drawn straight onto the target:
    // perhaps with flicker, but complete.
    HDC dc = target;
    std::optional<SelectedObject> selected;
    if (bitmap) {
        dc = memory.Get();
        // The bitmap is only as large as `area`, so the origin is shifted next: client point
        // (area.left, area.top) falls on its pixel (0, 0), and the drawing below can keep using
        // client pixels.
        selected.emplace(dc, bitmap.Get());
        ::SetViewportOrgEx(dc, -area.left, -area.top, nullptr);
    }
    ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_WINDOW));
    const std::size_t count = listing_.RowCount();
    const std::size_t first = top_ + static_cast<std::size_t>(std::max<LONG>(0, area.top) / rowHeight_);
    // The lower edge is exclusive, hence the 1 taken off. At 20 pixels a row, an area from 45 to
    // 80 covers rows top_ + 2 (45 / 20) to top_ + 3 (79 / 20); with 80 / 20 a fifth row would be
    // drawn for nothing.
    const std::size_t last = top_ + static_cast<std::size_t>(std::max<LONG>(0, area.bottom - 1) / rowHeight_);
    for (std::size_t row = first; row <= last && row < count; ++row) {
        const bool current = current_ == row;
        // Asked anew at each painting and not stored, so changed findings need no more than
        // RedrawMarks. Without a callback the rows have no marks.
        const std::optional<findings::FindingMark> mark =
            actions_.markOfRow ? actions_.markOfRow(row) : std::nullopt;
        painter_->Paint(dc, RowRect(row), listing_.LineAt(row), current, current, hasFocus_, mark);
    }
    RECT bar = bar_.Bounds();
    RECT barShown{};
    // The bar is drawn after the rows, and only when the area touches it.
    if (::IntersectRect(&barShown, &bar, &area)) {
        bar_.Paint(dc, pressed_);
    }
    if (bitmap) {
        ::BitBlt(target, area.left, area.top, width, height, dc, area.left, area.top, SRCCOPY);
    }
}

// Takes the new text and works out the first row that may look different, so rows above it are not
// redrawn. Without a window the listing is still updated.
void CharacterListView::ShowCharacters(std::u16string_view text, std::size_t unchanged) {
    const std::size_t oldCount = listing_.RowCount();
    const std::size_t kept = listing_.Update(text, unchanged);
    if (Hwnd() == nullptr) {
        return;
    }
    const std::size_t count = listing_.RowCount();
    // The first changed row can lie past neither the old end nor the new one: going from 10 rows
    // to 7 with 10 reported as kept gives 7. A list that was empty is redrawn from row 0.
    const std::size_t firstChanged = oldCount == 0 ? 0 : std::min({kept, oldCount, count});
    // Carries the row to the LVM_SETITEMCOUNT handler, which runs inside the SendMessageW call
    // below. It is cleared afterwards, so the same message from elsewhere counts as a change from
    // row 0.
    changedFrom_ = firstChanged;
    ::SendMessageW(Hwnd(), LVM_SETITEMCOUNT, static_cast<WPARAM>(count),
                   LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    changedFrom_.reset();
}

// Brings the view in line with a row count the listing already has. A current row past the end is
// dropped before anything is laid out, then top_ is pulled back into range.
void CharacterListView::TakeRowCount(std::size_t firstChanged) {
    const std::size_t count = listing_.RowCount();
    if (current_ && *current_ >= count) {
        SetCurrent(std::nullopt);  // its unit is gone
    }
    const std::size_t top = std::min(top_, MaxTop());
    const bool scrolled = top != top_;
    top_ = top;
    UpdateScrollBar();
    UpdateTipRect();
    // When the rows have moved, or the change begins at or above the first one shown, no part of
    // the picture can be kept.
    if (count == 0 || scrolled || firstChanged <= top_) {
        ::InvalidateRect(Hwnd(), nullptr, FALSE);
        return;
    }
    RECT client{};
    ::GetClientRect(Hwnd(), &client);
    const long long y = (static_cast<long long>(firstChanged) - static_cast<long long>(top_)) * rowHeight_;
    if (y < client.bottom) {
        // Redraws from the first changed row to the bottom, so that rows which no longer exist are
        // painted over too. With top_ at 10, a change at row 14 and 20 pixels a row, that is from
        // y = 80 down.
        RECT changed = client;
        changed.top = Clamped(y);
        ::InvalidateRect(Hwnd(), &changed, FALSE);
    }
}

void CharacterListView::UpdateScrollBar() {
    if (Hwnd() == nullptr) {
        return;
    }
    // The bar is drawn again only when its thumb, its arrows' state or its presence have
    // changed; coming or going, it changes the rows' width, and they are all drawn again.
    RECT client{};
    ::GetClientRect(Hwnd(), &client);
    // The copy of the old state is what tells whether anything visible changed; Set is given the
    // current count, page and top_, so those must be right before this is called.
    const ListScrollBar before = bar_;
    bar_.Set(client, listing_.RowCount(), RowsPerPage(), top_);
    if (bar_.Visible() != before.Visible()) {
        ::InvalidateRect(Hwnd(), nullptr, FALSE);
        UpdateTipRect();
    } else if (!bar_.LooksLike(before)) {
        const RECT bar = bar_.Bounds();
        ::InvalidateRect(Hwnd(), &bar, FALSE);
    }
}

// The one way the rows are scrolled, whether by key, wheel, bar or message. Callers may ask for a
// top past the end, as it is held to MaxTop here, but must not let an unsigned value fall below 0.
void CharacterListView::ScrollTo(std::size_t top) {
    top = std::min(top, MaxTop());
    if (top == top_ || Hwnd() == nullptr) {
        return;
    }
    const long long rows = static_cast<long long>(top) - static_cast<long long>(top_);
    top_ = top;
    // True for moves of up to one page either way: with 10 rows a page, 10 rows are shifted and 11
    // are drawn afresh. It also keeps the pixel distance small enough for an int.
    if (rows > -static_cast<long long>(RowsPerPage()) - 1 &&
        rows < static_cast<long long>(RowsPerPage()) + 1) {
        // Rows still in view move; only the ones that come in are drawn. What was still to be
        // painted moves with them.
        const int dy = static_cast<int>(-rows * rowHeight_);
        // The region waiting to be painted is copied before the scroll, as it names places on the
        // screen. Moved by the same distance afterwards, it still covers the rows that had not
        // been drawn. A result above NULLREGION means there was something in it.
        const UniqueRegion pending(::CreateRectRgn(0, 0, 0, 0));
        const bool hadPending = pending && ::GetUpdateRgn(Hwnd(), pending.Get(), FALSE) > NULLREGION;
        const RECT area = RowsArea();  // the rows move, the scroll bar stays
        ::ScrollWindowEx(Hwnd(), 0, dy, &area, &area, nullptr, nullptr, SW_INVALIDATE);
        if (hadPending) {
            ::OffsetRgn(pending.Get(), 0, dy);
            ::InvalidateRgn(Hwnd(), pending.Get(), FALSE);
        }
    } else {
        ::InvalidateRect(Hwnd(), nullptr, FALSE);
    }
    UpdateScrollBar();
    UpdateTipRect();
}

// Scrolls no further than needed: a row above becomes the first, a row below the last whole one.
// With 10 rows a page and top_ at 0, row 25 gives top 16, showing rows 16 to 25.
void CharacterListView::EnsureVisible(std::size_t row) {
    const std::size_t page = RowsPerPage();
    if (row < top_) {
        ScrollTo(row);
    } else if (row - top_ >= page) {
        ScrollTo(row - page + 1);
    }
}

void CharacterListView::SetCurrent(std::optional<std::size_t> row) {
    // Setting the same row again stops here, so no event is sent and the window is not told of a
    // change that did not happen.
    if (row == current_) {
        return;
    }
    // current_ is replaced before anything is announced, so a screen reader or callback that asks
    // back finds the new row. This method does not scroll; MoveTo does that first.
    const std::optional<std::size_t> old = std::exchange(current_, row);
    if (old) InvalidateRow(*old);
    if (row) {
        InvalidateRow(*row);
        // Accessible child ids are row + 1 in a LONG, so a row that has no such id is announced to
        // nobody.
        if (*row < static_cast<std::size_t>(LONG_MAX)) {
            const auto child = static_cast<LONG>(*row + 1);
            ::NotifyWinEvent(EVENT_OBJECT_SELECTION, Hwnd(), OBJID_CLIENT, child);
            if (hasFocus_) ::NotifyWinEvent(EVENT_OBJECT_FOCUS, Hwnd(), OBJID_CLIENT, child);
        }
    }
    if (actions_.currentRowChanged) {
        actions_.currentRowChanged();
    }
}

// The move used by keys, clicks and typing; a row past the end is ignored. It scrolls first, so
// the row is already in its final place when SetCurrent redraws it and calls the window.
void CharacterListView::MoveTo(std::size_t row) {
    if (row >= listing_.RowCount()) {
        return;
    }
    EnsureVisible(row);
    SetCurrent(row);
}

void CharacterListView::MakeCurrent(std::size_t row) {
    if (Hwnd() == nullptr) {
        return;
    }
    MoveTo(row);
}

void CharacterListView::RedrawMarks() {
    if (Hwnd() != nullptr) {
        const RECT rows = RowsArea();
        ::InvalidateRect(Hwnd(), &rows, FALSE);
    }
}

void CharacterListView::Command(ListCommand command, bool fromKeyboard) {
    if (actions_.command) {
        actions_.command(command, fromKeyboard);
    }
}

// The default action of a row, reached by a double click or a screen reader. The row is made
// current first because the command carries no row number.
void CharacterListView::ActivateRow(std::size_t row) {
    MoveTo(row);
    if (current_) {
        Command(ListCommand::Details, false);
    }
}

LRESULT CharacterListView::OnKeyDown(WPARAM key) {
    const bool control = KeyDown(VK_CONTROL);
    const bool alt = KeyDown(VK_MENU);
    const std::size_t count = listing_.RowCount();
    const std::size_t page = RowsPerPage();
    const std::size_t last = count > 0 ? count - 1 : 0;
    const std::size_t at = current_.value_or(0);
    switch (key) {
        case VK_UP:
            // Without a current row, Up and Down both begin at row 0. At either end the row stays
            // the same, and SetCurrent then does nothing.
            if (count > 0) MoveTo(current_ && at > 0 ? at - 1 : 0);
            return 0;
        case VK_DOWN:
            if (count > 0) MoveTo(current_ ? std::min(at + 1, last) : 0);
            return 0;
        case VK_HOME:
            if (count > 0) MoveTo(0);
            return 0;
        case VK_END:
            if (count > 0) MoveTo(last);
            return 0;
        case VK_PRIOR:  // to the top row in view, and from there a page up
            // With 10 rows a page and top_ at 20, Page Up from row 25 goes to 20 and from there to
            // 11. A step is a page less one row, so the old top row stays in view at the bottom;
            // the inner min stops at row 0.
            if (count > 0)
                MoveTo(current_ && at > top_ && at < top_ + page ? top_ : at - std::min(at, page - 1));
            return 0;
        case VK_NEXT: {  // to the last whole row in view, and from there a page down
            // With 10 rows a page and top_ at 20, bottom is 29: Page Down from row 25 goes to 29,
            // the next one to 38, and `last` is the limit.
            const std::size_t bottom = std::min(top_ + page - 1, last);
            if (count > 0)
                MoveTo(current_ && at >= top_ && at < bottom ? bottom : std::min(at + page - 1, last));
            return 0;
        }
        case VK_RETURN:
            if (current_) Command(ListCommand::Details, true);
            return 0;
        case VK_F8:
            // With Ctrl or Alt held the key is not a command of the list and goes on to the
            // default answer.
            if (!control && !alt) {
                Command(KeyDown(VK_SHIFT) ? ListCommand::PreviousFinding : ListCommand::NextFinding, true);
                return 0;
            }
            break;
        case 'F':
            if (control && !alt && KeyDown(VK_SHIFT)) {
                Command(ListCommand::Findings, true);
                return 0;
            }
            break;
        case VK_ESCAPE:
            if (actions_.escape) actions_.escape();
            return 0;
        case 'C':
            // Alt must be up because AltGr reports itself as Ctrl and Alt together, and a
            // character typed with it must not copy.
            if (control && !alt) {
                Command(KeyDown(VK_SHIFT) ? ListCommand::CopyAll : ListCommand::Copy, true);
                return 0;
            }
            break;
        default:
            break;
    }
    return DefaultAnswer(WM_KEYDOWN, key, 0);
}

LRESULT CharacterListView::OnChar(wchar_t typed) {
    if (typed < L' ' || typed == 0x7F || (KeyDown(VK_CONTROL) && !KeyDown(VK_MENU))) {
        return 0;  // Enter, Esc, Tab and Ctrl's characters are no search; AltGr's are
    }
    if (const std::optional<std::size_t> row = FindTyped(typed)) {
        MoveTo(*row);
    }
    return 0;
}

// Finds the next row whose unit has the same capital as the typed one, starting after the current
// row, so typing a letter repeatedly walks through its matches. With 5 rows and row 3 current it
// tries 4, 0, 1, 2 and last 3 itself.
std::optional<std::size_t> CharacterListView::FindTyped(wchar_t typed) const {
    const std::size_t count = listing_.RowCount();
    if (count == 0) {
        return std::nullopt;
    }
    // Filled at the first search and kept. With 65,536 entries there is one for each 16-bit unit,
    // so the lookups need no range check, and a long search makes no system call per row.
    if (capitals_.empty()) {
        // The capital of every unit, as the system's CharUpperW gives it for a single unit.
        capitals_.resize(0x10000);
        for (std::size_t unit = 0; unit < capitals_.size(); ++unit)
            capitals_[unit] = static_cast<wchar_t>(unit);
        ::CharUpperBuffW(capitals_.data(), static_cast<DWORD>(capitals_.size()));
    }
    const wchar_t wanted = capitals_[typed];
    const std::u16string& text = listing_.Text();
    const std::size_t start = current_ ? (*current_ + 1) % count : 0;
    for (std::size_t step = 0; step < count; ++step) {
        // Past the end the search goes on from row 0 by taking the count off, without a division
        // at each step.
        const std::size_t row = start + step < count ? start + step : start + step - count;
        if (capitals_[text[row]] == wanted) {
            return row;
        }
    }
    return std::nullopt;
}

LRESULT CharacterListView::OnMouseButton(UINT message, POINT client) {
    // The focus is taken before the row is chosen, so the row is drawn and announced as focused.
    // SetFocus runs OnFocus before it returns.
    if (::GetFocus() != Hwnd()) {
        ::SetFocus(Hwnd());
    }
    const std::optional<std::size_t> row = RowAt(client);
    // A click under the last row leaves the current row as it is. A right click moves it too, so a
    // menu opened by that click applies to the row under the mouse.
    if (row) {
        MoveTo(*row);
        if (message == WM_LBUTTONDBLCLK) ActivateRow(*row);
    }
    if (tip_ != nullptr) {  // a click puts the tip away
        MSG relayed{Hwnd(), message, 0, MAKELPARAM(client.x, client.y), 0, {}};
        ::SendMessageW(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    return 0;
}

LRESULT CharacterListView::OnMouseMove(POINT client) {
    if (tip_ == nullptr) {
        return 0;
    }
    // Moving within a row relays the mouse without hiding the tip. tipRow_ is empty when the mouse
    // is over the scroll bar or below the rows.
    const std::optional<std::size_t> row = RowAt(client);
    if (row != tipRow_) {
        // Another row: the tip goes, and comes back with that row's text after the hover delay.
        tipRow_ = row;
        ::SendMessageW(tip_, TTM_POP, 0, 0);
        UpdateTipRect();
    }
    MSG relayed{Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y), 0, {}};
    ::SendMessageW(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    return 0;
}

// Keeps the tooltip's hot area on the hovered row after the rows have moved or their count has
// changed. With no row, or one out of view, the rectangle is empty and no tip can appear.
void CharacterListView::UpdateTipRect() {
    if (tip_ == nullptr || Hwnd() == nullptr) {
        return;
    }
    if (tipRow_ && *tipRow_ >= listing_.RowCount()) {
        tipRow_.reset();
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = Hwnd();
    tool.uId = kTipTool;
    tool.rect = tipRow_ && RowInView(*tipRow_) ? RowRect(*tipRow_) : RECT{};
    ::SendMessageW(tip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

LRESULT CharacterListView::OnNotifyFromTip(NMHDR& header) {
    if (header.code != TTN_GETDISPINFOW) {
        return 0;
    }
    auto& info = reinterpret_cast<NMTTDISPINFOW&>(header);
    // The text is kept in a member because the tooltip reads it through the pointer after this
    // method has returned. Without a valid row it is empty.
    tipText_.clear();
    if (tipRow_ && *tipRow_ < listing_.RowCount()) {
        // "U+XXXX NAME", then the row as drawn, the two lines ended by CR LF as a tooltip shows them.
        for (const char16_t unit : RowTip(listing_.LineAt(*tipRow_))) {
            if (unit == u'\n') tipText_ += L'\r';
            tipText_ += static_cast<wchar_t>(unit);
        }
    }
    info.lpszText = tipText_.data();
    info.szText[0] = L'\0';
    info.hinst = nullptr;
    return 0;
}

// A press on the scroll bar: an arrow scrolls a row, the track a page, each again while it is
// held; the thumb is dragged. The current row and the focus stay where they are.
LRESULT CharacterListView::OnBarPress(POINT client) {
    pressed_ = bar_.HitTest(client);
    // How far below the thumb's top edge the mouse took hold, so the thumb does not jump when
    // dragged: with the bar at 0, the thumb at 40 and a press at 52, it is 12.
    grab_ = static_cast<int>(client.y - bar_.Bounds().top) - bar_.ThumbTop();
    ::SetCapture(Hwnd());
    // An arrow or the track scrolls once at once, and again after the first delay. The thumb needs
    // no timer, as it follows the mouse.
    if (pressed_ != ListScrollBar::Part::Thumb) {
        StepBar();
        ::SetTimer(Hwnd(), kRepeatTimer, kRepeatFirst, nullptr);
    }
    const RECT bar = bar_.Bounds();
    ::InvalidateRect(Hwnd(), &bar, FALSE);
    return 0;
}

LRESULT CharacterListView::OnBarDrag(POINT client) {
    if (pressed_ == ListScrollBar::Part::Thumb) {
        ScrollTo(bar_.TopForThumb(client.y, grab_));
    }
    return 0;
}

LRESULT CharacterListView::OnBarRepeat() {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(Hwnd(), &cursor);
    // Paging in the track thus stops when the thumb arrives under the mouse, since the hit is then
    // the thumb. The timer is set again all the same, so scrolling resumes if the mouse returns to
    // the part.
    if (bar_.HitTest(cursor) == pressed_) {  // only while the mouse is still on the part pressed
        StepBar();
    }
    ::SetTimer(Hwnd(), kRepeatTimer, kRepeatNext, nullptr);
    return 0;
}

void CharacterListView::StepBar() {
    const std::size_t page = RowsPerPage();
    switch (pressed_) {
        case ListScrollBar::Part::LineUp:
            // Taking off no more than top_ keeps the unsigned value from wrapping at the first
            // row; the steps down need no such care because ScrollTo limits them.
            ScrollTo(top_ - std::min<std::size_t>(top_, 1));
            break;
        case ListScrollBar::Part::LineDown:
            ScrollTo(top_ + 1);
            break;
        case ListScrollBar::Part::PageUp:
            ScrollTo(top_ - std::min(top_, page));
            break;
        case ListScrollBar::Part::PageDown:
            ScrollTo(top_ + page);
            break;
        default:
            break;
    }
}

void CharacterListView::EndBarPress() {
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window: the
    // handler then finds nothing pressed and does not end the press a second time.
    pressed_ = ListScrollBar::Part::None;
    ::KillTimer(Hwnd(), kRepeatTimer);
    if (::GetCapture() == Hwnd()) ::ReleaseCapture();
    const RECT bar = bar_.Bounds();
    ::InvalidateRect(Hwnd(), &bar, FALSE);
}

LRESULT CharacterListView::OnMouseWheel(int delta) {
    UINT lines = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // A page setting scrolls by whole rows in view; otherwise by the user's number of lines, or 3
    // if the system cannot tell.
    const std::size_t step = lines == WHEEL_PAGESCROLL ? RowsPerPage() : lines;
    // Fine wheels send less than a notch at a time, so the rest is kept: three turns of 40 add up
    // to 120, one notch. A turn of -300 gives -2 notches, 6 rows down at 3 lines each, and leaves
    // -60.
    wheelRemainder_ += delta;
    const int notches = wheelRemainder_ / WHEEL_DELTA;
    wheelRemainder_ -= notches * WHEEL_DELTA;
    if (notches > 0) {
        const std::size_t rows = static_cast<std::size_t>(notches) * step;
        ScrollTo(top_ - std::min(top_, rows));
    } else if (notches < 0) {
        ScrollTo(top_ + static_cast<std::size_t>(-notches) * step);
    }
    return 0;
}

// WM_VSCROLL as a program sends it; the scroll bar's own presses scroll directly.
LRESULT CharacterListView::OnVScroll(int request, int position) {
    const std::size_t page = RowsPerPage();
    switch (request) {
        case SB_LINEUP:
            ScrollTo(top_ - std::min<std::size_t>(top_, 1));
            break;
        case SB_LINEDOWN:
            ScrollTo(top_ + 1);
            break;
        case SB_PAGEUP:
            ScrollTo(top_ - std::min(top_, page));
            break;
        case SB_PAGEDOWN:
            ScrollTo(top_ + page);
            break;
        case SB_TOP:
            ScrollTo(0);
            break;
        case SB_BOTTOM:
            ScrollTo(MaxTop());
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            ScrollTo(static_cast<std::size_t>(std::max(0, position)));
            break;
        default:
            break;
    }
    return 0;
}

LRESULT CharacterListView::OnFocus(bool gained) {
    // Set before the row is redrawn, as its look depends on the focus. When the focus arrives, the
    // current row is announced, or the list itself if there is none.
    hasFocus_ = gained;
    if (current_) {
        InvalidateRow(*current_);
    }
    if (gained) {
        const LONG child = current_ && *current_ < static_cast<std::size_t>(LONG_MAX)
                               ? static_cast<LONG>(*current_ + 1)
                               : CHILDID_SELF;
        ::NotifyWinEvent(EVENT_OBJECT_FOCUS, Hwnd(), OBJID_CLIENT, child);
        if (actions_.currentRowChanged) {  // the list's current row is shown in the text from now on
            actions_.currentRowChanged();
        }
    }
    return 0;
}

LRESULT CharacterListView::OnGetObject(WPARAM wParam, LPARAM lParam) {
    // The object id is a negative 32-bit number, so it is compared as a LONG: on 64-bit Windows
    // the upper half of lParam may not carry the sign.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT) {
        return DefaultAnswer(WM_GETOBJECT, wParam, lParam);
    }
    // Made for the first client that asks and then reused. The list keeps its own reference until
    // DisconnectAccessible; 0 tells the client that no object is offered.
    if (accessible_ == nullptr) {
        accessible_ = CreateCharacterListAccessible(*this);
        if (accessible_ == nullptr) {
            return 0;
        }
    }
    return ::LresultFromObject(IID_IAccessible, wParam, accessible_);
}

std::u16string CharacterListView::RowName(std::size_t row) const {
    // The text is handed out ended by a NUL: a NUL row reads as "NUL\t ASCII:[0]".
    return LineFor(listing_.LineAt(row), TextCarrier::TerminatedUtf16);
}

std::u16string CharacterListView::RowDescription(std::size_t row) const {
    const std::u16string tip = RowTip(listing_.LineAt(row));
    // Keeps the first line of the tip, the one that names the character. Without a line break,
    // find returns npos and the whole text is kept.
    return tip.substr(0, tip.find(u'\n'));
}

// Answers the part of the list view protocol that a one-row selection can serve. An empty result
// means the message is not handled here, and HandleMessage goes on to the default answer. Counts
// and positions are cut to INT_MAX.
std::optional<LRESULT> CharacterListView::OnListViewMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const std::size_t count = listing_.RowCount();
    const auto row = static_cast<std::size_t>(wParam);
    constexpr UINT kCurrent = LVIS_SELECTED | LVIS_FOCUSED;
    switch (message) {
        case LVM_GETITEMCOUNT:
            return static_cast<LRESULT>(std::min<std::size_t>(count, INT_MAX));
        case LVM_SETITEMCOUNT:
            if (wParam != count) return FALSE;  // the count is the listing's
            TakeRowCount(changedFrom_.value_or(0));
            return TRUE;
        case LVM_GETITEMTEXTW: {
            auto* item = reinterpret_cast<LVITEMW*>(lParam);
            if (item == nullptr || item->pszText == nullptr || item->cchTextMax <= 0) return 0;
            const std::u16string line = row < count ? RowName(row) : std::u16string();
            // One place is kept for the closing NUL: a buffer of 10 takes 9 units. A row past the
            // end gives an empty string.
            const std::size_t length = std::min(line.size(), static_cast<std::size_t>(item->cchTextMax - 1));
            std::copy_n(line.begin(), length, item->pszText);
            item->pszText[length] = L'\0';
            return static_cast<LRESULT>(length);
        }
        case LVM_GETNEXTITEM: {
            // A search from the beginning passes -1; read as an int it stays -1, so the next row
            // is start + 1 = 0.
            const auto start = static_cast<long long>(static_cast<int>(wParam));
            const UINT flags = LOWORD(lParam);
            // With one current row, the next selected row after `start` is that row or none. From
            // row 4 with row 7 current it is 7; from 7 on it is -1, which ends a caller's loop.
            if ((flags & (LVNI_SELECTED | LVNI_FOCUSED)) != 0) {
                return current_ && static_cast<long long>(*current_) > start ? static_cast<LRESULT>(*current_)
                                                                             : -1;
            }
            return flags == LVNI_ALL && start + 1 < static_cast<long long>(count)
                       ? static_cast<LRESULT>(start + 1)
                       : -1;
        }
        case LVM_GETITEMSTATE:
            return current_ == row && row < count ? static_cast<LRESULT>(kCurrent & lParam) : 0;
        case LVM_SETITEMSTATE: {
            // As a program sets it: the row made current, or the current row dropped; no scroll.
            const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
            if (item == nullptr) return FALSE;
            // Only the selected and focused bits count, and either one stands for the current row;
            // changes to other state bits are ignored.
            const UINT mask = item->stateMask & kCurrent;
            const UINT wanted = item->state & mask;
            // A row of -1 means all rows. That can clear the current row, but cannot select, since
            // the list has no more than one.
            if (static_cast<int>(wParam) == -1) {
                if (mask != 0 && wanted == 0) SetCurrent(std::nullopt);
                return TRUE;
            }
            if (row >= count) return FALSE;
            if (wanted != 0) {
                SetCurrent(row);
            } else if (mask != 0 && current_ == row) {
                SetCurrent(std::nullopt);
            }
            return TRUE;
        }
        case LVM_GETSELECTEDCOUNT:
            return current_ ? 1 : 0;
        case LVM_GETTOPINDEX:
            return static_cast<LRESULT>(std::min<std::size_t>(top_, INT_MAX));
        case LVM_GETCOUNTPERPAGE:
            return static_cast<LRESULT>(std::min<std::size_t>(RowsPerPage(), INT_MAX));
        case LVM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (rect == nullptr || row >= count) return FALSE;
            // The caller passes the wanted part in rect->left, so it is read before the rectangle
            // is overwritten. Rows have no icon, and that part comes back with no width.
            const LONG part = rect->left;
            *rect = RowRect(row);
            if (part == LVIR_ICON) rect->right = rect->left;
            return TRUE;
        }
        case LVM_HITTEST: {
            auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (hit == nullptr) return -1;
            const std::optional<std::size_t> found = RowAt(hit->pt);
            hit->flags = found ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
            hit->iItem = found ? static_cast<int>(*found) : -1;
            hit->iSubItem = 0;
            return hit->iItem;
        }
        case LVM_ENSUREVISIBLE:
            if (row >= count) return FALSE;
            EnsureVisible(row);
            return TRUE;
        case LVM_SCROLL: {
            // The distance is in pixels and is cut to whole rows towards zero: at 20 pixels a row,
            // 45 scrolls by 2 rows and -45 by -2. A result above the first row becomes 0.
            const long long rows = static_cast<int>(lParam) / rowHeight_;
            const long long top = std::max<long long>(0, static_cast<long long>(top_) + rows);
            ScrollTo(static_cast<std::size_t>(top));
            return TRUE;
        }
        default:
            return std::nullopt;
    }
}

void CharacterListView::ShowContextMenu(POINT screen) {
    // WM_CONTEXTMENU gives (-1, -1) when the menu was asked for by key. The menu then opens just
    // under the current row, or at the bottom of the list if that row is out of view.
    const bool fromKeyboard = screen.x == -1 && screen.y == -1;
    if (fromKeyboard) {  // at the selected row
        RECT bounds{};
        if (current_ && RowInView(*current_)) {
            bounds = RowRect(*current_);
        } else {
            ::GetClientRect(Hwnd(), &bounds);
        }
        screen = {bounds.left + 8, bounds.bottom};
        ::ClientToScreen(Hwnd(), &screen);
    }
    const UniqueMenu menu(::CreatePopupMenu());
    if (!menu) {
        return;
    }
    const std::span<const ListMenuItem> items = ListMenu();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ListMenuItem& item = items[i];
        // An item that lacks what it needs is shown greyed rather than left out, so the menu has
        // the same layout each time.
        const bool offered = item.needs == ListCommandNeeds::Nothing ||
                             (item.needs == ListCommandNeeds::Rows && listing_.RowCount() > 0) ||
                             (item.needs == ListCommandNeeds::CurrentRow && current_.has_value());
        if (item.separatorBefore) {
            ::AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr);
        }
        std::wstring caption(item.caption.begin(), item.caption.end());
        // Text after a tab is set in the menu's right-hand column, where the shortcut keys belong.
        caption += L'\t';
        caption.append(item.keys.begin(), item.keys.end());
        ::AppendMenuW(menu.Get(), MF_STRING | (offered ? 0 : MF_GRAYED), i + 1, caption.c_str());
    }
    // The choice comes back as the return value, and no WM_COMMAND is sent. The ids begin at 1
    // because 0 means the menu was closed without a choice.
    const UINT chosen = ::TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x,
                                         screen.y, 0, ::GetParent(Hwnd()), nullptr);
    if (chosen >= 1 && chosen <= items.size()) {
        Command(items[chosen - 1].command, fromKeyboard);
    }
}

// False when there is no current row, and the clipboard is then not touched.
bool CharacterListView::CopySelectedLine() const {
    if (!current_) {
        return false;
    }
    // CF_UNICODETEXT ends at a NUL: a NUL row is copied with its short name in its place.
    return SetClipboardText(Hwnd(), LineFor(listing_.LineAt(*current_), TextCarrier::TerminatedUtf16));
}

// Builds the whole list as one string with CR LF line ends, while CopyAllLines writes the same
// lines without that string between.
std::u16string CharacterListView::AllReadableLines() const {
    ReadableListing lines(listing_.Text(), listing_.Page(), u"\r\n");
    return lines.Text();
}

bool CharacterListView::CopyAllLines() const {
    if (listing_.RowCount() == 0) {
        return false;
    }
    try {
        // The length is worked out first, so the lines can be written straight into a buffer of
        // the right size. Memory running out here is an expected case for a very long list and
        // becomes false instead of an exception.
        ReadableListing lines(listing_.Text(), listing_.Page(), u"\r\n");
        return SetClipboardTextWrittenBy(Hwnd(), lines.Length(),
                                         [&lines](char16_t* target) { lines.WriteTo(target); });
    } catch (const std::bad_alloc&) {
        return false;  // the clipboard stays as it was
    }
}

}  // namespace glyphery::win32
