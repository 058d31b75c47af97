// Form1 driven as a user drives it: keys, the clipboard, the menu, and what the list then holds.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/qt/qt_printers.h"

#include <functional>

#include "core/twips.h"
#include "listing/table_code_page.h"
#include "platform/qt/character_list_model.h"
#include "platform/qt/character_list_view.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/raw_text_edit.h"

namespace glyphery::qt {
namespace {

// Each test gets its own new window, drives it by keys and the clipboard, and reads the list
// through its model. The expected lines are built from the raw text alone, so a mistake in the
// listing code cannot hide in both sides of a comparison.
class Form1WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window is built from a reference to the page, so a null result must end SetUp here;
        // a fatal failure in SetUp also keeps the test body from running.
        page_ = FindTableCodePage(1252);
        ASSERT_NE(page_, nullptr);
        // In place of a real About box, this callback counts its calls and keeps the owner it was
        // given. It captures the fixture, which outlives the window because the window is its
        // member.
        window_ = std::make_unique<Form1Window>(*page_, [this](QWidget* owner) {
            ++aboutOpenings_;
            aboutOwner_ = owner;
        });
        window_->show();
        window_->activateWindow();
        // Focus checks and menu keys depend on an active window, and activation arrives later from
        // the window system, so the test waits for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    RawTextEdit* Text1() const { return window_->findChild<RawTextEdit*>("Text1"); }
    CharacterListView* List1() const { return window_->findChild<CharacterListView*>("List1"); }
    int Rows() const { return List1()->model()->rowCount(); }
    QString Row(int i) const { return List1()->model()->index(i, 0).data().toString(); }
    QStringList AllRows() const {
        QStringList lines;
        for (int i = 0; i < Rows(); ++i) lines << Row(i);
        return lines;
    }

    // Typing replaces the whole text, since everything is selected first. With empty keys nothing
    // is typed and the selection stays, ready for a following Delete or Paste to replace it.
    void SelectAllAndType(const QString& keys) {
        Text1()->setFocus();
        QTest::keyClick(Text1(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Text1(), keys);
    }
    // Neither focus nor selection is touched here: the text goes in at the caret or over whatever
    // the caller left selected. The clipboard's former content is lost.
    void Paste(const QString& text) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(Text1(), Qt::Key_V, Qt::ControlModifier);
    }

    // The lines the list must show for `text`, built independently of the listing code.
    static QStringList ExpectedRows(const QString& text, const std::function<int(QChar)>& code) {
        QStringList lines;
        // The loop goes by UTF-16 units, so a character outside the BMP must give two rows, one
        // for each half of its pair.
        for (QChar unit : text) {
            // The unit is joined on after arg() has run, so a percent sign in the text is never
            // taken for a placeholder. 'A' with code 65 gives "A\t ASCII:[65]".
            lines << QString(unit) + QStringLiteral("\t ASCII:[%1]").arg(code(unit));
        }
        return lines;
    }
    // This holds only for units below 128, where code page 1252 and Unicode have the same numbers;
    // other texts need the page's CodeOf.
    static int AsciiCode(QChar unit) { return unit.unicode(); }

