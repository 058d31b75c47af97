// List1 on Windows: an owner-data list view in report style without a header, which shows the
// listing's row i as the line for unit i, built only when the row is drawn or read.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "listing/character_listing.h"
#include "listing/fill_character_list.h"
#include "platform/win32/character_row_painter.h"

namespace glyphery::win32 {

class CharacterListView final : public CharacterList {
public:
    // Creates the control as a child of `parent` at `bounds`, drawing with `font`.
    CharacterListView(HWND parent, int id, const RECT& bounds, const CodePage& page, HFONT font);
    CharacterListView(const CharacterListView&) = delete;
    CharacterListView& operator=(const CharacterListView&) = delete;

    HWND Hwnd() const { return hwnd_; }
    const CharacterListing& Listing() const { return listing_; }

    // Lists every unit of `text`: one count, no per-row work. The top row and the current row
    // stay while they are in range; rows from the first changed unit on are repainted.
    void ShowCharacters(std::u16string_view text, std::size_t unchanged) override;

    // Draws with `font` from now on (the window's DPI changed): the painter is made again for
    // it and the rows take its row height. The caller keeps the font alive as long as the list uses it.
    void SetFont(HFONT font);

    // Moves the control to `bounds` in its parent's client pixels; the column follows its width.
    void Place(const RECT& bounds);

    // The parent hands on every WM_NOTIFY from the control; true with `result` set when handled.
    bool HandleNotify(const NMHDR& header, LRESULT& result);

    // What the list asks of its window: open the Character Details window (Enter, a double
    // click, the menu's Details), the current row has changed (or the list took the focus and
    // shows it from now on), Esc was pressed.
    struct Actions {
        std::function<void()> openDetails;
        std::function<void()> currentRowChanged;
        std::function<void()> escape;
    };
    void SetActions(Actions actions) { actions_ = std::move(actions); }

    // The parent hands on WM_CONTEXTMENU for the control: a menu with Details, Copy, Copy All.
    void ShowContextMenu(POINT screen);

    // The selected row, if any.
    std::optional<std::size_t> SelectedRow() const;

    // Puts the selected row's exact line on the clipboard; false when nothing is selected
    // or the clipboard cannot be had.
    bool CopySelectedLine() const;

    // Every row's readable line (stand-ins in angle brackets), rows separated by CR LF, for a
    // listing copied whole: N rows paste as N lines in any editor.
    std::u16string AllReadableLines() const;
    // Puts AllReadableLines on the clipboard; false when the list is empty or the clipboard
    // cannot be had.
    bool CopyAllLines() const;

    // Makes `row` the current row (selected and focused) and scrolls it into view, without
    // taking the focus. Nothing happens for a row past the end.
    void MakeCurrent(std::size_t row);

private:
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw);
    void OnGetDispInfo(NMLVDISPINFOW& info);
    void OnGetInfoTip(NMLVGETINFOTIPW& tip) const;
    LRESULT OnFindItem(const NMLVFINDITEMW& find) const;
    void FitColumn();

    HWND hwnd_ = nullptr;
    CharacterListing listing_;
    std::optional<CharacterRowPainter> painter_;  // made again for each new font
    Actions actions_;
};

}  // namespace glyphery::win32
