// The findings in Form1 on Linux, driven by real keys: F8 and Shift+F8 stepping through them from
// the text box and from the list, the Findings window opened by Ctrl+Shift+F and a row of it
// chosen by Enter, a category left out by its check box, and the marks' pixels in the list.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/qt/qt_printers.h"

#include <memory>
#include <vector>

#include "findings/finding_category.h"
#include "listing/table_code_page.h"
#include "main_window/form1_controller.h"
#include "platform/qt/character_details_window.h"
#include "platform/qt/character_list_model.h"
#include "platform/qt/character_list_view.h"
#include "platform/qt/findings_window.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/raw_text_edit.h"

namespace glyphery::qt {
namespace {

using Units = std::pair<std::size_t, std::size_t>;

// Findings at units 2 (RLO: a bidi control, with no mapping in 1252), 5 (a zero-width space) and
// 8 (a no-break space, which 1252 keeps): 10 units in all.
constexpr char16_t kText[] = u"ab\u202Ecd\u200Bef\u00A0g";
constexpr std::size_t kFindingUnits[] = {2, 5, 8};

// The Findings window's list once the idle work has counted every finding.
class FindingsInForm1 : public ::testing::Test {
protected:
    void SetUp() override {
        page_ = FindTableCodePage(1252);
        ASSERT_NE(page_, nullptr);
        window_ = std::make_unique<Form1Window>(*page_, [](QWidget*) {});
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        Text1()->setFocus();
        Text1()->SetRawText(QString::fromUtf16(kText));
        ASSERT_EQ(window_->ListModel()->rowCount(), 10);
    }

    RawTextEdit* Text1() const { return window_->Text1(); }
    CharacterListView* List1() const { return window_->List1(); }
    int CurrentRow() const { return List1()->currentIndex().isValid() ? List1()->currentIndex().row() : -1; }
    FindingsWindow* Findings() const { return window_->Findings(); }
    int FindingRows() const { return Findings() ? Findings()->List()->model()->rowCount() : -1; }
    QColor PixelAt(int row, int x) const {
        const QImage shot = List1()->viewport()->grab().toImage();
        const QRect rect = List1()->visualRect(window_->ListModel()->index(row));
        return shot.pixelColor(x, rect.center().y());
    }

    const CodePage* page_ = nullptr;
    std::unique_ptr<Form1Window> window_;
};

// From the text box the caret goes before each finding in turn and the list follows; from the
// list its row goes there and the text box marks the unit; past the last and before the first
// the place stays.
TEST_F(FindingsInForm1, F8AndShiftF8StepThroughTheFindingsFromTheTextBoxAndFromTheList) {
    const struct {
        Qt::KeyboardModifiers modifiers;
        int row;  // the current row after the key
    } steps[] = {{Qt::NoModifier, 2},    {Qt::NoModifier, 5},    {Qt::NoModifier, 8},   {Qt::NoModifier, 8},
                 {Qt::ShiftModifier, 5}, {Qt::ShiftModifier, 2}, {Qt::ShiftModifier, 2}};

    Text1()->SetRawSelection(0, 0);
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "in the text box, to row " << step.row);
        QTest::keyClick(Text1(), Qt::Key_F8, step.modifiers);
        EXPECT_EQ(CurrentRow(), step.row);
        const auto caret = static_cast<std::size_t>(step.row);
        EXPECT_EQ(Text1()->RawSelection(), Units(caret, caret)) << "the caret is not before the finding";
        EXPECT_TRUE(Text1()->hasFocus());
        EXPECT_EQ(Text1()->RawString(), QString::fromUtf16(kText)) << "a step changed the text";
    }

    List1()->setFocus();
    List1()->setCurrentIndex(window_->ListModel()->index(0));
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "in the list, to row " << step.row);
        QTest::keyClick(List1(), Qt::Key_F8, step.modifiers);
        EXPECT_EQ(CurrentRow(), step.row);
        const auto unit = static_cast<std::size_t>(step.row);
        EXPECT_EQ(Text1()->HighlightedRawUnits(), Units(unit, unit + 1));
        EXPECT_TRUE(List1()->hasFocus());
    }

    // The list's menu entries do the same.
    List1()->CommandAction(ListCommand::NextFinding)->trigger();
    EXPECT_EQ(CurrentRow(), 5);
    List1()->CommandAction(ListCommand::PreviousFinding)->trigger();
    EXPECT_EQ(CurrentRow(), 2);
}