    const CodePage* page_ = nullptr;
    std::unique_ptr<Form1Window> window_;
    int aboutOpenings_ = 0;
    QWidget* aboutOwner_ = nullptr;
};

TEST_F(Form1WindowTest, StartsWithCaptionInitialTextFocusAndAnEmptyList) {
    EXPECT_EQ(window_->windowTitle(), "Glyphery");
    EXPECT_EQ(window_->objectName(), "Form1");
    EXPECT_TRUE(window_->windowIcon().availableSizes().contains(QSize(32, 32)));
    EXPECT_EQ(Text1()->RawString(), "Paste text here");
    EXPECT_TRUE(Text1()->hasFocus());
    // The initial text is not listed by itself: the list stays empty until the first change.
    EXPECT_EQ(Rows(), 0);
}

TEST_F(Form1WindowTest, ControlsSitAtTheirTwipsPositionsInAFixedWindow) {
    // A twip is 1/1440 inch, so the expected pixels follow the screen's resolution. At 96 dpi a
    // pixel is 15 twips, and the client area is 3255 / 15 = 217 by 4800 / 15 = 320 pixels.
    const int dpi = qRound(window_->screen()->logicalDotsPerInch());
    const QWidget* client = window_->centralWidget();
    EXPECT_EQ(client->size(), QSize(TwipsToPixels(3255, dpi), TwipsToPixels(4800, dpi)));
    EXPECT_EQ(Text1()->geometry(), QRect(TwipsToPixels(120, dpi), TwipsToPixels(120, dpi),
                                         TwipsToPixels(3015, dpi), TwipsToPixels(855, dpi)));
    EXPECT_EQ(List1()->geometry(), QRect(TwipsToPixels(120, dpi), TwipsToPixels(1080, dpi),
                                         TwipsToPixels(3015, dpi), TwipsToPixels(3540, dpi)));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
    const Qt::WindowFlags flags = window_->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_EQ(Text1()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(Text1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Tab moves from the text box to the list, as in a dialog.
    QTest::keyClick(Text1(), Qt::Key_Tab);
    // Since Tab moves the focus instead of typing, a tab character gets into the text by pasting
    // in the tests below.
    EXPECT_TRUE(List1()->hasFocus());
}

class Form1Edits : public Form1WindowTest {
public:
    using Form1WindowTest::Paste;
    using Form1WindowTest::SelectAllAndType;
    using Form1WindowTest::Text1;
};

TEST_F(Form1Edits, EveryChangeRebuildsTheListFromTheWholeText) {
    // The edits run in order in one window with no reset between them. Each begins by selecting
    // everything, so what the one before left behind does not matter.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"select all and delete",
         [&] {
             SelectAllAndType({});
             QTest::keyClick(Text1(), Qt::Key_Delete);
         }},
        {"AB", [&] { SelectAllAndType("AB"); }},
        {"a then Enter",
         [&] {
             SelectAllAndType("a");
             QTest::keyClick(Text1(), Qt::Key_Return);
         }},
        {"a blank", [&] { SelectAllAndType(" "); }},
        {"the digit 0", [&] { SelectAllAndType("0"); }},
        {"pasted tab",
         [&] {
             SelectAllAndType({});
             Paste("\t");
         }},
        {"paste over everything",
         [&] {
             SelectAllAndType("old text");
             QTest::keyClick(Text1(), Qt::Key_A, Qt::ControlModifier);
             Paste("new");
         }},
    };
    // Paired with the edits by index: a new edit needs its text at the same place here.
    const QStringList expectedTexts = {"", "AB", "a\r\n", " ", "0", "\t", "new"};
    for (std::size_t i = 0; i < edits.size(); ++i) {
        SCOPED_TRACE(edits[i].first);
        edits[i].second();
        EXPECT_EQ(Text1()->RawString(), expectedTexts[int(i)]);
        EXPECT_EQ(AllRows(), ExpectedRows(expectedTexts[int(i)], AsciiCode));
    }
}

TEST_F(Form1WindowTest, TypingAfterTheInitialTextListsSixteenLines) {
    // The caret must go to the end first so that "!" is appended: 15 units of initial text and one
    // more make 16 rows, the whole text and not just the typed unit.
    QTest::keyClick(Text1(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(Text1(), "!");
    ASSERT_EQ(Rows(), 16);
    EXPECT_EQ(Row(0), "P\t ASCII:[80]");
    EXPECT_EQ(Row(5), " \t ASCII:[32]");
    EXPECT_EQ(Row(15), "!\t ASCII:[33]");
}

TEST_F(Form1WindowTest, LineBreakFromEnterIsCarriageReturnThenLineFeed) {
    SelectAllAndType("x");
    QTest::keyClick(Text1(), Qt::Key_Return);
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Row(1), QString("\r\t ASCII:[13]"));
    EXPECT_EQ(Row(2), QString("\n\t ASCII:[10]"));
}

TEST_F(Form1WindowTest, SpecialStringsPastedThroughTheClipboardAreListedExactly) {
    // Several of these are characters a Qt text document uses or alters itself: U+2028 and U+2029
    // as separators, U+FDD0 and U+FDD1 as frame marks, and U+00A0, which its plain text turns into
    // a blank. Mixed line ends must also stay as pasted.
    const QString cases[] = {
        "a\r\nb",
        "a\rb",
        "a\nb",
        "\r\n\r\n",
        QString(QChar(0x2028)),
        QString(QChar(0x2029)),
        QString(QChar(0x00A0)),
        "\t",
        QString(QChar(0xFEFF)),
        QString(QChar(0x200B)) + QChar(0x200C) + QChar(0x200D),
        QString(QChar(0xFDD0)) + QChar(0xFDD1),
        QString::fromUtf8("\xE2\x82\xAC \xF0\x9F\x98\x80"),
        QString("a") + QChar(0) + "b",
    };
    for (const QString& text : cases) {
        // Hex keeps control and invisible characters readable in a failure message.
        SCOPED_TRACE(text.toUtf8().toHex().toStdString());
        SelectAllAndType({});
        Paste(text);
        EXPECT_EQ(Text1()->RawString(), text);
        EXPECT_EQ(AllRows(),
                  ExpectedRows(text, [this](QChar unit) { return int{page_->CodeOf(unit.unicode())}; }));
    }
}

TEST_F(Form1WindowTest, ListsLongTextsInFull) {
    QString text;
    // Letters repeat every 26 rows, so row 32767 holds 'h': 32767 = 26 * 1260 + 7.
    for (int i = 0; i < 40000; ++i) text += QChar(u'a' + i % 26);
    // The last unit breaks the pattern with a euro sign, 128 in 1252, so the final row shows both
    // that the end was reached and that the code page was used.
    text[39999] = QChar(0x20AC);
    SelectAllAndType({});
    Paste(text);
    ASSERT_EQ(Rows(), 40000);
    EXPECT_EQ(Row(0), "a\t ASCII:[97]");
    EXPECT_EQ(Row(32767), "h\t ASCII:[104]");
    EXPECT_EQ(Row(39999), QString(QChar(0x20AC)) + "\t ASCII:[128]");
}

TEST_F(Form1WindowTest, CopyAndAccessibilityGiveTheExactLine) {
    SelectAllAndType("a");
    QTest::keyClick(Text1(), Qt::Key_Return);
    List1()->setFocus();
    List1()->setCurrentIndex(List1()->model()->index(1, 0));
    // Clearing first means a copy that does nothing cannot pass on old clipboard content.
    QApplication::clipboard()->clear();
    QTest::keyClick(List1(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString("\r\t ASCII:[13]"));

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(List1());
    ASSERT_NE(list, nullptr);
    QStringList read;
    for (int i = 0; i < list->childCount(); ++i) {
        if (QAccessibleInterface* child = list->child(i)) read << child->text(QAccessible::Name);
    }
    EXPECT_TRUE(read.contains(QString("\r\t ASCII:[13]"))) << read.join('|').toStdString();
    EXPECT_TRUE(read.contains(QString("\n\t ASCII:[10]")));
}

// A NUL and a lone surrogate cannot travel in UTF-8 (D-Bus, the clipboard's text): where they
// would, the row's short name stands in; every other row reads and copies exactly. A tooltip
// names the character, then shows the row as drawn, its first field isolated so that an RLO
// cannot mirror the line.
TEST_F(Form1WindowTest, RowsReadCopyAndTipAsTheyCanTravel) {
    // The RLO and the 'A' stand between the high and the low half, which would otherwise form a
    // valid pair.
    QString text;
    text += QChar(u'\0');
    text += QChar(0xD83D);  // the high half of a pair, alone
    text += QChar(0x202E);  // RLO
    text += QChar(u'A');
    text += QChar(0xDE00);  // a low half, alone
    Text1()->SetRawText(text);
    ASSERT_EQ(Rows(), 5);

    // Code 63 is the question mark, listed for units that 1252 cannot map.
    const struct {
        int row;
        QString name;    // accessible name
        QString copied;  // Ctrl+C
        QString tip;     // tooltip
    } cases[] = {
        {0, "NUL\t ASCII:[0]", "NUL\t ASCII:[0]",
         QString::fromUtf16(u"U+0000 NULL\n\u2066NUL\u2069 ASCII:[0]")},
        {1, "D83D\t ASCII:[63]", "D83D\t ASCII:[63]",
         QString::fromUtf16(u"U+D83D\n\u2066D83D\u2069 ASCII:[63]")},
        {2, QString::fromUtf16(u"\u202E\t ASCII:[63]"), QString::fromUtf16(u"\u202E\t ASCII:[63]"),
         QString::fromUtf16(u"U+202E RIGHT-TO-LEFT OVERRIDE\n\u2066RLO\u2069 ASCII:[63]")},
        {3, "A\t ASCII:[65]", "A\t ASCII:[65]",
         QString::fromUtf16(u"U+0041 LATIN CAPITAL LETTER A\n\u2066A\u2069 ASCII:[65]")},
        {4, "DE00\t ASCII:[63]", "DE00\t ASCII:[63]",
         QString::fromUtf16(u"U+DE00\n\u2066DE00\u2069 ASCII:[63]")},
    };
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(List1());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 5);
    List1()->setFocus();
    for (const auto& c : cases) {
        QAccessibleInterface* child = list->child(c.row);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->text(QAccessible::Name), c.name) << c.row;
        List1()->setCurrentIndex(List1()->model()->index(c.row, 0));
        QApplication::clipboard()->clear();
        QTest::keyClick(List1(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied) << c.row;
        EXPECT_EQ(List1()->model()->index(c.row, 0).data(Qt::ToolTipRole).toString(), c.tip) << c.row;
        // What is listed and drawn from stays the exact line.
        EXPECT_EQ(Row(c.row), QString(text[c.row]) + Row(c.row).mid(1)) << c.row;
    }

    // The text box reports a NUL as U+2400 and each lone surrogate as U+FFFD, unit for unit;
    // a whole pair stays.
    Text1()->SetRawText(QString::fromUtf16(u"a") + QChar(u'\0') + QChar(0xD83D) + QChar(0xDE00) +
                        QChar(0xDE00) + QChar(u'b') + QChar(0xD83D));
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(Text1());
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->textInterface(), nullptr);
    const QString reported = QString::fromUtf16(u"a\u2400\U0001F600\uFFFDb\uFFFD");
    // Seven units go in and seven come out, because each replacement is a single unit; offsets in
    // the reported text therefore match those in the raw text.
    EXPECT_EQ(box->textInterface()->characterCount(), 7);
    EXPECT_EQ(box->textInterface()->text(0, 7), reported);
    EXPECT_EQ(box->text(QAccessible::Value), reported);
    // The range cuts through a whole pair, so the half it covers is reported as a lone one.
    EXPECT_EQ(box->textInterface()->text(2, 3), QString(QChar(QChar::ReplacementCharacter)));  // half a pair
    EXPECT_EQ(box->textInterface()->text(1, 2), QString(QChar(0x2400)));
}

TEST_F(Form1WindowTest, AltFThenBOpensTheAboutBox) {
    QTest::keyClick(window_.get(), Qt::Key_F, Qt::AltModifier);
    auto* menu = window_->findChild<QMenu*>("mnufile");
    ASSERT_NE(menu, nullptr);
    // The menu must be showing before B is sent to it, and it may appear only after more events
    // have run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    QTest::keyClick(menu, Qt::Key_B);
    EXPECT_EQ(aboutOpenings_, 1);
    EXPECT_EQ(aboutOwner_, window_.get());
}

TEST_F(Form1WindowTest, AltFThenXEndsTheProgram) {
    auto* menu = window_->findChild<QMenu*>("mnufile");
    ASSERT_NE(menu, nullptr);
    bool menuOpened = false;
    // The keys are sent from inside the event loop, because a quit requested before exec() starts
    // would have no effect. The captured locals live until exec() returns.
    QTimer::singleShot(0, [&] {
        QTest::keyClick(window_.get(), Qt::Key_F, Qt::AltModifier);
        menuOpened = QTest::qWaitFor([&] { return menu->isVisible(); });
        QTest::keyClick(menu, Qt::Key_X);
    });
    QTimer::singleShot(10000, [] { QApplication::exit(99); });  // a failure must not hang
    // Zero means the menu entry ended the loop; the time limit would give 99.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(menuOpened);
    EXPECT_FALSE(window_->isVisible());
}

}  // namespace
}  // namespace glyphery::qt
