// The Character Details window opened from the list (Enter, a double-click, the context menu),
// following the current row, closed by Esc; and Copy All, one readable line per row.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/qt/qt_printers.h"

#include <functional>
#include <memory>

#include "listing/table_code_page.h"
#include "platform/qt/character_details_window.h"
#include "platform/qt/character_list_model.h"
#include "platform/qt/character_list_view.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/raw_text_edit.h"

namespace glyphery::qt {
namespace {

// Drives a real, shown main window by keys, mouse events and menu actions, then reads back the
// details text or the clipboard. Each test calls Open first, since the window pointer is null
// until then, and a second Open replaces the window and its details with fresh ones. Access is
// public because the lambdas in the case tables sit in classes derived from this one, and C++ lets
// those reach no protected member through a reference to the base.
class DetailsAndCopyAll : public ::testing::Test {
public:  // the cases' steps drive the fixture
    // Returns void because the ASSERT macros leave the function they stand in with a plain return.
    // The last check pins one row per UTF-16 unit, so a CR LF or a surrogate pair counts as two
    // rows.
    void Open(int codePage, const QString& text) {
        const CodePage* page = FindTableCodePage(codePage);
        ASSERT_NE(page, nullptr);
        window = std::make_unique<Form1Window>(*page, [](QWidget*) {});
        window->show();
        // Focus and shortcuts work only in the active window, so Open waits for activation before
        // it sets the focus or any test sends a key.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Text1()->setFocus();
        Text1()->SetRawText(text);
        ASSERT_EQ(window->ListModel()->rowCount(), text.size());
    }

    RawTextEdit* Text1() const { return window->Text1(); }
    CharacterListView* List1() const { return window->List1(); }
    // Searches all descendants, hidden ones too, so a closed window still counts and a second one
    // made on reopening would show up as a size of 2.
    QList<CharacterDetailsWindow*> DetailsWindows() const {
        return window->findChildren<CharacterDetailsWindow*>();
    }
    CharacterDetailsWindow* Details() const { return window->DetailsWindow(); }
    // With no window the list is empty, so a check for a line fails in the ordinary way instead of
    // following a null pointer.
    QStringList DetailLines() const {
        return Details() ? Details()->DetailsText().split(QLatin1Char('\n')) : QStringList();
    }
    void GoToRow(int row) {
        List1()->setFocus();
        List1()->setCurrentIndex(window->ListModel()->index(row));
    }
    // Looks the action up by object name, not by its menu text; the result is null when no child
    // has that name.
    QAction* Action(const char* name) const { return List1()->findChild<QAction*>(name); }

