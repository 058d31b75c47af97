// What Form1's behaviour needs of each front end, toolkit-free: the text box, the list, the
// Character Details and Findings windows, and the window's own services. A front end implements
// these over its toolkit's controls, forwards their events to Form1Controller and draws.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "listing/caret_row.h"
#include "listing/fill_character_list.h"
#include "listing/readable_listing.h"
#include "listing/row_look.h"

namespace glyphery {

// Text1: its exact units (TextSource), its caret and selection in units, and the mark it shows
// for the list's current row. Text() stays valid and unchanged until the text changes.
class TextBoxView : public TextSource {
public:
    // A number that changes with every change of the text, told or not yet told: what was read
    // of the text at one revision is void at any other.
    virtual std::uint64_t Revision() const = 0;
    // The selection in units, first <= end; first == end is a caret.
    virtual UnitSpan Selection() const = 0;
    virtual bool HasFocus() const = 0;
    // Marks `units` for the list's current row without selecting them (a key typed later replaces
    // nothing), puts the caret after them and scrolls them into view; the focus stays where it is.
    // The mark goes when the box takes the focus or its caret moves.
    virtual void MarkUnits(UnitSpan units) = 0;
    virtual void ClearMark() = 0;
    // Puts the caret before unit `position`, nothing selected, scrolled into view.
    virtual void PlaceCaret(std::size_t position) = 0;
};

// List1: the listing (CharacterList) and its current row.
class ListBoxView : public CharacterList {
public:
    virtual std::optional<std::size_t> CurrentRow() const = 0;
    // Makes `row` the current row (selected and focused) and scrolls it into view, without
    // taking the focus; nothing for a row past the end. Tells CurrentRowChanged when it changed.
    virtual void MakeCurrent(std::size_t row) = 0;
    virtual bool HasFocus() const = 0;
    // The rows' finding marks may have changed (categories left out or taken in again).
    virtual void RedrawMarks() = 0;
};

// The Character Details window: one instance, not modal, owned by Form1.
class DetailsView {
public:
    virtual ~DetailsView() = default;
    virtual bool IsOpen() const = 0;
    // Opens the window beside Form1 (or brings it up) showing `text`; `activate`: the focus moves
    // into it, as when it is opened from the keyboard.
    virtual void Open(std::u16string_view text, bool activate) = 0;
    // While open: the text it shows from now on.
    virtual void Show(std::u16string_view text) = 0;
};

// The Findings window: a summary, the findings as a virtual list, a status line and a check box
// for each category; one instance, not modal, owned by Form1.
class FindingsView {
public:
    virtual ~FindingsView() = default;
    virtual bool IsOpen() const = 0;
    virtual void Open(bool activate) = 0;
    virtual void ShowSummary(std::u16string_view summary) = 0;
    // The list holds `count` rows now; the view asks Form1Controller::FindingRowText for those it
    // shows. Rows before `unchanged` read as they did.
    virtual void ShowFindingCount(std::size_t count, std::size_t unchanged) = 0;
    virtual void ShowStatus(std::u16string_view status) = 0;
};

// What the window itself does for its behaviour.
class WindowServices {
public:
    virtual ~WindowServices() = default;
    // Opens the About box modally; returns when it has closed.
    virtual void OpenAboutBox() = 0;
    // Unloads the window and ends the program.
    virtual void UnloadAndEnd() = 0;
    // How the system's clipboard carries text, and the line end its texts use.
    virtual TextCarrier ClipboardCarrier() const = 0;
    virtual std::u16string_view LineEnd() const = 0;
    // Puts text on the clipboard; false when the clipboard cannot be had.
    virtual bool CopyText(std::u16string_view text) = 0;
    // Puts a whole listing on the clipboard, written straight into its memory where the system
    // allows; false when the clipboard or the memory cannot be had.
    virtual bool CopyListing(ReadableListing& listing) = 0;
    // Tells the user something went wrong, in a message box with `caption`.
    virtual void ShowMessage(std::u16string_view text, std::u16string_view caption) = 0;
    // The system's beep.
    virtual void Beep() = 0;
    // Asks for a call of Form1Controller::DoIdleWork once the events waiting now are handled and
    // `quiet` has passed without another ask: an ask with a longer quiet replaces one waiting, so
    // that after a change of the text the idle work waits for a pause in the typing and no slice
    // of it runs between a key and its paint.
    virtual void ScheduleIdleWork(std::chrono::milliseconds quiet) = 0;
};

}  // namespace glyphery
