// Form1's behaviour through fake views: the text listed, the caret and the list's row following
// each other without chasing, the details and findings following, the copies and the steps
// through the findings.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "listing/table_code_page.h"
#include "main_window/form1_controller.h"

namespace glyphery {
namespace {

using findings::FindingCategory;

class FakeText final : public TextBoxView {
public:
    std::u16string text;
    UnitSpan selection;
    bool focus = true;
    std::uint64_t revision = 1;
    std::vector<UnitSpan> marks;  // every MarkUnits, in order
    int clears = 0;
    std::optional<UnitSpan> marked;
    std::size_t unchanged = 0;  // what the box vouches for since the last listing

    void Set(std::u16string value, std::size_t caret, std::size_t keeps = 0) {
        text = std::move(value);
        selection = {caret, caret};
        unchanged = keeps;
        ++revision;
    }
    std::u16string_view Text() const override { return text; }
    std::size_t UnchangedPrefix() const override { return unchanged; }
    std::uint64_t Revision() const override { return revision; }
    UnitSpan Selection() const override { return selection; }
    bool HasFocus() const override { return focus; }
    void MarkUnits(UnitSpan units) override {
        marks.push_back(units);
        marked = units;
        selection = {units.end, units.end};  // the caret after the mark
    }
    void ClearMark() override {
        ++clears;
        marked.reset();
    }
    void PlaceCaret(std::size_t position) override { selection = {position, position}; }
};

class FakeList final : public ListBoxView {
public:
    Form1Controller* controller = nullptr;
    std::u16string rows;
    std::optional<std::size_t> current;
    bool focus = false;
    int markRedraws = 0;
    std::vector<std::size_t> madeCurrent;

    void ShowCharacters(std::u16string_view text, std::size_t) override {
        rows = text;
        if (current && *current >= rows.size()) current.reset();
    }
    std::optional<std::size_t> CurrentRow() const override { return current; }
    void MakeCurrent(std::size_t row) override {
        if (row >= rows.size()) return;
        madeCurrent.push_back(row);
        if (current == row) return;
        current = row;
        controller->CurrentRowChanged();  // as the toolkit reports it
    }
    bool HasFocus() const override { return focus; }
    void RedrawMarks() override { ++markRedraws; }
    // The user moves the list's row (a key or a click in the list).
    void UserMovesTo(std::size_t row) {
        current = row;
        controller->CurrentRowChanged();
    }
};

class FakeDetails final : public DetailsView {
public:
    bool open = false;
    bool activated = false;
    std::u16string shown;
    int shows = 0;
    bool IsOpen() const override { return open; }
    void Open(std::u16string_view text, bool activate) override {
        open = true;
        activated = activate;
        shown = text;
    }
    void Show(std::u16string_view text) override {
        shown = text;
        ++shows;
    }
};

class FakeFindings final : public FindingsView {
public:
    bool open = false;
    std::u16string summary;
    std::size_t count = 0;
    std::size_t unchanged = 0;  // of the last count told
    std::u16string status;
    bool activated = false;
    bool IsOpen() const override { return open; }
    void Open(bool activate) override {
        open = true;
        activated = activate;
    }
    void ShowSummary(std::u16string_view text) override { summary = text; }
    void ShowFindingCount(std::size_t rows, std::size_t kept) override {
        count = rows;
        unchanged = kept;
    }
    void ShowStatus(std::u16string_view text) override { status = text; }
};

class FakeWindow final : public WindowServices {
public:
    TextCarrier carrier = TextCarrier::Utf16;
    std::u16string lineEnd = u"\n";
    std::u16string clipboard;
    int beeps = 0;
    int idleAsks = 0;
    std::u16string message;
    void OpenAboutBox() override {}
    void UnloadAndEnd() override {}
    TextCarrier ClipboardCarrier() const override { return carrier; }
    std::u16string_view LineEnd() const override { return lineEnd; }
    bool CopyText(std::u16string_view text) override {
        clipboard = text;
        return true;
    }
    bool CopyListing(ReadableListing& listing) override {
        clipboard = listing.Text();
        return true;
    }
    void ShowMessage(std::u16string_view text, std::u16string_view) override { message = text; }
    void Beep() override { ++beeps; }
    std::chrono::milliseconds lastQuiet{-1};
    void ScheduleIdleWork(std::chrono::milliseconds quiet) override {
        ++idleAsks;
        lastQuiet = quiet;
    }
};

class Form1ControllerTest : public ::testing::Test {
protected:
    Form1ControllerTest() : page_(*FindTableCodePage(1252)), controller_(text_, list_, window_, page_) {
        list_.controller = &controller_;
        controller_.SetDetails(&details_);
        controller_.SetFindings(&findingsView_);
    }
    // The user types or pastes: the text changes and the caret stands at `caret`.
    void Type(std::u16string text, std::size_t caret, std::size_t unchanged = 0) {
        text_.Set(std::move(text), caret, unchanged);
        controller_.Text1_Change();
    }
    void CountEverything() {
        while (controller_.DoIdleWork()) {
        }
    }

