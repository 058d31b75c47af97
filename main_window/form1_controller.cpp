// Form1's behaviour: each event of the window, what follows it, and the guards that keep the
// caret and the list's row from chasing each other.
#include "main_window/form1_controller.h"

#include <algorithm>
#include <new>

#include "core/scoped_value.h"
#include "findings/finding_text.h"
#include "findings/findings_summary.h"
#include "findings/mix_up.h"
#include "listing/character_details.h"
#include "listing/character_line.h"
#include "unicode/utf16.h"

namespace glyphery {

using findings::CategorySet;
using findings::FindingCategory;
using findings::ListedFinding;

Form1Controller::Form1Controller(TextBoxView& text1, ListBoxView& list1, WindowServices& window,
                                 const CodePage& page)
    : text1_(text1), list1_(list1), window_(window), page_(page), findings_(page) {}

void Form1Controller::Text1_Change(bool caretMoved) {
    // What the text box vouches for is read before the listing takes the text in.
    const std::size_t unchanged = text1_.UnchangedPrefix();
    FillCharacterList(text1_, list1_);
    findings_.Update(text1_.Text(), unchanged);
    revision_ = text1_.Revision();
    if (caretMoved) CaretMoved();
    DetailsFollow();
    // The Findings window learns of the change from the idle work, so that a key costs the same
    // with it open: its rows, the marks of spans the change dropped, the summary.
    if (findingsView_ != nullptr && findingsView_->IsOpen()) {
        findingsBehind_ = true;
        AskForIdleWork(kIdleAfterChange);
    }
}

void Form1Controller::AskForIdleWork(std::chrono::milliseconds quiet) {
    // An ask after a change always goes out: it puts off the slice that may be waiting.
    if (idleAsked_ && quiet.count() == 0) return;
    idleAsked_ = true;
    window_.ScheduleIdleWork(quiet);
}

void Form1Controller::MarksFollow() {
    if (findings_.MixUpChanges() == markedMixUps_) return;
    markedMixUps_ = findings_.MixUpChanges();
    list1_.RedrawMarks();  // the rows of the spans found or dropped
}

void Form1Controller::CaretMoved() {
    if (markingText1_ || followingCaret_) return;
    const std::optional<std::size_t> row = RowForCaret(text1_.Selection().first, text1_.Text().size());
    if (!row) return;
    const ScopedFlag following(followingCaret_);
    list1_.MakeCurrent(*row);
}

void Form1Controller::CurrentRowChanged() {
    DetailsFollow();
    if (followingCaret_ || markingText1_ || text1_.HasFocus()) return;
    const std::optional<std::size_t> row = list1_.CurrentRow();
    const UnitSpan units = row ? UnitsOfRow(text1_.Text(), *row) : UnitSpan{};
    const ScopedFlag marking(markingText1_);
    if (units.first == units.end) {
        text1_.ClearMark();
    } else {
        text1_.MarkUnits(units);  // a pair's halves both
    }
}

void Form1Controller::OpenDetails(bool fromKeyboard) {
    if (details_ == nullptr) return;
    const std::optional<std::size_t> row = list1_.CurrentRow();
    details_->Open(row ? DetailsText(*row) : std::u16string(), fromKeyboard);
}

void Form1Controller::DetailsFollow() {
    if (details_ == nullptr || !details_->IsOpen()) return;
    const std::optional<std::size_t> row = list1_.CurrentRow();
    details_->Show(row ? DetailsText(*row) : std::u16string());
}

std::u16string Form1Controller::DetailsText(std::size_t row) const {
    const std::u16string_view text = text1_.Text();
    std::u16string details = CharacterDetailsText(text, row, page_);
    if (details.empty() || revision_ != text1_.Revision()) return details;
    const CategorySet categories = findings_.FoundAt(row);
    if (!categories.Empty()) {
        details += u"Findings: ";
        bool first = true;
        for (const FindingCategory category : findings::kAllCategories) {
            if (!categories.Has(category)) continue;
            if (!first) details += u", ";
            const std::string_view name = findings::NamesOf(category).singular;
            details.append(name.begin(), name.end());
            first = false;
        }
        details.push_back(u'\n');
    }
    if (const findings::MixUp* mixUp = findings_.MixUpAt(row)) {
        if (const auto explanation = findings::ExplainMixUpUnit(text, *mixUp, row)) {
            details += u"Mix-up: ";
            details += explanation->text;
            details.push_back(u'\n');
        }
    }
    return details;
}

void Form1Controller::RunListCommand(ListCommand command, bool fromKeyboard) {
    switch (command) {
        case ListCommand::Details:
            OpenDetails(true);
            break;
        case ListCommand::Copy:
            CopyCurrentLine();
            break;
        case ListCommand::CopyAll:
            CopyAll();
            break;
        case ListCommand::NextFinding:
            NextFinding();
            break;
        case ListCommand::PreviousFinding:
            PreviousFinding();
            break;
        case ListCommand::Findings:
            OpenFindings(fromKeyboard);
            break;
    }
}

bool Form1Controller::CopyCurrentLine() {
    const std::optional<std::size_t> row = list1_.CurrentRow();
    const std::u16string_view text = text1_.Text();
    if (!row || *row >= text.size()) return false;
    // A carrier that cannot hold the unit (a NUL, a lone surrogate over UTF-8) gets the row with
    // the unit's short name in its place; every other row goes exactly.
    return window_.CopyText(LineFor(FormatCharacterLine(text[*row], page_), window_.ClipboardCarrier()));
}

bool Form1Controller::CopyAll() {
    const std::u16string_view text = text1_.Text();
    if (text.empty()) return false;
    bool copied = false;
    try {
        ReadableListing listing(text, page_, window_.LineEnd());
        copied = window_.CopyListing(listing);
    } catch (const std::bad_alloc&) {
        copied = false;  // said below; the clipboard stays as it was
    }
    if (!copied) {
        window_.ShowMessage(
            u"The whole list could not be copied: the clipboard or the memory for its text "
            u"could not be had.",
            u"Copy All");
    }
    return copied;
}

bool Form1Controller::CopyRepairedText() {
    const std::u16string_view text = text1_.Text();
    if (text.empty()) return false;
    // The mix-ups found, once the scan has been through the whole text as it is now; until then
    // they are found here.
    if (revision_ == text1_.Revision() && findings_.MixUpsDone()) {
        return window_.CopyText(findings::RepairMixUps(text, findings_.MixUps()));
    }
    return window_.CopyText(findings::RepairMixUps(text));
}

void Form1Controller::GoToUnit(std::size_t unit) {
    if (text1_.HasFocus()) {
        text1_.PlaceCaret(unit);  // the list follows the caret
        CaretMoved();
    } else {
        list1_.MakeCurrent(unit);  // Text1 marks it (CurrentRowChanged)
    }
}

void Form1Controller::StepToFinding(bool forward) {
    const std::u16string_view text = text1_.Text();
    const std::optional<std::size_t> current =
        list1_.CurrentRow() ? list1_.CurrentRow() : RowForCaret(text1_.Selection().first, text.size());
    // The steps scan on as far as they need to, which may find rows for the Findings window.
    const std::size_t rows = findings_.ListRowCount();
    const bool done = findings_.Done();
    std::optional<std::size_t> found;
    if (forward) {
        // The next finding after the current row's character (both halves of a pair are one).
        const std::size_t from = current ? UnitsOfRow(text, *current).end : 0;
        found = findings_.NextStop(from);
    } else {
        found = findings_.PreviousStop(current ? UnitsOfRow(text, *current).first : text.size());
    }
    MarksFollow();
    if (findings_.ListRowCount() != rows || findings_.Done() != done) FindingsFollow();
    if (!found) {
        window_.Beep();
        if (findingsView_ != nullptr && findingsView_->IsOpen()) {
            const findings::TextPosition from =
                current ? findings_.PlaceOf(*current) : findings::TextPosition{};
            findingsView_->ShowStatus(findings::NoFurtherFinding(forward, from));
        }
        return;
    }
    if (findingsView_ != nullptr && findingsView_->IsOpen()) findingsView_->ShowStatus({});
    GoToUnit(*found);
}

void Form1Controller::OpenFindings(bool fromKeyboard) {
    if (findingsView_ == nullptr) return;
    findingsView_->Open(fromKeyboard);
    shownFindings_ = 0;
    shownMixUps_ = 0;
    FindingsFollow();
}

void Form1Controller::FindingChosen(std::size_t n) {
    if (revision_ != text1_.Revision() || n >= findings_.ListRowCount()) return;
    list1_.MakeCurrent(findings_.ListRowUnit(n));  // the list's row; Text1 marks it, the details follow
}

void Form1Controller::SetCategoryShown(FindingCategory category, bool shown) {
    const CategorySet leftOut =
        shown ? findings_.LeftOut().Without(category) : findings_.LeftOut() | category;
    if (leftOut == findings_.LeftOut()) return;
    findings_.SetLeftOut(leftOut);
    list1_.RedrawMarks();
    shownFindings_ = 0;
    shownMixUps_ = 0;
    FindingsFollow();
}

std::u16string Form1Controller::FindingRowText(std::size_t n) const {
    if (revision_ != text1_.Revision() || n >= findings_.ListRowCount()) return {};
    return findings_.ListRowText(n);
}

std::optional<findings::FindingMark> Form1Controller::MarkOfRow(std::size_t row) const {
    if (revision_ != text1_.Revision()) return std::nullopt;  // the text changed and is not listed yet
    return findings::MarkFor(findings_.FoundAt(row).Without(findings_.LeftOut()));
}

// The Findings window follows the text: its summary and list once the text is counted, which
// happens in slices off the path of a key.
void Form1Controller::FindingsFollow() {
    if (findingsView_ == nullptr || !findingsView_->IsOpen()) return;
    findingsBehind_ = false;
    // The mix-ups' rows come first: while none of them was dropped or found, they stay, and the
    // rows after them as far as the findings were kept; a mix-up more or less moves every row
    // after it.
    const std::size_t mixUps = findings_.ListRowCount() - findings_.Count();
    const findings::TextFindings::ListKept kept = findings_.KeptSinceListLooked();
    findings_.ListLooked();
    const std::size_t keptMixUps = std::min({shownMixUps_, mixUps, mixUps == 0 ? 0 : kept.mixUps});
    const std::size_t unchanged = keptMixUps == shownMixUps_ && mixUps == shownMixUps_
                                      ? mixUps + std::min(shownFindings_ - shownMixUps_, kept.findings)
                                      : keptMixUps;
    shownFindings_ = findings_.ListRowCount();
    shownMixUps_ = mixUps;
    findingsView_->ShowFindingCount(shownFindings_, unchanged);
    if (findings_.Done()) {
        findingsView_->ShowSummary(
            findings::FindingsSummary(findings_, text1_.Text().size(), CharacterCount(), page_));
    } else {
        findingsView_->ShowSummary(findings::FindingsSummary(findings_, text1_.Text().size(), 0, page_));
        AskForIdleWork();
    }
}

bool Form1Controller::DoIdleWork() {
    idleAsked_ = false;
    if (revision_ != text1_.Revision()) return false;  // a change is on its way; it asks again
    if (findingsView_ == nullptr || !findingsView_->IsOpen()) return false;
    if (findings_.Done() && !findingsBehind_) return false;
    if (!findings_.Done()) findings_.ScanSome(kIdleSliceUnits, kIdleMixUpUnits);
    MarksFollow();
    FindingsFollow();
    return !findings_.Done();
}

std::size_t Form1Controller::CharacterCount() const {
    // A high surrogate followed by a low one is always a pair (no pair ends in a high one), so
    // the pairs are counted without skipping, in a loop the compiler can do many units at a time.
    const std::u16string_view text = text1_.Text();
    std::size_t pairs = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        pairs += static_cast<std::size_t>(unicode::IsHighSurrogate(text[i - 1]) &
                                          unicode::IsLowSurrogate(text[i]));
    }
    return text.size() - pairs;
}

}  // namespace glyphery
