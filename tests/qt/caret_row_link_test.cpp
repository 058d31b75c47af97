// The text box's caret and the list's current row follow each other: each side moved by the
// user's own means, the other follows without taking the focus, and the list's mark in the text
// box is never a selection that a typed key would replace.
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "tests/qt/qt_printers.h"

#include <functional>
#include <memory>
#include <utility>

#include "listing/table_code_page.h"
#include "platform/qt/character_list_model.h"
#include "platform/qt/character_list_view.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/raw_text_edit.h"

namespace glyphery::qt {
namespace {

using Units = std::pair<std::size_t, std::size_t>;

// "ab", CR LF, "c", a surrogate pair (U+1F600), "d": 8 units.
QString SampleText() { return QString::fromUtf16(u"ab\r\nc\U0001F600d"); }

class CaretRowLink : public ::testing::Test {
protected:
    void SetUp() override {
        page_ = FindTableCodePage(1252);
        ASSERT_NE(page_, nullptr);
        window_ = std::make_unique<Form1Window>(*page_, [](QWidget*) {});
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        Text1()->setFocus();
        Text1()->SetRawText(SampleText());
        ASSERT_EQ(Rows(), 8);
    }

    RawTextEdit* Text1() const { return window_->Text1(); }
    CharacterListView* List1() const { return window_->List1(); }
    int Rows() const { return window_->ListModel()->rowCount(); }
    int CurrentRow() const { return List1()->currentIndex().isValid() ? List1()->currentIndex().row() : -1; }
    bool RowShown(int row) const {
        const QRect rect = List1()->visualRect(window_->ListModel()->index(row));
        return List1()->viewport()->rect().contains(rect);
    }

