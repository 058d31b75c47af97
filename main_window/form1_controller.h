// What happens on each event of Form1, toolkit-free and once for both front ends: the text
// listed on every change, the caret and the list's current row following each other, the
// details and the findings following both, the copies, the steps through the findings, About
// and Exit. The front ends turn their toolkit's events into these calls and draw.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "findings/finding_category.h"
#include "findings/finding_mark.h"
#include "findings/text_findings.h"
#include "listing/code_page.h"
#include "main_window/form1_views.h"
#include "main_window/list_menu.h"

namespace glyphery {

class Form1Controller {
public:
    // The views outlive the controller. The details and findings windows come later (SetDetails,
    // SetFindings), when a front end makes them.
    Form1Controller(TextBoxView& text1, ListBoxView& list1, WindowServices& window, const CodePage& page);
    Form1Controller(const Form1Controller&) = delete;
    Form1Controller& operator=(const Form1Controller&) = delete;

    void SetDetails(DetailsView* details) { details_ = details; }
    void SetFindings(FindingsView* findings) { findingsView_ = findings; }

    // Text1's text changed: the list shows it, the findings follow. `caretMoved`: the change put
    // Text1's caret where the user will type on (a key, a paste); a text set whole by a program
    // moves no caret of the user's, and the list keeps its row.
    void Text1_Change(bool caretMoved = true);
    // Text1's caret or selection moved: the list's current row follows it (the unit after the
    // caret, or the first of the selection; the last unit at the end of the text).
    void CaretMoved();
    // The list's current row changed, by the user or by MakeCurrent: Text1 marks its unit (both
    // halves of a pair) unless Text1 has the focus or the row followed Text1's caret; the
    // details follow.
    void CurrentRowChanged();

    // The list's commands (its context menu, Enter, Ctrl+C, Ctrl+Shift+C, F8, Shift+F8,
    // Ctrl+Shift+F). `fromKeyboard`: the window opened takes the focus.
    void OpenDetails(bool fromKeyboard);
    // One of the list's commands, from its menu or its keys (or the same keys in Text1). The
    // details window opens active whichever way it is asked for, with the focus in its text;
    // the Findings window takes the focus when asked from the keyboard.
    void RunListCommand(ListCommand command, bool fromKeyboard);
    bool CopyCurrentLine();
    bool CopyAll();
    // The Findings window's Copy Repaired Text: the whole text with every mix-up undone and
    // nothing else changed (those the scan found once it is through, else found here, whatever
    // the check boxes say); false when there is no text or the clipboard cannot be had.
    bool CopyRepairedText();
    void NextFinding() { StepToFinding(true); }
    void PreviousFinding() { StepToFinding(false); }
    void OpenFindings(bool fromKeyboard);

    // The Findings window's events: its row `n` chosen (Enter, a double click: the list goes to
    // the finding's unit, a mix-up's first), a category's check box changed.
    void FindingChosen(std::size_t n);
    void SetCategoryShown(findings::FindingCategory category, bool shown);
    bool CategoryShown(findings::FindingCategory category) const {
        return !findings_.LeftOut().Has(category);
    }
    // The text of row `n` of the Findings window's list: the mix-ups first, then the findings of
    // units ("Mix-up at line 3, column 7: UTF-8 read as 1252: Ã¡ → á", "1:2  U+00AD SOFT HYPHEN
    // invisible").
    std::u16string FindingRowText(std::size_t n) const;

    // The File menu.
    void mnufileabout_Click() { window_.OpenAboutBox(); }
    void mnufileexit_Click() { window_.UnloadAndEnd(); }

    // A slice of the work kept off the path of a key (counting the findings and finding the
    // mix-ups for the Findings window); the front end calls it when asked by ScheduleIdleWork,
    // and again while it answers true.
    bool DoIdleWork();

    // The mark of row `row`'s finding for the list to draw, if its unit is one (of the categories
    // not left out); every row of a mix-up found has the mix-up's mark.
    std::optional<findings::FindingMark> MarkOfRow(std::size_t row) const;
    // The text of the Character Details window for row `row`: the unit's details, its findings,
    // and inside a mix-up what the unit came from ("Mix-up: C3 A1 in UTF-8, read as 1252: á").
    std::u16string DetailsText(std::size_t row) const;

    // The units scanned at a time by DoIdleWork, for the findings of units and for the mix-ups:
    // about a millisecond's work each, or less (the mix-ups take 20 to 100 times as long a unit).
    static constexpr std::size_t kIdleSliceUnits = 1 << 19;
    static constexpr std::size_t kIdleMixUpUnits = 1 << 14;
    // How long the idle work waits after a change of the text before its next slice: a key is
    // painted well within it, and typing defers the counting until the user pauses.
    static constexpr std::chrono::milliseconds kIdleAfterChange{40};

private:
    void StepToFinding(bool forward);
    // Makes `unit`'s row current from a command: the caret goes before it when Text1 has the
    // focus, else the list makes it current and Text1 marks it.
    void GoToUnit(std::size_t unit);
    void DetailsFollow();
    void FindingsFollow();
    void AskForIdleWork(std::chrono::milliseconds quiet = std::chrono::milliseconds(0));
    // The list's marks follow the mix-ups found and dropped.
    void MarksFollow();
    std::size_t CharacterCount() const;

    TextBoxView& text1_;
    ListBoxView& list1_;
    WindowServices& window_;
    const CodePage& page_;
    DetailsView* details_ = nullptr;
    FindingsView* findingsView_ = nullptr;
    findings::TextFindings findings_;
    std::uint64_t revision_ = 0;  // Text1's revision when the text was last listed
    bool idleAsked_ = false;
    bool findingsBehind_ = false;     // the Findings window has not been told of the last change
    std::uint64_t markedMixUps_ = 0;  // the findings' MixUpChanges when the marks were last drawn
    bool followingCaret_ = false;     // the list's row is being moved to Text1's caret
    bool markingText1_ = false;       // Text1 is marking the list's row or placing its caret for it
    std::size_t shownFindings_ = 0;   // the rows the Findings window's list has been told of
    std::size_t shownMixUps_ = 0;     // of which the mix-ups' rows
};

}  // namespace glyphery