// Ctrl+Shift+F from the text box or the list opens the one Findings window with the focus in
// its list; Esc closes it and Form1 is active again. Enter on a row goes to that finding.
TEST_F(FindingsInForm1, CtrlShiftFOpensTheWindowAndEnterOnARowGoesToItsFinding) {
    for (QWidget* from : std::vector<QWidget*>{Text1(), List1()}) {
        SCOPED_TRACE(from->objectName().toStdString());
        from->setFocus();
        QTest::keyClick(from, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_NE(Findings(), nullptr);
        EXPECT_EQ(window_->findChildren<FindingsWindow*>().size(), 1);
        EXPECT_TRUE(Findings()->isVisible());
        EXPECT_FALSE(Findings()->isModal());
        EXPECT_EQ(Findings()->windowTitle(), QString("Findings"));
        ASSERT_TRUE(QTest::qWaitForWindowActive(Findings()));
        QTRY_VERIFY(Findings()->List()->hasFocus());
        EXPECT_FALSE(Findings()->List()->accessibleName().isEmpty());
        QTRY_COMPARE(FindingRows(), 3);
        EXPECT_FALSE(Findings()->Summary()->text().isEmpty());

        QTest::keyClick(Findings()->List(), Qt::Key_Escape);
        EXPECT_FALSE(Findings()->isVisible());
        QTRY_VERIFY(window_->isActiveWindow());
        QTRY_VERIFY(from->hasFocus());  // back where it was
    }

    // Enter on each row makes its finding's row current in the list, and the text box marks it.
    List1()->setFocus();
    QTest::keyClick(List1(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(Findings()->List()->hasFocus());
    QListView* findings = Findings()->List();
    for (int n = 0; n < 3; ++n) {
        findings->setCurrentIndex(findings->model()->index(n, 0));
        QTest::keyClick(findings, Qt::Key_Return);
        EXPECT_EQ(CurrentRow(), static_cast<int>(kFindingUnits[n])) << n;
        EXPECT_EQ(Text1()->HighlightedRawUnits(), Units(kFindingUnits[n], kFindingUnits[n] + 1)) << n;
        EXPECT_EQ(findings->model()->index(n, 0).data().toString().isEmpty(), false) << n;
    }
    // The list's menu entry opens the same window.
    Findings()->close();
    List1()->CommandAction(ListCommand::Findings)->trigger();
    EXPECT_TRUE(Findings()->isVisible());
    EXPECT_EQ(window_->findChildren<FindingsWindow*>().size(), 1);
}

// With more findings than the window shows, its list keeps its keys: the arrows, Page Up/Down,
// Home and End move through the findings with the current row in view, and Enter or a
// double-click on a row goes to its finding. Its rows are a line of text high, though the
// window opened on a text without findings.
TEST_F(FindingsInForm1, TheFindingsListKeepsItsKeysWithManyFindings) {
    constexpr int kFindings = 400;
    Text1()->SetRawText(QStringLiteral("plain"));
    QTest::keyClick(Text1(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(Findings(), nullptr);
    QTRY_COMPARE(FindingRows(), 0);
    QString text;
    for (int i = 0; i < kFindings; ++i) text += QStringLiteral("a\u200B");  // a zero-width space each
    Text1()->SetRawText(text);
    QTRY_COMPARE(FindingRows(), kFindings);

    ASSERT_TRUE(QTest::qWaitForWindowActive(Findings()));
    QListView* findings = Findings()->List();
    QTRY_VERIFY(findings->hasFocus());
    const auto unitOf = [](int row) { return static_cast<int>(2 * row + 1); };
    const QModelIndex first = findings->model()->index(0, 0);
    const int height = findings->visualRect(first).height();
    EXPECT_GE(height, QFontMetrics(findings->font()).height()) << "a row is less than a line high";
    const int page = findings->viewport()->height() / height - 1;
    ASSERT_GT(page, 0);
    ASSERT_LT(page, kFindings / 4);

    findings->setCurrentIndex(first);
    const struct {
        Qt::Key key;
        int row;
    } steps[] = {{Qt::Key_Down, 1},
                 {Qt::Key_PageDown, 1 + page},
                 {Qt::Key_Up, page},
                 {Qt::Key_End, kFindings - 1},
                 {Qt::Key_PageUp, kFindings - 1 - page},
                 {Qt::Key_Home, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        QTest::keyClick(findings, step.key);
        ASSERT_TRUE(findings->currentIndex().isValid());
        EXPECT_EQ(findings->currentIndex().row(), step.row);
        EXPECT_TRUE(findings->viewport()->rect().contains(findings->visualRect(findings->currentIndex())))
            << "the current row is out of view";
        QTest::keyClick(findings, Qt::Key_Return);
        EXPECT_EQ(CurrentRow(), unitOf(step.row)) << "Enter did not go to the finding";
        EXPECT_FALSE(findings->currentIndex().data().toString().isEmpty());
    }

    QTest::keyClick(findings, Qt::Key_End);
    const QModelIndex last = findings->currentIndex();
    const QModelIndex above = findings->model()->index(last.row() - 2, 0);
    // A double-click as the window system gives it: a click, then the second press as a double-click
    // (QTest's double-click alone sends only the latter).
    const QPoint at = findings->visualRect(above).center();
    QTest::mouseClick(findings->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(findings->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(findings->currentIndex(), above);
    EXPECT_EQ(CurrentRow(), unitOf(above.row())) << "a double-click did not go to the finding";
}

// A finding's row shows its kind's colour at the row's left edge; a plain row does not.
// Unchecking a category leaves its findings out of the window's list, the marks and the steps.
TEST_F(FindingsInForm1, TheMarksColourAndACategoryLeftOutByItsCheckBox) {
    const QColor hidden(0xD5, 0x5E, 0x00);   // a bidi control, a zero-width space
    const QColor unusual(0x00, 0x72, 0xB2);  // a no-break space
    Text1()->SetRawSelection(0, 0);          // row 0 current; the rows below plain
    EXPECT_EQ(PixelAt(2, 0), hidden);
    EXPECT_EQ(PixelAt(5, 1), hidden);
    EXPECT_EQ(PixelAt(8, 0), unusual);
    for (const int plain : {1, 3, 9}) {
        EXPECT_NE(PixelAt(plain, 0), hidden) << plain;
        EXPECT_NE(PixelAt(plain, 0), unusual) << plain;
    }
    const QColor plainRow = PixelAt(9, 0);

    QTest::keyClick(Text1(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(Findings(), nullptr);
    QTRY_COMPARE(FindingRows(), 3);
    QCheckBox* spaces = Findings()->CategoryBox(findings::FindingCategory::Space);
    ASSERT_NE(spaces, nullptr);
    EXPECT_TRUE(spaces->isChecked());
    spaces->click();
    QTRY_COMPARE(FindingRows(), 2);
    EXPECT_EQ(PixelAt(8, 0), plainRow) << "the left-out space is still marked";
    EXPECT_EQ(PixelAt(2, 0), hidden);

    // The steps pass it by: from the zero-width space there is no finding after.
    window_->activateWindow();
    Text1()->setFocus();
    QTRY_VERIFY(Text1()->hasFocus());
    Text1()->SetRawSelection(5, 5);
    QTest::keyClick(Text1(), Qt::Key_F8);
    EXPECT_EQ(CurrentRow(), 5);
    EXPECT_FALSE(Findings()->Status()->text().isEmpty()) << "no word of the missing finding";

    spaces->click();  // taken in again
    QTRY_COMPARE(FindingRows(), 3);
    EXPECT_EQ(PixelAt(8, 0), unusual);
}

// Copy Repaired Text copies the whole text with its mix-up undone; with no text it copies
// nothing and the clipboard keeps what it held.
TEST_F(FindingsInForm1, CopyRepairedTextUndoesTheMixUpAndCopiesNothingWithoutText) {
    Text1()->SetRawText(QString::fromUtf16(u"Nicol\u00C3\u00A1s \u202E!"));
    QTest::keyClick(Text1(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(Findings(), nullptr);
    QApplication::clipboard()->clear();
    Findings()->CopyRepairedButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf16(u"Nicol\u00E1s \u202E!"));

    Text1()->SetRawText(QString());
    QApplication::clipboard()->setText("kept");
    Findings()->CopyRepairedButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QString("kept"));
}

// The details of a finding's row name its categories.
TEST_F(FindingsInForm1, TheDetailsOfAFindingsRowNameItsCategories) {
    List1()->setFocus();
    List1()->setCurrentIndex(window_->ListModel()->index(5));
    QTest::keyClick(List1(), Qt::Key_Return);
    ASSERT_NE(window_->DetailsWindow(), nullptr);
    const QStringList lines = window_->DetailsWindow()->DetailsText().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains("Findings: invisible character, character with no mapping"))
        << lines.join('|').toStdString();
    QTest::keyClick(List1(), Qt::Key_Up);
    EXPECT_FALSE(window_->DetailsWindow()->DetailsText().contains("Findings:")) << "a plain row has none";
}

}  // namespace
}  // namespace glyphery::qt