    const CodePage* page_ = nullptr;
    std::unique_ptr<Form1Window> window_;
};

TEST_F(CaretRowLink, TheCurrentRowIsTheUnitAfterTheCaretOrTheFirstSelected) {
    const struct {
        const char* name;
        std::function<void(RawTextEdit*)> move;
        int row;
    } cases[] = {
        {"caret at the start", [](RawTextEdit* t) { t->SetRawSelection(0, 0); }, 0},
        {"caret before CR LF", [](RawTextEdit* t) { t->SetRawSelection(2, 2); }, 2},
        // The box keeps no caret inside a CR LF: it stands after the pair.
        {"caret asked between CR and LF", [](RawTextEdit* t) { t->SetRawSelection(3, 3); }, 4},
        {"selection made backwards", [](RawTextEdit* t) { t->SetRawSelection(6, 1); }, 1},
        {"caret at the end: the last unit", [](RawTextEdit* t) { t->SetRawSelection(8, 8); }, 7},
        {"Home, then Right twice",
         [](RawTextEdit* t) {
             QTest::keyClick(t, Qt::Key_Home, Qt::ControlModifier);
             QTest::keyClick(t, Qt::Key_Right);
             QTest::keyClick(t, Qt::Key_Right);
         },
         2},
        // Right over CR LF moves over the pair, Right over the pair over both halves.
        {"Right over CR LF",
         [](RawTextEdit* t) {
             t->SetRawSelection(2, 2);
             QTest::keyClick(t, Qt::Key_Right);
         },
         4},
        {"Right over a surrogate pair",
         [](RawTextEdit* t) {
             t->SetRawSelection(5, 5);
             QTest::keyClick(t, Qt::Key_Right);
         },
         7},
        {"Shift+Left selects the unit before",
         [](RawTextEdit* t) {
             t->SetRawSelection(2, 2);
             QTest::keyClick(t, Qt::Key_Left, Qt::ShiftModifier);
         },
         1},
        {"select all from the end",
         [](RawTextEdit* t) {
             t->SetRawSelection(8, 8);
             QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
         },
         0},
        {"typing: the unit after the typed one",
         [](RawTextEdit* t) {
             t->SetRawSelection(1, 1);
             QTest::keyClick(t, Qt::Key_X);
         },
         2},
        {"a click before the c",
         [](RawTextEdit* t) {
             QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->RawUnitRect(4).topLeft() + QPoint(1, 2));
         },
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Text1()->SetRawText(SampleText());
        List1()->setCurrentIndex({});
        c.move(Text1());
        EXPECT_EQ(CurrentRow(), c.row);
        EXPECT_TRUE(List1()->selectionModel()->isRowSelected(c.row, {}));
        EXPECT_TRUE(Text1()->hasFocus()) << "the list took the focus";
        EXPECT_EQ(Text1()->HighlightedRawUnits(), Units(0, 0)) << "a mark left in the text box";
    }
}

TEST_F(CaretRowLink, TheListScrollsToTheCaretsRow) {
    QString text;
    for (int i = 0; i < 3000; ++i) text += QChar(u'a' + i % 26);
    Text1()->SetRawText(text);
    for (const std::size_t caret : {2500u, 10u, 1200u, 3000u}) {
        Text1()->SetRawSelection(caret, caret);
        const int row = static_cast<int>(std::min<std::size_t>(caret, 2999));
        EXPECT_EQ(CurrentRow(), row);
        EXPECT_TRUE(RowShown(row)) << caret;
    }
}

// A row made current by the list's own keys and clicks marks its unit, or both halves of a
// pair, in the text box and scrolls it into view; the list keeps the focus, and the text box
// holds no selection, its caret after the marked units.
TEST_F(CaretRowLink, TheCurrentRowIsMarkedInTheTextBoxWithoutASelection) {
    List1()->setFocus();
    List1()->setCurrentIndex(window_->ListModel()->index(0));
    const struct {
        const char* name;
        std::function<void(CharacterListView*)> move;
        int row;
        Units marked;
        std::size_t caret;  // after the marked units; the box keeps no caret inside a CR LF
    } cases[] = {
        {"Down", [](CharacterListView* l) { QTest::keyClick(l, Qt::Key_Down); }, 1, {1, 2}, 2},
        {"Down onto the CR", [](CharacterListView* l) { QTest::keyClick(l, Qt::Key_Down); }, 2, {2, 3}, 4},
        {"Down onto the LF", [](CharacterListView* l) { QTest::keyClick(l, Qt::Key_Down); }, 3, {3, 4}, 4},
        {"End: the last unit", [](CharacterListView* l) { QTest::keyClick(l, Qt::Key_End); }, 7, {7, 8}, 8},
        {"Up onto the low half: the pair",
         [](CharacterListView* l) { QTest::keyClick(l, Qt::Key_Up); },
         6,
         {5, 7},
         7},
        {"Up onto the high half: the pair",
         [](CharacterListView* l) { QTest::keyClick(l, Qt::Key_Up); },
         5,
         {5, 7},
         7},
        {"Page Up", [](CharacterListView* l) { QTest::keyClick(l, Qt::Key_PageUp); }, 0, {0, 1}, 1},
        {"type-ahead: c", [](CharacterListView* l) { QTest::keyClick(l, Qt::Key_C); }, 4, {4, 5}, 5},
        {"a click on row 1",
         [](CharacterListView* l) {
             const QRect rect = l->visualRect(l->model()->index(1, 0));
             QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, rect.center());
         },
         1,
         {1, 2},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.move(List1());
        EXPECT_EQ(CurrentRow(), c.row);
        EXPECT_EQ(Text1()->HighlightedRawUnits(), c.marked);
        EXPECT_FALSE(Text1()->textCursor().hasSelection());
        EXPECT_EQ(Text1()->RawCaretPosition(), c.caret);
        EXPECT_TRUE(List1()->hasFocus()) << "the text box took the focus";
        EXPECT_EQ(Text1()->RawString(), SampleText()) << "the mark changed the text";
    }
}

TEST_F(CaretRowLink, TheTextBoxTakesTheFocusBackWithNothingSelected) {
    // By Tab: the mark goes, the caret is after the marked unit, a typed key inserts there.
    List1()->setFocus();
    List1()->setCurrentIndex(window_->ListModel()->index(1));
    ASSERT_EQ(Text1()->HighlightedRawUnits(), Units(1, 2));
    QTest::keyClick(List1(), Qt::Key_Tab);
    ASSERT_TRUE(Text1()->hasFocus());
    EXPECT_EQ(Text1()->HighlightedRawUnits(), Units(0, 0));
    EXPECT_FALSE(Text1()->textCursor().hasSelection());
    EXPECT_EQ(Text1()->RawCaretPosition(), 2u);
    EXPECT_EQ(CurrentRow(), 1) << "taking the focus is no caret move";
    QTest::keyClick(Text1(), Qt::Key_X);
    EXPECT_EQ(Text1()->RawString(), QString::fromUtf16(u"abx\r\nc\U0001F600d"));
    EXPECT_EQ(CurrentRow(), 3);

    // By a click: the caret goes where the click put it.
    Text1()->SetRawText(SampleText());
    List1()->setFocus();
    List1()->setCurrentIndex(window_->ListModel()->index(6));
    ASSERT_EQ(Text1()->HighlightedRawUnits(), Units(5, 7));
    QTest::mouseClick(Text1()->viewport(), Qt::LeftButton, {},
                      Text1()->RawUnitRect(1).topLeft() + QPoint(1, 2));
    ASSERT_TRUE(Text1()->hasFocus());
    EXPECT_EQ(Text1()->HighlightedRawUnits(), Units(0, 0));
    EXPECT_FALSE(Text1()->textCursor().hasSelection());
    EXPECT_EQ(Text1()->RawCaretPosition(), 1u);
    EXPECT_EQ(CurrentRow(), 1);
    QTest::keyClick(Text1(), Qt::Key_Y);
    EXPECT_EQ(Text1()->RawString(), QString::fromUtf16(u"ayb\r\nc\U0001F600d"));
}

// A new text leaves the list on the caret's row; an empty text leaves no row and no mark.
TEST_F(CaretRowLink, ANewTextKeepsTheRowOnTheCaret) {
    Text1()->SetRawSelection(4, 4);
    QTest::keyClick(Text1(), Qt::Key_Backspace);  // CR LF, one break
    EXPECT_EQ(Rows(), 6);
    EXPECT_EQ(CurrentRow(), 2);
    QTest::keyClick(Text1(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Text1(), Qt::Key_Delete);
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(CurrentRow(), -1);
    EXPECT_EQ(Text1()->HighlightedRawUnits(), Units(0, 0));
}

}  // namespace
}  // namespace glyphery::qt
