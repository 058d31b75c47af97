// The owner-data list view: a count instead of items, text and drawing on request, Ctrl+C and
// a context menu that copy the exact line.
#include "platform/win32/character_list_view.h"

#include <algorithm>
#include <new>
#include <vector>

#include "listing/row_look.h"
#include "listing/row_tip.h"
#include "platform/win32/clipboard_text.h"
#include "platform/win32/unique_handles.h"

namespace glyphery::win32 {
namespace {

constexpr UINT kCopyCommand = 1;
constexpr UINT kCopyAllCommand = 2;
constexpr UINT kDetailsCommand = 3;

bool KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// The capital of one character, as the system's CharUpperW gives it for a single unit.
wchar_t Upper(wchar_t unit) {
    const auto asPointer = reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(unit));
    return static_cast<wchar_t>(reinterpret_cast<ULONG_PTR>(::CharUpperW(asPointer)) & 0xFFFF);
}

}  // namespace

CharacterListView::CharacterListView(HWND parent, int id, const RECT& bounds, const CodePage& page,
                                     HFONT font)
    : listing_(page) {
    painter_.emplace(font);
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LVS_REPORT | LVS_OWNERDATA |
                             LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    hwnd_ =
        ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"Characters", kStyle, bounds.left, bounds.top,
                          bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    if (hwnd_ == nullptr) {
        return;
    }
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    painter_->ApplyRowHeight(hwnd_);
    ListView_SetExtendedListViewStyle(hwnd_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.pszText = const_cast<wchar_t*>(L"Character");
    column.cx = 100;
    ListView_InsertColumn(hwnd_, 0, &column);
    FitColumn();
}

void CharacterListView::SetFont(HFONT font) {
    painter_.emplace(font);
    if (hwnd_ == nullptr) {
        return;
    }
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    painter_->ApplyRowHeight(hwnd_);  // the rows as tall as the new font's
    FitColumn();
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void CharacterListView::Place(const RECT& bounds) {
    if (hwnd_ == nullptr) {
        return;
    }
    ::SetWindowPos(hwnd_, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                   bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
    FitColumn();
}

void CharacterListView::FitColumn() {
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    // Leave room for the vertical scroll bar, so that no horizontal one ever appears.
    const int width = std::max<int>(1, client.right - client.left - ::GetSystemMetrics(SM_CXVSCROLL));
    if (ListView_GetColumnWidth(hwnd_, 0) != width) {
        ListView_SetColumnWidth(hwnd_, 0, width);
    }
}

void CharacterListView::ShowCharacters(std::u16string_view text, std::size_t unchanged) {
    const std::size_t oldCount = listing_.RowCount();
    const std::size_t kept = listing_.Update(text, unchanged);
    if (hwnd_ == nullptr) {
        return;
    }
    const std::size_t count = listing_.RowCount();
    if (count == 0) {
        // An emptied list starts again at the top, with no current row.
        ::SendMessageW(hwnd_, LVM_SETITEMCOUNT, 0, 0);
        ListView_SetItemState(hwnd_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);  // no rows left to visit
        ::InvalidateRect(hwnd_, nullptr, TRUE);
        return;
    }
    // The top row and the current row stay while they are still in range: the control keeps the
    // selection and focus of the rows below the new count and drops those past it. Only rows
    // from the first changed unit on are drawn again.
    const int topBefore = ListView_GetTopIndex(hwnd_);
    RECT clientBefore{};
    ::GetClientRect(hwnd_, &clientBefore);
    SCROLLBARINFO barBefore{sizeof barBefore};
    ::GetScrollBarInfo(hwnd_, OBJID_VSCROLL, &barBefore);
    // The control draws its scroll bars at once when the count changes, which under Wine costs
    // as much as the whole key typed; the bar is drawn again only when its look has changed.
    // Switching drawing off validates the window, so what was still to be painted is kept aside.
    const UniqueRegion pending(::CreateRectRgn(0, 0, 0, 0));
    const bool hadPending = pending && ::GetUpdateRgn(hwnd_, pending.Get(), FALSE) > NULLREGION;
    ::DefWindowProcW(hwnd_, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(hwnd_, LVM_SETITEMCOUNT, static_cast<WPARAM>(count),
                   LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    ::DefWindowProcW(hwnd_, WM_SETREDRAW, TRUE, 0);
    if (hadPending) {
        ::InvalidateRgn(hwnd_, pending.Get(), TRUE);
    }
    FitColumn();
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    if (!::EqualRect(&client, &clientBefore)) {  // the bar came or went
        ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        return;
    }
    SCROLLBARINFO bar{sizeof bar};
    ::GetScrollBarInfo(hwnd_, OBJID_VSCROLL, &bar);
    if (bar.xyThumbTop != barBefore.xyThumbTop || bar.xyThumbBottom != barBefore.xyThumbBottom ||
        !::EqualRect(&bar.rcScrollBar, &barBefore.rcScrollBar) || bar.rgstate[0] != barBefore.rgstate[0]) {
        SCROLLINFO info{sizeof info, SIF_ALL};
        ::GetScrollInfo(hwnd_, SB_VERT, &info);
        ::SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);  // draws it as it is now
    }
    const int top = ListView_GetTopIndex(hwnd_);
    const std::size_t firstChanged = std::min(kept, std::min(oldCount, count));
    RECT topRow{LVIR_BOUNDS, 0, 0, 0};
    if (oldCount == 0 || top != topBefore ||
        !::SendMessageW(hwnd_, LVM_GETITEMRECT, top, reinterpret_cast<LPARAM>(&topRow))) {
        ::InvalidateRect(hwnd_, nullptr, TRUE);
        return;
    }
    if (firstChanged < static_cast<std::size_t>(top)) {
        ::InvalidateRect(hwnd_, nullptr, TRUE);
        return;
    }
    const long long rowHeight = std::max<long long>(1, topRow.bottom - topRow.top);
    const long long y = topRow.top + (static_cast<long long>(firstChanged) - top) * rowHeight;
    if (y < client.bottom) {
        RECT changed = client;
        changed.top = static_cast<LONG>(std::max<long long>(client.top, y));
        ::InvalidateRect(hwnd_, &changed, TRUE);
    }
}

bool CharacterListView::HandleNotify(const NMHDR& header, LRESULT& result) {
    if (header.hwndFrom != hwnd_) {
        return false;
    }
    switch (header.code) {
        case LVN_GETDISPINFOW:
            OnGetDispInfo(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
            result = 0;
            return true;
        case NM_CUSTOMDRAW:
            result = OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header)));
            return true;
        case LVN_ODFINDITEMW:
            result = OnFindItem(*reinterpret_cast<const NMLVFINDITEMW*>(&header));
            return true;
        case LVN_KEYDOWN: {
            const auto& key = *reinterpret_cast<const NMLVKEYDOWN*>(&header);
            if (key.wVKey == 'C' && KeyDown(VK_CONTROL) && !KeyDown(VK_MENU)) {
                if (KeyDown(VK_SHIFT)) {
                    CopyAllLines();
                } else {
                    CopySelectedLine();
                }
            } else if (key.wVKey == VK_ESCAPE && actions_.escape) {
                actions_.escape();
            }
            result = 0;
            return true;
        }
        case LVN_GETINFOTIPW:
            OnGetInfoTip(*reinterpret_cast<NMLVGETINFOTIPW*>(const_cast<NMHDR*>(&header)));
            result = 0;
            return true;
        case NM_SETFOCUS:  // the list's current row is shown in the text from now on
            if (actions_.currentRowChanged) {
                actions_.currentRowChanged();
            }
            return false;
        case LVN_ITEMACTIVATE:  // Enter or a double click on a row
            if (actions_.openDetails && SelectedRow()) {
                actions_.openDetails();
            }
            result = 0;
            return true;
        case LVN_ITEMCHANGED: {
            const auto& change = *reinterpret_cast<const NMLISTVIEW*>(&header);
            constexpr UINT kCurrent = LVIS_SELECTED | LVIS_FOCUSED;
            if ((change.uChanged & LVIF_STATE) != 0 &&
                ((change.uNewState ^ change.uOldState) & kCurrent) != 0 && actions_.currentRowChanged) {
                actions_.currentRowChanged();
            }
            result = 0;
            return true;
        }
        default:
            return false;
    }
}

void CharacterListView::OnGetDispInfo(NMLVDISPINFOW& info) {
    LVITEMW& item = info.item;
    if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0) {
        return;
    }
    if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= listing_.RowCount()) {
        item.pszText[0] = L'\0';
        return;
    }
    // The text is handed out ended by a NUL: a NUL row reads as "NUL\t ASCII:[0]".
    const std::u16string line =
        LineFor(listing_.LineAt(static_cast<std::size_t>(item.iItem)), TextCarrier::TerminatedUtf16);
    const std::size_t count = std::min(line.size(), static_cast<std::size_t>(item.cchTextMax - 1));
    std::copy_n(line.begin(), count, item.pszText);
    item.pszText[count] = L'\0';
}