    const CodePage& page_;
    FakeText text_;
    FakeList list_;
    FakeDetails details_;
    FakeFindings findingsView_;
    FakeWindow window_;
    Form1Controller controller_;
};

TEST_F(Form1ControllerTest, ATypedChangeListsTheTextAndTheListFollowsTheCaretWithoutMarkingIt) {
    Type(u"Hi!", 3);
    EXPECT_TRUE(list_.rows == u"Hi!");
    EXPECT_EQ(list_.current, 2u);  // at the end: the last unit's row
    EXPECT_TRUE(text_.marks.empty()) << "a row made current by the caret never moves the caret back";

    // A text set whole by a program keeps the list's row.
    text_.Set(u"Hello", 0);
    controller_.Text1_Change(false);
    EXPECT_EQ(list_.current, 2u);

    text_.selection = {1, 4};  // a selection: its first unit's row
    controller_.CaretMoved();
    EXPECT_EQ(list_.current, 1u);
    EXPECT_TRUE(text_.marks.empty());
}

TEST_F(Form1ControllerTest, AMoveInTheListMarksItsUnitAndBothHalvesOfAPairButNotWhileText1HasTheFocus) {
    const std::u16string text = u"a\U0001F600b";
    Type(text, 0);
    text_.focus = false;
    list_.focus = true;
    for (const auto& [row, mark] :
         std::vector<std::pair<std::size_t, UnitSpan>>{{0, {0, 1}}, {1, {1, 3}}, {2, {1, 3}}, {3, {3, 4}}}) {
        list_.UserMovesTo(row);
        ASSERT_TRUE(text_.marked.has_value()) << row;
        EXPECT_EQ(*text_.marked, mark) << row;
    }
    // The mark put the caret after the unit; that report does not move the list back.
    const std::size_t marks = text_.marks.size();
    controller_.CaretMoved();
    EXPECT_EQ(list_.current, 3u);
    EXPECT_EQ(text_.marks.size(), marks);

    text_.focus = true;
    list_.UserMovesTo(0);
    EXPECT_EQ(text_.marks.size(), marks) << "the caret of a focused text box is the user's";
}

TEST_F(Form1ControllerTest, EachListCommandDoesWhatItsMenuItemSays) {
    Type(u"a\u202Eb", 0);
    list_.focus = true;
    text_.focus = false;
    list_.UserMovesTo(0);

    controller_.RunListCommand(ListCommand::Copy, false);
    EXPECT_TRUE(window_.clipboard == u"a\t ASCII:[97]");

    controller_.RunListCommand(ListCommand::CopyAll, false);
    EXPECT_TRUE(window_.clipboard == u"a\t ASCII:[97]\n<RLO>\t ASCII:[63]\nb\t ASCII:[98]");

    controller_.RunListCommand(ListCommand::NextFinding, false);
    EXPECT_EQ(list_.current, 1u) << "the override is the next finding";
    controller_.RunListCommand(ListCommand::PreviousFinding, false);
    EXPECT_EQ(list_.current, 1u) << "no finding before it: the row stays";
    EXPECT_EQ(window_.beeps, 1);

    // The details open active whichever way they are asked for; the Findings window takes the
    // focus only when asked from the keyboard.
    controller_.RunListCommand(ListCommand::Details, false);
    EXPECT_TRUE(details_.open && details_.activated);
    controller_.RunListCommand(ListCommand::Findings, false);
    EXPECT_TRUE(findingsView_.open);
    EXPECT_FALSE(findingsView_.activated);
    controller_.RunListCommand(ListCommand::Findings, true);
    EXPECT_TRUE(findingsView_.activated);
}

TEST_F(Form1ControllerTest, TheDetailsFollowTheRowTheCaretAndNewTextAndNameTheFindings) {
    Type(u"A\u202E", 0);
    controller_.OpenDetails(true);
    EXPECT_TRUE(details_.open && details_.activated);
    EXPECT_NE(details_.shown.find(u"U+0041"), std::u16string::npos);

    text_.selection = {1, 1};
    controller_.CaretMoved();
    EXPECT_NE(details_.shown.find(u"U+202E"), std::u16string::npos);
    EXPECT_NE(details_.shown.find(u"Findings: bidi control, character with no mapping"), std::u16string::npos)
        << std::string(details_.shown.begin(), details_.shown.end());

    Type(u"", 0);
    EXPECT_TRUE(details_.shown.empty()) << "no row, nothing to tell";
}

TEST_F(Form1ControllerTest, CopiesGoAsTheClipboardCanCarryThem) {
    Type(std::u16string(u"x\0y", 3), 1);
    ASSERT_EQ(list_.current, 1u);
    window_.carrier = TextCarrier::TerminatedUtf16;
    EXPECT_TRUE(controller_.CopyCurrentLine());
    EXPECT_TRUE(window_.clipboard == u"NUL\t ASCII:[0]");
    window_.carrier = TextCarrier::Utf16;
    EXPECT_TRUE(controller_.CopyCurrentLine());
    EXPECT_TRUE(window_.clipboard == std::u16string(u"\0\t ASCII:[0]", 12));

    window_.lineEnd = u"\r\n";
    EXPECT_TRUE(controller_.CopyAll());
    EXPECT_TRUE(window_.clipboard == u"x\t ASCII:[120]\r\n<NUL>\t ASCII:[0]\r\ny\t ASCII:[121]");

    Type(u"", 0);
    EXPECT_FALSE(controller_.CopyCurrentLine());
    EXPECT_FALSE(controller_.CopyAll());
}

TEST_F(Form1ControllerTest, F8StepsToEachFindingInTurnAndSaysSoPastTheLast) {
    // Findings at 2 (NBSP), at 4 (a pair with no mapping in 1252) and at 7 (a lone CR).
    const std::u16string text = u"ab\u00A0c\U0001F600d\rz";
    Type(text, 0);
    controller_.OpenFindings(false);
    text_.focus = false;
    list_.focus = true;
    list_.UserMovesTo(0);

    std::vector<std::size_t> visited;
    for (int i = 0; i < 3; ++i) {
        controller_.NextFinding();
        visited.push_back(*list_.current);
    }
    EXPECT_EQ(visited, (std::vector<std::size_t>{2, 4, 7}));
    EXPECT_EQ(*text_.marked, (UnitSpan{7, 8}));
    EXPECT_EQ(window_.beeps, 0);

    controller_.NextFinding();
    EXPECT_EQ(list_.current, 7u) << "it does not wrap";
    EXPECT_EQ(window_.beeps, 1);
    EXPECT_TRUE(findingsView_.status == u"No finding after line 1, column 7.")
        << std::string(findingsView_.status.begin(), findingsView_.status.end());

    // Backwards from the low half of the pair goes to the finding before the pair.
    list_.UserMovesTo(5);
    controller_.PreviousFinding();
    EXPECT_EQ(list_.current, 2u);
    controller_.PreviousFinding();
    EXPECT_EQ(list_.current, 2u);
    EXPECT_EQ(window_.beeps, 2);
    EXPECT_TRUE(findingsView_.status == u"No finding before line 1, column 3.");

    // From the text box the caret goes before the finding, and the list follows it.
    text_.focus = true;
    list_.focus = false;
    text_.PlaceCaret(0);
    controller_.CaretMoved();
    controller_.NextFinding();
    EXPECT_EQ(text_.selection, (UnitSpan{2, 2}));
    EXPECT_EQ(list_.current, 2u);
}

TEST_F(Form1ControllerTest, TheFindingsWindowCountsOffTheKeyPathFollowsTheTextAndLeavesOutCategories) {
    // A soft hyphen and a no-break space, both of them in code page 1252.
    Type(u"a\u00ADb\u00A0", 0);
    controller_.OpenFindings(true);
    EXPECT_GE(window_.idleAsks, 1) << "counting is asked for, not done at once";
    EXPECT_EQ(window_.lastQuiet.count(), 0) << "opened, the window counts without waiting";
    CountEverything();
    EXPECT_EQ(findingsView_.count, 2u);
    EXPECT_TRUE(controller_.FindingRowText(0) == u"1:2  U+00AD SOFT HYPHEN  invisible")
        << std::string(findingsView_.summary.begin(), findingsView_.summary.end());
    EXPECT_NE(findingsView_.summary.find(u"Text: 4 units, 4 characters\n"), std::u16string::npos);
    EXPECT_NE(findingsView_.summary.find(u"1 invisible character (at line 1, column 2)"),
              std::u16string::npos);
    EXPECT_NE(findingsView_.summary.find(u"1 unusual space (at line 1, column 4)"), std::u16string::npos);

    controller_.FindingChosen(1);
    EXPECT_EQ(list_.current, 3u);

    controller_.SetCategoryShown(FindingCategory::Invisible, false);
    EXPECT_FALSE(controller_.CategoryShown(FindingCategory::Invisible));
    EXPECT_EQ(list_.markRedraws, 1);
    CountEverything();
    EXPECT_EQ(findingsView_.count, 1u);
    EXPECT_FALSE(controller_.MarkOfRow(1).has_value()) << "a left-out category is not marked";
    ASSERT_TRUE(controller_.MarkOfRow(3).has_value());
    EXPECT_EQ(controller_.MarkOfRow(3)->letter, u'S');

    // A change asks for the counting after a pause in the typing, so that no slice of it runs
    // between the key and its paint; the slices after that follow at once.
    Type(u"plain", 5);
    EXPECT_EQ(window_.lastQuiet, Form1Controller::kIdleAfterChange);
    CountEverything();
    EXPECT_EQ(findingsView_.count, 0u);
    EXPECT_NE(findingsView_.summary.find(u"No findings: looked for mix-ups, bidi controls,"),
              std::u16string::npos);
}

TEST_F(Form1ControllerTest, NothingIsReadOfATextThatChangedAndIsNotListedYet) {
    Type(u"a\u200B", 0);
    ASSERT_TRUE(controller_.MarkOfRow(1).has_value());
    text_.Set(u"b", 0);  // changed, not told yet: what was found of the old text is void
    EXPECT_FALSE(controller_.MarkOfRow(1).has_value());
    EXPECT_TRUE(controller_.FindingRowText(0).empty());
    controller_.Text1_Change();
    EXPECT_FALSE(controller_.MarkOfRow(0).has_value());
}

// Two mix-ups (UTF-8 read as 1252) among other findings, each unit's index below:
//   line 1: N0 i1 c2 o3 l4 Ã5 ¡6 s7 SP8 o9 k10 NBSP11 LF12 -> mix-up [5,7) at 1:6, NBSP 1:12 (space)
//   line 2: x13 RLO14 y15 SP16 I17 s18 s19 o20 SP21 Ã22 ©23 SP24 b25 o26 m27
//                                                       -> RLO 2:2 (bidi, no mapping), mix-up [22,24) at 2:10
const std::u16string kTwoMixUps = u"Nicol\u00C3\u00A1s ok\u00A0\nx\u202Ey Isso \u00C3\u00A9 bom";
const std::u16string kTwoRepaired = u"Nicol\u00E1s ok\u00A0\nx\u202Ey Isso \u00E9 bom";

std::string Utf8(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return out;
}

class Form1MixUpTest : public Form1ControllerTest {
protected:
    void SetUp() override {
        Type(kTwoMixUps, 0);
        controller_.OpenFindings(false);
        CountEverything();
        text_.focus = false;
        list_.focus = true;
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (std::size_t n = 0; n < findingsView_.count; ++n)
            rows.push_back(Utf8(controller_.FindingRowText(n)));
        return rows;
    }
    // The units F8 (or Shift+F8) stops at from row `from` on, until it beeps.
    std::vector<std::size_t> Steps(std::size_t from, bool forward) {
        list_.UserMovesTo(from);
        std::vector<std::size_t> stops;
        const int beeps = window_.beeps;
        while (window_.beeps == beeps && stops.size() < 20) {
            forward ? controller_.NextFinding() : controller_.PreviousFinding();
            if (window_.beeps == beeps) stops.push_back(*list_.current);
        }
        return stops;
    }
    std::string Marks() const {
        std::string marks;
        for (std::size_t row = 0; row < text_.text.size(); ++row) {
            const auto mark = controller_.MarkOfRow(row);
            marks.push_back(mark ? static_cast<char>(mark->letter) : '.');
        }
        return marks;
    }
};

TEST_F(Form1MixUpTest, TheMixUpsAreListedFirstThenTheOtherFindingsAndTheSummaryCountsThemFirst) {
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{
                  "Mix-up at line 1, column 6: UTF-8 read as 1252: Nicol\u00C3\u00A1s \u2192 Nicol\u00E1s",
                  "Mix-up at line 2, column 10: UTF-8 read as 1252: \u00C3\u00A9 \u2192 \u00E9",
                  "1:12  U+00A0 NO-BREAK SPACE  space",
                  "2:2  U+202E RIGHT-TO-LEFT OVERRIDE  bidi, no-mapping",
              }));
    const std::string summary = Utf8(findingsView_.summary);
    const std::size_t mixUps = summary.find("2 mix-ups (first at line 1, column 6)\n");
    EXPECT_NE(mixUps, std::string::npos) << summary;
    EXPECT_LT(mixUps, summary.find("1 bidi control (at line 2, column 2)\n")) << summary;