    std::unique_ptr<Form1Window> window;
};

TEST_F(DetailsAndCopyAll, TheListsMenuHoldsTheRowsCommandsThenTheFindingsEachWithItsKey) {
    Open(1252, "a");
    // The two lists grow in step, a separator giving "-" and an empty key sequence. Comparing them
    // whole also catches an added, missing or moved action. shortcut() gives only an action's
    // primary key, so this does not show whether an action has further ones.
    QStringList texts;
    QList<QKeySequence> keys;
    for (const QAction* each : List1()->actions()) {
        texts << (each->isSeparator() ? QStringLiteral("-") : each->text());
        keys << each->shortcut();
    }
    EXPECT_EQ(texts, QStringList({"&Details", "&Copy", "Copy &All", "-", "Next &Finding", "&Previous Finding",
                                  "F&indings"}));
    EXPECT_EQ(keys, QList<QKeySequence>({QKeySequence(Qt::Key_Enter), QKeySequence(Qt::CTRL | Qt::Key_C),
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), QKeySequence(),
                                         QKeySequence(Qt::Key_F8), QKeySequence(Qt::SHIFT | Qt::Key_F8),
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)}));
    // Under this policy Qt builds the context menu from the widget's own actions(), which is what
    // makes the list checked above the menu the user sees.
    EXPECT_EQ(List1()->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_NE(Action("mnuCopyAll"), nullptr);
    EXPECT_EQ(Action("mnuCopyAll")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
}

// Each way of opening the window opens the one window, on the current row.
TEST_F(DetailsAndCopyAll, EnterDoubleClickAndDetailsOpenOneWindowOnTheCurrentRow) {
    const struct {
        const char* name;
        std::function<void(DetailsAndCopyAll&)> openIt;
    } ways[] = {
        {"Enter", [](DetailsAndCopyAll& t) { QTest::keyClick(t.List1(), Qt::Key_Return); }},
        {"keypad Enter",
         [](DetailsAndCopyAll& t) { QTest::keyClick(t.List1(), Qt::Key_Enter, Qt::KeypadModifier); }},
        {"double-click",
         [](DetailsAndCopyAll& t) {
             // visualRect gives viewport coordinates, so the double-click has to go to the
             // viewport and not to the list itself.
             const QRect rect = t.List1()->visualRect(t.List1()->currentIndex());
             QTest::mouseDClick(t.List1()->viewport(), Qt::LeftButton, {}, rect.center());
         }},
        {"the menu's Details", [](DetailsAndCopyAll& t) { t.Action("mnuDetails")->trigger(); }},
    };
    Open(1252, QString::fromUtf16(u"caf\u00E9"));
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Closing first makes each way prove that it opens the window; left visible from the way
        // before, it would hide one that does nothing. On the first pass there is no window yet.
        if (Details()) Details()->close();
        GoToRow(3);
        way.openIt(*this);
        ASSERT_NE(Details(), nullptr);
        EXPECT_EQ(DetailsWindows().size(), 1);
        EXPECT_TRUE(Details()->isVisible());
        EXPECT_FALSE(Details()->isModal());
        EXPECT_TRUE(Details()->isWindow());
        EXPECT_EQ(Details()->windowTitle(), QString("Character Details"));
        EXPECT_TRUE(Details()->TextBox()->isReadOnly());
        const QStringList lines = DetailLines();
        EXPECT_TRUE(lines.contains("U+00E9, unit 4 of 4")) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.contains("Name: LATIN SMALL LETTER E WITH ACUTE"));
        EXPECT_TRUE(lines.contains("* 1252 Western European: 233, E9, exact (active)"));
        EXPECT_EQ(Text1()->RawString(), QString::fromUtf16(u"caf\u00E9")) << "opening changed the text";
    }
    // Open already: asked again, the same window.
    CharacterDetailsWindow* first = Details();
    QTest::keyClick(List1(), Qt::Key_Return);
    EXPECT_EQ(Details(), first);
    EXPECT_EQ(DetailsWindows().size(), 1);
}