// The row's tip: "U+XXXX NAME", then the row as drawn, the two lines ended by CR LF as a
// tooltip shows them; cut to the buffer the control hands over.
void CharacterListView::OnGetInfoTip(NMLVGETINFOTIPW& tip) const {
    if (tip.pszText == nullptr || tip.cchTextMax <= 0) {
        return;
    }
    if (tip.iItem < 0 || static_cast<std::size_t>(tip.iItem) >= listing_.RowCount()) {
        tip.pszText[0] = L'\0';
        return;
    }
    std::wstring text;
    for (const char16_t unit : RowTip(listing_.LineAt(static_cast<std::size_t>(tip.iItem)))) {
        if (unit == u'\n') {
            text += L'\r';
        }
        text += static_cast<wchar_t>(unit);
    }
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(tip.cchTextMax - 1));
    std::copy_n(text.begin(), count, tip.pszText);
    tip.pszText[count] = L'\0';
}

LRESULT CharacterListView::OnCustomDraw(NMLVCUSTOMDRAW& draw) {
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT: {
            const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
            if (row >= listing_.RowCount()) {
                return CDRF_DODEFAULT;
            }
            RECT bounds{};
            bounds.left = LVIR_BOUNDS;
            if (!::SendMessageW(hwnd_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds))) {
                return CDRF_DODEFAULT;
            }
            const UINT state =
                ListView_GetItemState(hwnd_, static_cast<int>(row), LVIS_SELECTED | LVIS_FOCUSED);
            painter_->Paint(draw.nmcd.hdc, bounds, listing_.LineAt(row), (state & LVIS_SELECTED) != 0,
                            (state & LVIS_FOCUSED) != 0, ::GetFocus() == hwnd_);
            return CDRF_SKIPDEFAULT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

// Type-ahead: the next row, after the current one and wrapping round, whose unit is the
// first character typed.
LRESULT CharacterListView::OnFindItem(const NMLVFINDITEMW& find) const {
    const std::size_t count = listing_.RowCount();
    if (count == 0 || (find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) == 0 || find.lvfi.psz == nullptr ||
        find.lvfi.psz[0] == L'\0') {
        return -1;
    }
    const wchar_t wanted = Upper(find.lvfi.psz[0]);
    const std::size_t start = find.iStart >= 0 ? static_cast<std::size_t>(find.iStart) % count : 0;
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t row = (start + step) % count;
        const wchar_t upper = Upper(static_cast<wchar_t>(listing_.UnitAt(row)));
        if (upper == wanted) {
            return static_cast<LRESULT>(row);
        }
    }
    return -1;
}