    // A row goes to its finding's unit: a mix-up's first.
    for (const auto& [row, unit] :
         std::vector<std::pair<std::size_t, std::size_t>>{{1, 22}, {0, 5}, {2, 11}, {3, 14}}) {
        controller_.FindingChosen(row);
        EXPECT_EQ(list_.current, unit) << "row " << row;
    }
    EXPECT_EQ(Marks(),
              ".....MM....S."
              ".B.......MM....")
        << "M inside each span, S, B";
}

TEST_F(Form1MixUpTest, F8AndShiftF8StopOnceAtEachSpanInOrderWithTheOtherFindings) {
    EXPECT_EQ(Steps(0, true), (std::vector<std::size_t>{5, 11, 14, 22}));
    EXPECT_EQ(Steps(6, true), (std::vector<std::size_t>{11, 14, 22})) << "from inside a span, on past it";
    EXPECT_EQ(Steps(23, false), (std::vector<std::size_t>{22, 14, 11, 5})) << "back to the span's first unit";
    EXPECT_EQ(Steps(27, false), (std::vector<std::size_t>{22, 14, 11, 5}));
}

TEST_F(Form1MixUpTest, TheCheckBoxLeavesTheMixUpsOutOfTheListTheMarksAndF8) {
    controller_.SetCategoryShown(FindingCategory::MixUp, false);
    EXPECT_FALSE(controller_.CategoryShown(FindingCategory::MixUp));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1:12  U+00A0 NO-BREAK SPACE  space",
                                                "2:2  U+202E RIGHT-TO-LEFT OVERRIDE  bidi, no-mapping"}));
    EXPECT_EQ(Marks(),
              "...........S."
              ".B.............");
    EXPECT_EQ(Steps(0, true), (std::vector<std::size_t>{11, 14}));
    EXPECT_EQ(Steps(27, false), (std::vector<std::size_t>{14, 11}));
    controller_.FindingChosen(0);
    EXPECT_EQ(list_.current, 11u);
    EXPECT_NE(findingsView_.summary.find(u"2 mix-ups (first at line 1, column 6) (left out)"),
              std::u16string::npos);

    controller_.SetCategoryShown(FindingCategory::MixUp, true);
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_EQ(Steps(0, true).front(), 5u);
}

