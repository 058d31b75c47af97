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

class DetailsAndCopyAll : public ::testing::Test {
public:  // the cases' steps drive the fixture
    void open(int codePage, const QString& text) {
        const CodePage* page = FindTableCodePage(codePage);
        ASSERT_NE(page, nullptr);
        window_ = std::make_unique<Form1Window>(*page, [](QWidget*) {});
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        text1()->setFocus();
        text1()->setRawText(text);
        ASSERT_EQ(window_->listModel()->rowCount(), text.size());
    }

    RawTextEdit* text1() const { return window_->text1(); }
    CharacterListView* list1() const { return window_->list1(); }
    QList<CharacterDetailsWindow*> detailsWindows() const {
        return window_->findChildren<CharacterDetailsWindow*>();
    }
    CharacterDetailsWindow* details() const { return window_->detailsWindow(); }
    QStringList detailLines() const {
        return details() ? details()->detailsText().split(QLatin1Char('\n')) : QStringList();
    }
    void goToRow(int row) {
        list1()->setFocus();
        list1()->setCurrentIndex(window_->listModel()->index(row));
    }
    QAction* action(const char* name) const { return list1()->findChild<QAction*>(name); }

    std::unique_ptr<Form1Window> window_;
};

TEST_F(DetailsAndCopyAll, TheListsMenuHoldsCopyDetailsAndCopyAll) {
    open(1252, "a");
    QStringList texts;
    for (const QAction* each : list1()->actions()) texts << each->text();
    EXPECT_EQ(texts, QStringList({"&Copy", "&Details", "Copy &All"}));
    EXPECT_EQ(list1()->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_NE(action("mnuCopyAll"), nullptr);
    EXPECT_EQ(action("mnuCopyAll")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
}

// Each way of opening the window opens the one window, on the current row.
TEST_F(DetailsAndCopyAll, EnterDoubleClickAndDetailsOpenOneWindowOnTheCurrentRow) {
    const struct {
        const char* name;
        std::function<void(DetailsAndCopyAll&)> openIt;
    } ways[] = {
        {"Enter", [](DetailsAndCopyAll& t) { QTest::keyClick(t.list1(), Qt::Key_Return); }},
        {"keypad Enter",
         [](DetailsAndCopyAll& t) { QTest::keyClick(t.list1(), Qt::Key_Enter, Qt::KeypadModifier); }},
        {"double-click",
         [](DetailsAndCopyAll& t) {
             const QRect rect = t.list1()->visualRect(t.list1()->currentIndex());
             QTest::mouseDClick(t.list1()->viewport(), Qt::LeftButton, {}, rect.center());
         }},
        {"the menu's Details", [](DetailsAndCopyAll& t) { t.action("mnuDetails")->trigger(); }},
    };
    open(1252, QString::fromUtf16(u"caf\u00E9"));
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        if (details()) details()->close();
        goToRow(3);
        way.openIt(*this);
        ASSERT_NE(details(), nullptr);
        EXPECT_EQ(detailsWindows().size(), 1);
        EXPECT_TRUE(details()->isVisible());
        EXPECT_FALSE(details()->isModal());
        EXPECT_TRUE(details()->isWindow());
        EXPECT_EQ(details()->windowTitle(), QString("Character Details"));
        EXPECT_TRUE(details()->textBox()->isReadOnly());
        const QStringList lines = detailLines();
        EXPECT_TRUE(lines.contains("U+00E9, unit 4 of 4")) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.contains("Name: LATIN SMALL LETTER E WITH ACUTE"));
        EXPECT_TRUE(lines.contains("* 1252 Western European: 233, E9, exact (active)"));
        EXPECT_EQ(text1()->rawText(), QString::fromUtf16(u"caf\u00E9")) << "opening changed the text";
    }
    // Open already: asked again, the same window.
    CharacterDetailsWindow* first = details();
    QTest::keyClick(list1(), Qt::Key_Return);
    EXPECT_EQ(details(), first);
    EXPECT_EQ(detailsWindows().size(), 1);
}

TEST_F(DetailsAndCopyAll, TheWindowFollowsTheRowByListAndByCaretAndEscClosesIt) {
    open(932, QString::fromUtf16(u"\u3042\U0001F600\u00A5"));
    goToRow(0);
    QTest::keyClick(list1(), Qt::Key_Return);
    ASSERT_NE(details(), nullptr);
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
         [](DetailsAndCopyAll& t) { QTest::keyClick(t.list1(), Qt::Key_Down); },
         {"U+D83D, unit 2 of 4", "Code point: U+1F600, of which this unit is the high surrogate",
          "Name: GRINNING FACE"}},
        {"End in the text box: the last unit",
         [](DetailsAndCopyAll& t) {
             t.text1()->setFocus();
             QTest::keyClick(t.text1(), Qt::Key_End, Qt::ControlModifier);
         },
         {"U+00A5, unit 4 of 4", "Name: YEN SIGN",
          "* 932 Japanese (Shift-JIS): 63, 3F, best fit: 5C \\ (active)"}},
        {"a new text: the caret's row in it",
         [](DetailsAndCopyAll& t) { t.text1()->setRawText(QString::fromUtf16(u"\xDC00")); },
         {"U+DC00, unit 1 of 1", "Code point: none, a lone low surrogate"}},
        {"no text: no row",
         [](DetailsAndCopyAll& t) { t.text1()->setRawText(QString()); },
         {"No character is selected."}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.move(*this);
        const QStringList lines = detailLines();
        for (const QString& line : step.lines)
            EXPECT_TRUE(lines.contains(line))
                << line.toStdString() << " in " << lines.join('|').toStdString();
    }

    QTest::keyClick(details()->textBox(), Qt::Key_Escape);
    EXPECT_FALSE(details()->isVisible());
    EXPECT_EQ(detailsWindows().size(), 1) << "closing keeps the one window for the next opening";
}

TEST_F(DetailsAndCopyAll, NoRowNoWindow) {
    open(1252, QString());
    list1()->setFocus();
    QTest::keyClick(list1(), Qt::Key_Return);
    action("mnuDetails")->trigger();
    EXPECT_EQ(details(), nullptr);
}

// Every row on a line of its own, nothing raw that could break or reorder a line, and the
// lines separated as Linux separates them.
TEST_F(DetailsAndCopyAll, CopyAllGivesOneReadableLinePerRow) {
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
        open(c.codePage, c.text);
        list1()->setFocus();
        QApplication::clipboard()->clear();
        QTest::keyClick(list1(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString copied = QApplication::clipboard()->text();
        EXPECT_EQ(copied, c.copied);
        EXPECT_EQ(copied.split(QLatin1Char('\n')).size(), c.text.size());
        for (const QChar raw : {QChar(u'\r'), QChar(0x2028), QChar(0x2029), QChar(0x85), QChar(0x202E)})
            EXPECT_FALSE(copied.contains(raw)) << unsigned{raw.unicode()};

        // The menu's Copy All copies the same; Ctrl+C on one row still copies its exact line.
        QApplication::clipboard()->clear();
        action("mnuCopyAll")->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied);
        list1()->setCurrentIndex(window_->listModel()->index(0));
        QTest::keyClick(list1(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), window_->listModel()->lineAt(0));
        EXPECT_EQ(QApplication::clipboard()->text().left(1), c.text.left(1));
    }

    // An empty list copies nothing: the clipboard keeps what it held.
    open(1252, QString());
    QApplication::clipboard()->setText("kept");
    list1()->setFocus();
    QTest::keyClick(list1(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString("kept"));
}

}  // namespace
}  // namespace glyphery::qt