void CharacterListView::ShowContextMenu(POINT screen) {
    if (screen.x == -1 && screen.y == -1) {  // from the keyboard: at the selected row
        RECT bounds{LVIR_BOUNDS, 0, 0, 0};
        const auto selected = SelectedRow();
        if (!selected ||
            !::SendMessageW(hwnd_, LVM_GETITEMRECT, *selected, reinterpret_cast<LPARAM>(&bounds))) {
            ::GetClientRect(hwnd_, &bounds);
        }
        screen = {bounds.left + 8, bounds.bottom};
        ::ClientToScreen(hwnd_, &screen);
    }
    const UniqueMenu menu(::CreatePopupMenu());
    if (!menu) {
        return;
    }
    const UINT rowItem = MF_STRING | (SelectedRow() ? 0 : MF_GRAYED);
    ::AppendMenuW(menu.Get(), rowItem, kDetailsCommand, L"&Details\tEnter");
    ::AppendMenuW(menu.Get(), rowItem, kCopyCommand, L"&Copy\tCtrl+C");
    ::AppendMenuW(menu.Get(), MF_STRING | (listing_.RowCount() > 0 ? 0 : MF_GRAYED), kCopyAllCommand,
                  L"Copy &All\tCtrl+Shift+C");
    const UINT chosen = ::TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x,
                                         screen.y, 0, ::GetParent(hwnd_), nullptr);
    if (chosen == kCopyCommand) {
        CopySelectedLine();
    } else if (chosen == kCopyAllCommand) {
        CopyAllLines();
    } else if (chosen == kDetailsCommand && actions_.openDetails) {
        actions_.openDetails();
    }
}