TEST_F(Form1MixUpTest, TheDetailsOfAUnitInsideASpanSayWhatItCameFrom) {
    const struct {
        std::size_t row;
        const char* line;  // nullptr: no mix-up line
    } cases[] = {
        {5, "Mix-up: C3 A1 in UTF-8, read as 1252: \u00E1\n"},
        {6, "Mix-up: C3 A1 in UTF-8, read as 1252: \u00E1\n"},
        {23, "Mix-up: C3 A9 in UTF-8, read as 1252: \u00E9\n"},
        {4, nullptr},
        {7, nullptr},
        {24, nullptr},
    };
    for (const auto& c : cases) {
        const std::string details = Utf8(controller_.DetailsText(c.row));
        if (c.line == nullptr) {
            EXPECT_EQ(details.find("Mix-up"), std::string::npos) << c.row << "\n" << details;
        } else {
            EXPECT_NE(details.find(c.line), std::string::npos) << c.row << "\n" << details;
            EXPECT_NE(details.find("Findings: mix-up"), std::string::npos) << c.row << "\n" << details;
        }
    }
}

TEST_F(Form1MixUpTest, CopyRepairedTextUndoesEveryMixUpAndNothingElseBeforeAndAfterTheScan) {
    EXPECT_TRUE(controller_.CopyRepairedText());
    EXPECT_EQ(Utf8(window_.clipboard), Utf8(kTwoRepaired));
    controller_.SetCategoryShown(FindingCategory::MixUp, false);
    EXPECT_TRUE(controller_.CopyRepairedText());
    EXPECT_EQ(Utf8(window_.clipboard), Utf8(kTwoRepaired)) << "the check box is the list's, not the copy's";

    // Not scanned at all (the Findings window closed): the copy finds them itself.
    findingsView_.open = false;
    Type(u"x " + kTwoMixUps, 0);
    EXPECT_FALSE(controller_.DoIdleWork());
    EXPECT_TRUE(controller_.CopyRepairedText());
    EXPECT_EQ(Utf8(window_.clipboard), Utf8(u"x " + kTwoRepaired));

    Type(u"", 0);
    EXPECT_FALSE(controller_.CopyRepairedText());
}

