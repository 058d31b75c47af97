// List1 on Windows: a list control of our own that shows the listing's row i as the line for
// unit i, drawn only when it shows, with the keyboard, scroll bar, wheel, type-ahead, row
// tooltips and accessibility of a list, and each row's finding mark; every step is
// constant-time in the number of rows.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "findings/finding_mark.h"
#include "listing/character_listing.h"
#include "main_window/form1_views.h"
#include "main_window/list_menu.h"
#include "platform/win32/character_list_accessible.h"
#include "platform/win32/character_row_painter.h"
#include "platform/win32/list_scroll_bar.h"
#include "platform/win32/window_base.h"

namespace glyphery::win32 {

// The control also answers the list view messages a program reads a report-style list with and
// moves its current row by: LVM_GETITEMCOUNT, LVM_GETITEMTEXTW, LVM_GETNEXTITEM (LVNI_SELECTED,
// LVNI_FOCUSED), LVM_GETITEMSTATE, LVM_SETITEMSTATE, LVM_GETSELECTEDCOUNT, LVM_GETTOPINDEX,
// LVM_GETCOUNTPERPAGE, LVM_GETITEMRECT, LVM_HITTEST, LVM_ENSUREVISIBLE and LVM_SCROLL. The row
// count is set with LVM_SETITEMCOUNT, which ShowCharacters sends it once per listing.
class CharacterListView final : public ListBoxView, public WindowBase, private AccessibleRows {
public:
    // The window class of the control.
    static constexpr wchar_t kClassName[] = L"GlypheryCharacterList";

    // Creates the control as a child of `parent` at `bounds`, drawing with `font`. Without a
    // window (Hwnd() null, LastCreateOutcome saying why) when it cannot be made.
    CharacterListView(HWND parent, int id, const RECT& bounds, const CodePage& page, HFONT font);
    ~CharacterListView() override;
    CharacterListView(const CharacterListView&) = delete;
    CharacterListView& operator=(const CharacterListView&) = delete;

    const CharacterListing& Listing() const { return listing_; }

    // Lists every unit of `text`: one count, no per-row work. The top row and the current row
    // stay while they are in range; rows from the first changed unit on are repainted.
    void ShowCharacters(std::u16string_view text, std::size_t unchanged) override;

    // Draws with `font` from now on (the window's DPI changed): the painter is made again for
    // it and the rows take its row height. The caller keeps the font alive as long as the list uses it.
    void SetFont(HFONT font);

    // Moves the control to `bounds` in its parent's client pixels; the rows follow its width.
    void Place(const RECT& bounds);

    // What the list asks of its window: one of the list's commands (its menu's, or their keys:
    // Enter, a double click, Ctrl+C, Ctrl+Shift+C, F8, Shift+F8, Ctrl+Shift+F), `fromKeyboard`
    // when a key or the menu opened from the keyboard chose it; the current row has changed (or
    // the list took the focus and shows it from now on); Esc was pressed; the mark of a row's
    // finding, if it has one.
    struct Actions {
        std::function<void(ListCommand, bool fromKeyboard)> command;
        std::function<void()> currentRowChanged;
        std::function<void()> escape;
        std::function<std::optional<findings::FindingMark>(std::size_t)> markOfRow;
    };
    void SetActions(Actions actions) { actions_ = std::move(actions); }

    // The parent hands on WM_CONTEXTMENU for the control: the list menu (main_window/list_menu.h),
    // each item offered when it can be chosen.
    void ShowContextMenu(POINT screen);

    // The current row (selected and focused), if any.
    std::optional<std::size_t> SelectedRow() const { return current_; }

    // Puts the selected row's exact line on the clipboard; false when nothing is selected
    // or the clipboard cannot be had.
    bool CopySelectedLine() const;

    // Every row's readable line (stand-ins in angle brackets), rows separated by CR LF, for a
    // listing copied whole: N rows paste as N lines in any editor.
    std::u16string AllReadableLines() const;
    // Puts AllReadableLines on the clipboard, written straight into its memory; false when the
    // list is empty or the clipboard or the memory cannot be had.
    bool CopyAllLines() const;