TEST_F(DetailsAndCopyAll, TheWindowFollowsTheRowByListAndByCaretAndEscClosesIt) {
    // Four units: one kana, the two halves of a pair and the yen sign, on rows 0 to 3. The kana's
    // bytes 82 A0 are 33440, shown as a signed 16-bit number: 33440 - 65536 = -32096.
    Open(932, QString::fromUtf16(u"\u3042\U0001F600\u00A5"));
    GoToRow(0);
    QTest::keyClick(List1(), Qt::Key_Return);
    ASSERT_NE(Details(), nullptr);
    // The steps build on each other and their order matters: Down starts from row 0, and the text
    // box's End from the text that the later steps replace.
    const struct {
        const char* name;
        std::function<void(DetailsAndCopyAll&)> move;
        QStringList lines;  // each must stand in the details as it is
    } steps[] = {
        {"opened on row 0",
         [](DetailsAndCopyAll&) {},
         {"U+3042, unit 1 of 4", "Name: HIRAGANA LETTER A",
          "* 932 Japanese (Shift-JIS): -32096, 82 A0, exact (active)"}},
        {"Down in the list: the high half",
         [](DetailsAndCopyAll& t) { QTest::keyClick(t.List1(), Qt::Key_Down); },
         {"U+D83D, unit 2 of 4", "Code point: U+1F600, of which this unit is the high surrogate",
          "Name: GRINNING FACE"}},
        {"End in the text box: the last unit",
         [](DetailsAndCopyAll& t) {
             t.Text1()->setFocus();
             QTest::keyClick(t.Text1(), Qt::Key_End, Qt::ControlModifier);
         },
         {"U+00A5, unit 4 of 4", "Name: YEN SIGN",
          "* 932 Japanese (Shift-JIS): 63, 3F, best fit: 5C \\ (active)"}},
        {"a new text: the caret's row in it",
         [](DetailsAndCopyAll& t) { t.Text1()->SetRawText(QString::fromUtf16(u"\xDC00")); },
         {"U+DC00, unit 1 of 1", "Code point: none, a lone low surrogate"}},
        {"no text: no row",
         [](DetailsAndCopyAll& t) { t.Text1()->SetRawText(QString()); },
         {"No character is selected."}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.move(*this);
        // Nothing reopens the window between steps, so new lines here can only come from its
        // following the row.
        const QStringList lines = DetailLines();
        for (const QString& line : step.lines)
            EXPECT_TRUE(lines.contains(line))
                << line.toStdString() << " in " << lines.join('|').toStdString();
    }

    // The key goes to the text box inside the window, where the focus would be, so this also shows
    // that the box does not swallow Esc.
    QTest::keyClick(Details()->TextBox(), Qt::Key_Escape);
    EXPECT_FALSE(Details()->isVisible());
    EXPECT_EQ(DetailsWindows().size(), 1) << "closing keeps the one window for the next opening";
}

TEST_F(DetailsAndCopyAll, NoRowNoWindow) {
    Open(1252, QString());
    List1()->setFocus();
    QTest::keyClick(List1(), Qt::Key_Return);
    // Null here means that neither way created a window, since a closed one would still be
    // returned.
    Action("mnuDetails")->trigger();
    EXPECT_EQ(Details(), nullptr);
}

// Every row on a line of its own, nothing raw that could break or reorder a line, and the
// lines separated as Linux separates them.
TEST_F(DetailsAndCopyAll, CopyAllGivesOneReadableLinePerRow) {
    // A unit the code page cannot hold is listed as 63, the question mark, and so is each half of
    // a pair. A combining accent gets a dotted circle to stand on, or it would join the tab or
    // line break before it. The NUL is appended separately because fromUtf16 stops at the first
    // zero unit.
    const struct {
        int codePage;
        QString text;
        QString copied;
    } cases[] = {
        {1252, QString::fromUtf16(u"A\r\n\u00A0\u202E\U0001F600\u00E9\t"),
         QString::fromUtf16(u"A\t ASCII:[65]\n<CR>\t ASCII:[13]\n<LF>\t ASCII:[10]\n"
                            u"<NBSP>\t ASCII:[160]\n<RLO>\t ASCII:[63]\n<U+D83D>\t ASCII:[63]\n"
                            u"<U+DE00>\t ASCII:[63]\n\u00E9\t ASCII:[233]\n<HT>\t ASCII:[9]")},
        {1252, QString::fromUtf16(u"\u2028\u2029\u0085 ") + QChar(u'\0'),
         QString::fromUtf16(u"<U+2028>\t ASCII:[63]\n<U+2029>\t ASCII:[63]\n<NEL>\t ASCII:[63]\n"
                            u"<SP>\t ASCII:[32]\n<NUL>\t ASCII:[0]")},
        {932, QString::fromUtf16(u"\u3042e\u0301"),
         QString::fromUtf16(u"\u3042\t ASCII:[-32096]\ne\t ASCII:[101]\n\u25CC\u0301\t ASCII:[63]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Open(c.codePage, c.text);
        List1()->setFocus();
        // Emptied before each copy, so text left by an earlier one cannot pass for a new result.
        QApplication::clipboard()->clear();
        QTest::keyClick(List1(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString copied = QApplication::clipboard()->text();
        EXPECT_EQ(copied, c.copied);
        // One piece per unit also rules out a line break after the last row: nine units must give
        // nine pieces, not ten.
        EXPECT_EQ(copied.split(QLatin1Char('\n')).size(), c.text.size());
        for (const QChar raw : {QChar(u'\r'), QChar(0x2028), QChar(0x2029), QChar(0x85), QChar(0x202E)})
            EXPECT_FALSE(copied.contains(raw)) << unsigned{raw.unicode()};

        // The menu's Copy All copies the same; Ctrl+C on one row still copies its exact line.
        QApplication::clipboard()->clear();
        Action("mnuCopyAll")->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied);
        List1()->setCurrentIndex(window->ListModel()->index(0));
        QTest::keyClick(List1(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), window->ListModel()->LineAt(0));
        // The single-row copy keeps the raw unit where Copy All writes a label: in the second case
        // it starts with U+2028 itself, not with <U+2028>.
        EXPECT_EQ(QApplication::clipboard()->text().left(1), c.text.left(1));
    }

    // An empty list copies nothing: the clipboard keeps what it held.
    Open(1252, QString());
    // Set after Open and not cleared, so a copy that wrote even an empty string would be noticed.
    QApplication::clipboard()->setText("kept");
    List1()->setFocus();
    QTest::keyClick(List1(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString("kept"));
}

}  // namespace
}  // namespace glyphery::qt