TEST_F(Form1MixUpTest, TheFindingsWindowKeepsOnlyRowsThatReadAsBeforeAChange) {
    const struct {
        const char* what;
        std::size_t at;
        std::u16string inserted;
    } cases[] = {
        {"a key at the end", kTwoMixUps.size(), u"!"},
        {"a key before everything: every row moves", 0, u"x"},
        {"a key between the NBSP and the RLO: the second mix-up and the RLO move", 12, u" "},
        {"a third mix-up at the end: the rows after the mix-ups move", kTwoMixUps.size(),
         u" caf\u00C3\u00A9"},
        {"the first mix-up repaired by hand", 5, u"\u00E1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Type(kTwoMixUps, 0);
        CountEverything();
        const std::vector<std::string> before = Rows();
        std::u16string changed = kTwoMixUps;
        changed.insert(c.at, c.inserted);
        Type(changed, c.at + c.inserted.size(), c.at);
        CountEverything();
        const std::vector<std::string> after = Rows();
        for (std::size_t n = 0; n < findingsView_.unchanged; ++n) {
            ASSERT_LT(n, before.size());
            EXPECT_EQ(after[n], before[n]) << "row " << n << " is kept by the view";
        }
        // And the rows are those of the new text, as a controller that never saw the old one lists them.
        FakeText text;
        FakeList list;
        FakeFindings view;
        FakeWindow window;
        Form1Controller fresh(text, list, window, page_);
        list.controller = &fresh;
        fresh.SetFindings(&view);
        text.Set(changed, 0);
        fresh.Text1_Change();
        fresh.OpenFindings(false);
        while (fresh.DoIdleWork()) {
        }
        ASSERT_EQ(view.count, after.size());
        for (std::size_t n = 0; n < view.count; ++n) EXPECT_EQ(after[n], Utf8(fresh.FindingRowText(n))) << n;
    }
}

TEST_F(Form1ControllerTest, AChangeDuringTheScanKeepsTheSpansBeforeItAndLeavesNoStaleOnes) {
    // A mix-up in the first line and one at the end, more than one idle slice apart.
    std::u16string text = u"Nicol\u00C3\u00A1s\n";
    while (text.size() < Form1Controller::kIdleMixUpUnits * 4) text += u"plain words in a line\n";
    const std::size_t second = text.size() + 5;
    text += u"Isso \u00C3\u00A9 bom";
    Type(text, 0);
    controller_.OpenFindings(false);
    ASSERT_TRUE(controller_.DoIdleWork()) << "one slice does not reach the end";
    ASSERT_EQ(controller_.MarkOfRow(5)->letter, u'M');

    // A key at the end: the first span stays found, marked and listed, without a scan.
    text += u"!";
    Type(text, text.size(), text.size() - 1);
    ASSERT_TRUE(controller_.MarkOfRow(5).has_value());
    EXPECT_EQ(controller_.MarkOfRow(5)->letter, u'M');
    EXPECT_EQ(Utf8(controller_.FindingRowText(0)),
              "Mix-up at line 1, column 6: UTF-8 read as 1252: Nicol\u00C3\u00A1s \u2192 Nicol\u00E1s");

    // The first span repaired by hand, one unit shorter: nothing is left of it, and the second is
    // found where it is now.
    text.replace(5, 2, u"\u00E1");
    const int redraws = list_.markRedraws;
    Type(text, 6, 5);
    for (const std::size_t row : {std::size_t{5}, std::size_t{6}})
        EXPECT_FALSE(controller_.MarkOfRow(row)) << row;
    EXPECT_EQ(controller_.FindingRowText(0).rfind(u"Mix-up", 0), std::u16string::npos);
    CountEverything();
    EXPECT_GT(list_.markRedraws, redraws) << "the dropped span's rows are drawn again";
    ASSERT_EQ(findingsView_.count, 1u);
    const std::string row = Utf8(controller_.FindingRowText(0));
    EXPECT_EQ(row.rfind("Mix-up at line ", 0), 0u) << row;
    EXPECT_NE(row.find(", column 6: UTF-8 read as 1252: \u00C3\u00A9 \u2192 \u00E9"), std::string::npos)
        << row;
    EXPECT_FALSE(controller_.MarkOfRow(second - 2));
    EXPECT_EQ(controller_.MarkOfRow(second - 1)->letter, u'M');
    EXPECT_EQ(controller_.MarkOfRow(second)->letter, u'M');
    EXPECT_FALSE(controller_.MarkOfRow(second + 1));
    EXPECT_TRUE(controller_.CopyRepairedText());
    EXPECT_EQ(window_.clipboard.substr(window_.clipboard.size() - 6), u"\u00E9 bom!");

    // A key at the end of the text scanned through: its line is looked at again from a place
    // the scan stood at, and its span is found as it was.
    text += u"?";
    Type(text, text.size(), text.size() - 1);
    CountEverything();
    ASSERT_EQ(findingsView_.count, 1u);
    EXPECT_EQ(controller_.MarkOfRow(second)->letter, u'M');
    EXPECT_EQ(Utf8(controller_.FindingRowText(0)), row);
}

}  // namespace
}  // namespace glyphery
