// Form1's behaviour through fake views: the text listed, the caret and the list's row following
// each other without chasing, the details and findings following, the copies and the steps
// through the findings.
#include <gtest/gtest.h>

#include <string>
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

    void Set(std::u16string value, std::size_t caret) {
        text = std::move(value);
        selection = {caret, caret};
        ++revision;
    }
    std::u16string_view Text() const override { return text; }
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
    std::u16string status;
    bool IsOpen() const override { return open; }
    void Open(bool) override { open = true; }
    void ShowSummary(std::u16string_view text) override { summary = text; }
    void ShowFindingCount(std::size_t rows, std::size_t) override { count = rows; }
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
    void ScheduleIdleWork() override { ++idleAsks; }
};

class Form1ControllerTest : public ::testing::Test {
protected:
    Form1ControllerTest() : page_(*FindTableCodePage(1252)), controller_(text_, list_, window_, page_) {
        list_.controller = &controller_;
        controller_.SetDetails(&details_);
        controller_.SetFindings(&findingsView_);
    }
    // The user types or pastes: the text changes and the caret stands at `caret`.
    void Type(std::u16string text, std::size_t caret) {
        text_.Set(std::move(text), caret);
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

    Type(u"plain", 5);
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

}  // namespace
}  // namespace glyphery