    // ListBoxView. MakeCurrent: makes `row` the current row (selected and focused) and scrolls it
    // into view, without taking the focus; nothing happens for a row past the end.
    std::optional<std::size_t> CurrentRow() const override { return current_; }
    void MakeCurrent(std::size_t row) override;
    bool HasFocus() const override { return hasFocus_; }
    void RedrawMarks() override;

    // The first row in view, how many rows fit whole, and the row tooltip control.
    std::size_t TopRow() const { return top_; }
    std::size_t RowsPerPage() const;
    HWND TipWindow() const { return tip_; }

private:
    bool OnCreate() override { return true; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The tooltip went with the list; the accessible object is disconnected.
    void OnWindowGone() override;
    void DisconnectAccessible();
    LRESULT OnPaint();
    // Draws the rows that meet `area` (client pixels) into `target`, and the empty space below them.
    void PaintRows(HDC target, const RECT& area) const;
    LRESULT OnKeyDown(WPARAM key);
    void Command(ListCommand command, bool fromKeyboard);
    LRESULT OnChar(wchar_t typed);
    LRESULT OnMouseButton(UINT message, POINT client);
    LRESULT OnMouseMove(POINT client);
    LRESULT OnMouseWheel(int delta);
    LRESULT OnVScroll(int request, int position);
    LRESULT OnBarPress(POINT client);
    LRESULT OnBarDrag(POINT client);
    LRESULT OnBarRepeat();
    // Scrolls as the scroll bar part held down does once.
    void StepBar();
    void EndBarPress();
    LRESULT OnFocus(bool gained);
    LRESULT OnNotifyFromTip(NMHDR& header);
    LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> OnListViewMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The row count follows the listing's: top and current row kept in range, the scroll bar
    // set, the rows from `firstChanged` on drawn again.
    void TakeRowCount(std::size_t firstChanged);
    // Makes `row` current as the user does (keys, clicks, type-ahead): scrolled into view, the
    // window told.
    void MoveTo(std::size_t row);
    // Sets the current row (none with nullopt): its old and new rows drawn again, the window told.
    void SetCurrent(std::optional<std::size_t> row);
    // Scrolls so that `top` is the first row in view (clamped to the last full page).
    void ScrollTo(std::size_t top);
    void EnsureVisible(std::size_t row);
    // Sets the scroll bar to the count, the page and the top row; it is drawn again only when its
    // thumb or its presence changed.
    void UpdateScrollBar();
    void InvalidateRow(std::size_t row);
    void ApplyFont(HFONT font);
    void UpdateTipRect();
    std::size_t MaxTop() const;
    // The client area without the scroll bar, where the rows are drawn.
    RECT RowsArea() const;
    // The row type-ahead finds for `typed`: the next one after the current row, wrapping round,
    // whose unit is that character (compared as capitals).
    std::optional<std::size_t> FindTyped(wchar_t typed) const;

    // AccessibleRows
    HWND Window() const override { return Hwnd(); }
    std::size_t RowCount() const override { return listing_.RowCount(); }
    std::u16string RowName(std::size_t row) const override;
    std::u16string RowDescription(std::size_t row) const override;
    RECT RowRect(std::size_t row) const override;
    bool RowInView(std::size_t row) const override;
    std::optional<std::size_t> RowAt(POINT client) const override;
    void SelectRow(std::size_t row) override { MoveTo(row); }
    void ActivateRow(std::size_t row) override;

    HWND tip_ = nullptr;
    CharacterListing listing_;
    std::optional<CharacterRowPainter> painter_;  // made again for each new font
    HFONT font_ = nullptr;
    int rowHeight_ = 16;
    std::size_t top_ = 0;
    ListScrollBar bar_;
    ListScrollBar::Part pressed_ = ListScrollBar::Part::None;  // the part held down
    int grab_ = 0;                                             // where the thumb was grabbed, below its top
    std::optional<std::size_t> changedFrom_;  // the first row ShowCharacters changed, while it sets the count
    std::optional<std::size_t> current_;
    bool hasFocus_ = false;
    int wheelRemainder_ = 0;
    std::optional<std::size_t> tipRow_;  // the row under the mouse, whose tip the tooltip shows
    std::wstring tipText_;
    mutable std::vector<wchar_t> capitals_;  // CharUpperW of every unit, made at the first type-ahead
    IAccessible* accessible_ = nullptr;      // made at the first request, disconnected when the list goes
    Actions actions_;
};

}  // namespace glyphery::win32