std::optional<std::size_t> CharacterListView::SelectedRow() const {
    if (hwnd_ == nullptr) {
        return std::nullopt;
    }
    const int row = ListView_GetNextItem(hwnd_, -1, LVNI_SELECTED);
    if (row < 0 || static_cast<std::size_t>(row) >= listing_.RowCount()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(row);
}

bool CharacterListView::CopySelectedLine() const {
    const auto row = SelectedRow();
    if (!row) {
        return false;
    }
    // CF_UNICODETEXT ends at a NUL: a NUL row is copied with its short name in its place.
    return SetClipboardText(hwnd_, LineFor(listing_.LineAt(*row), TextCarrier::TerminatedUtf16));
}

namespace {

// The readable line of every unit the listing holds, each made once by the core however often
// its unit comes, and the length of all of them with a CR LF between rows. A text has few
// distinct units, so a copy of all rows is then a run of short copies.
class ReadableLines {
public:
    explicit ReadableLines(const CharacterListing& listing) : listing_(listing), lines_(0x10000) {
        const std::u16string& text = listing.Text();
        for (const char16_t unit : text) {
            std::u16string& line = lines_[unit];
            if (line.empty()) {
                AppendReadableLine(line, unit, listing.Page());
            }
            length_ += line.size();
        }
        if (!text.empty()) {
            length_ += 2 * (text.size() - 1);
        }
    }
    std::size_t Length() const { return length_; }
    // Writes length() units at `target`.
    void WriteTo(char16_t* target) const {
        const std::u16string& text = listing_.Text();
        for (std::size_t row = 0; row < text.size(); ++row) {
            if (row > 0) {
                *target++ = u'\r';
                *target++ = u'\n';
            }
            const std::u16string& line = lines_[text[row]];
            target = std::copy(line.begin(), line.end(), target);
        }
    }

private:
    const CharacterListing& listing_;
    std::vector<std::u16string> lines_;  // by unit; empty until the unit is met
    std::size_t length_ = 0;
};

}  // namespace

std::u16string CharacterListView::AllReadableLines() const {
    const ReadableLines lines(listing_);
    std::u16string all(lines.Length(), u'\0');
    lines.WriteTo(all.data());
    return all;
}

bool CharacterListView::CopyAllLines() const {
    if (listing_.RowCount() == 0) {
        return false;
    }
    bool copied = false;
    try {
        const ReadableLines lines(listing_);
        copied = SetClipboardTextWrittenBy(hwnd_, lines.Length(),
                                           [&lines](char16_t* target) { lines.WriteTo(target); });
    } catch (const std::bad_alloc&) {
        copied = false;  // said below; the clipboard stays as it was
    }
    if (!copied) {
        ::MessageBoxW(::GetParent(hwnd_),
                      L"The whole list could not be copied: the clipboard or the memory "
                      L"for its text could not be had.",
                      L"Copy All", MB_OK | MB_ICONWARNING);
    }
    return copied;
}

void CharacterListView::MakeCurrent(std::size_t row) {
    if (hwnd_ == nullptr || row >= listing_.RowCount()) {
        return;
    }
    const int item = static_cast<int>(row);
    const int top = ListView_GetTopIndex(hwnd_);
    ListView_EnsureVisible(hwnd_, item, FALSE);
    if (ListView_GetTopIndex(hwnd_) != top) {
        // Scrolled, maybe while a change's rows wait to be drawn: the whole list is drawn again
        // so that no row the scroll moved keeps a piece of its old look at its edge.
        ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
    constexpr UINT kCurrent = LVIS_SELECTED | LVIS_FOCUSED;
    if (ListView_GetItemState(hwnd_, item, kCurrent) != kCurrent) {
        ListView_SetItemState(hwnd_, item, kCurrent, kCurrent);
        ListView_SetSelectionMark(hwnd_, item);
    }
}

}  // namespace glyphery::win32
