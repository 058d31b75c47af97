// Soak checks on the offscreen platform: the About box opened and closed 1,000 times, 1,000 System
// Info presses ending in the message box, 10,000 random pastes and edits in Form1. After each
// loop the program holds as many objects and widgets as after its warm-up, and its heap and
// resident memory have not grown beyond a small bound.
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/qt/qt_printers.h"

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "listing/table_code_page.h"
#include "platform/qt/about_box_opener.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/character_list_view.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/raw_text_edit.h"
#include "registry/in_memory_registry.h"
#include "tests/qt/footprint.h"
#include "tests/qt/form1_with_about_box.h"

namespace glyphery::qt {
namespace {

using testing::ExpectNoGrowth;
using testing::Footprint;
using testing::MeasureFootprint;
using testing::Megabytes;
using testing::ResidentSlack;

// Form1 with the real About box over a registry without System Information entries.
class SoakTest : public Form1WithAboutBox {
protected:
    RawTextEdit* Text1() const { return window_->findChild<RawTextEdit*>("Text1"); }
    CharacterListView* List1() const { return window_->findChild<CharacterListView*>("List1"); }
};

TEST_F(SoakTest, AboutBoxOpenedAndClosedAThousandTimes) {
    int opened = 0;
    // Closed in turn with OK, Enter, Esc and the window's close button.
    const auto openAndClose = [&](int times) {
        for (int i = 0; i < times; ++i) {
            watchdog_.start(10000);
            SoonInside([&, i] {
                AboutDialog* dialog = about_->Dialog();
                if (dialog == nullptr || !dialog->isVisible() || QApplication::activeModalWidget() != dialog)
                    return;
                ++opened;
                switch (i % 4) {
                    case 0:
                        dialog->findChild<QPushButton*>("cmdOK")->click();
                        break;
                    case 1:
                        QTest::keyClick(dialog, Qt::Key_Return);
                        break;
                    case 2:
                        QTest::keyClick(dialog, Qt::Key_Escape);
                        break;
                    default:
                        dialog->close();
                        break;
                }
            });
            OpenFromMenu();
            watchdog_.stop();
        }
    };
    openAndClose(40);
    const Footprint before = MeasureFootprint();
    openAndClose(1000);
    const Footprint after = MeasureFootprint();

    EXPECT_EQ(opened, 1040);
    EXPECT_FALSE(about_->Dialog()->isVisible());
    ExpectNoGrowth("About box x1000", before, after, Megabytes(1), ResidentSlack(16));
}

TEST_F(SoakTest, AThousandSystemInfoPressesEndInTheMessageBox) {
    int messages = 0;
    QStringList texts;
    Footprint before;
    Footprint after;
    watchdog_.start(120000);
    SoonInside([&] {
        AboutDialog* dialog = about_->Dialog();
        ASSERT_NE(dialog, nullptr);
        QPushButton* sysInfo = dialog->findChild<QPushButton*>("cmdSysInfo");
        ASSERT_NE(sysInfo, nullptr);
        const auto press = [&](int times) {
            for (int i = 0; i < times; ++i) {
                // Dismissed from inside the message box's own loop, by OK or by Esc.
                SoonInside([&, i, dialog] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (box == nullptr || box->parentWidget() != dialog) return;
                    ++messages;
                    if (!texts.contains(box->text())) texts << box->text();
                    if (i % 2 == 0)
                        box->button(QMessageBox::Ok)->click();
                    else
                        QTest::keyClick(box, Qt::Key_Escape);
                });
                sysInfo->click();
            }
        };
        press(20);
        before = MeasureFootprint();
        press(1000);
        after = MeasureFootprint();
        EXPECT_TRUE(dialog->isVisible());  // the box stays open under the message
        dialog->findChild<QPushButton*>("cmdOK")->click();
    });
    OpenFromMenu();
    watchdog_.stop();

    EXPECT_EQ(messages, 1020);
    EXPECT_EQ(texts, QStringList{"System Information Is Unavailable At This Time"});
    EXPECT_EQ(registry_.OpenHandleCount(), 0u);
    ExpectNoGrowth("System Info x1000", before, after, Megabytes(1), ResidentSlack(16));
}

// Random pastes and edits through the keyboard and the clipboard, with a fixed seed. After each
// step the list holds one row per unit of the text, a sampled row being that unit's exact line.
// Undoing everything then brings back the text the loop started from.
TEST_F(SoakTest, TenThousandRandomPastesAndEditsLeaveNothingBehind) {
    std::mt19937 random(6082024);
    const auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const QString specials[] = {"\r\n",
                                "\r",
                                "\n",
                                QString(QChar(0x2028)),
                                QString(QChar(0x2029)),
                                QString(QChar(0)),
                                QString(QChar(0xD800)),
                                QString(QChar(0x202E)),
                                QString(QChar(0x0301)),
                                QString(QChar(0xFEFF)),
                                "\t",
                                QString(QChar(0x3042))};
    // Letters of many scripts, but a fixed set of them: every unit never seen before makes Qt
    // load its glyphs and perhaps a fallback font, caches that would grow over the whole BMP.
    const QString letters = QString::fromUtf16(
        u"abcxyzXYZ09 .\u00E9\u00DF\u03A9\u0416\u05D0\u0627\u0E01"
        u"\u3042\u65E5\uAC00\u20AC\u2603\uFF21");
    const auto someText = [&] {
        QString text;
        for (std::size_t n = below(12); n > 0; --n) {
            if (below(3) == 0)
                text += specials[below(std::size(specials))];
            else
                text += letters[static_cast<qsizetype>(below(static_cast<std::size_t>(letters.size())))];
        }
        return text;
    };
    const auto expectedLine = [&](char16_t unit) {
        return QString(QChar(unit)) + QStringLiteral("\t ASCII:[%1]").arg(page_->CodeOf(unit));
    };
    Text1()->setFocus();

    std::string failure;
    const auto edit = [&](int steps) {
        for (int step = 0; step < steps && failure.empty(); ++step) {
            const std::size_t op = below(100);
            if (op < 30) {
                QApplication::clipboard()->setText(someText());
                QTest::keyClick(Text1(), Qt::Key_V, Qt::ControlModifier);
            } else if (op < 50) {
                QTest::keyClicks(Text1(), QString(QChar(static_cast<char16_t>(u'a' + below(26)))));
            } else if (op < 55) {
                QTest::keyClick(Text1(), Qt::Key_Return);
            } else if (op < 65) {
                QTest::keyClick(Text1(), below(2) == 0 ? Qt::Key_Backspace : Qt::Key_Delete);
            } else if (op < 75) {
                QTextCursor cursor = Text1()->textCursor();
                const int length = Text1()->document()->characterCount() - 1;
                cursor.setPosition(static_cast<int>(below(static_cast<std::size_t>(length) + 1)));
                cursor.setPosition(static_cast<int>(below(static_cast<std::size_t>(length) + 1)),
                                   QTextCursor::KeepAnchor);
                Text1()->setTextCursor(cursor);
            } else if (op < 85) {
                QTest::keyClick(Text1(), Qt::Key_Z, Qt::ControlModifier);
            } else if (op < 92) {
                QTest::keyClick(Text1(), Qt::Key_Y, Qt::ControlModifier);
            } else {
                static const Qt::Key kMoves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                                                 Qt::Key_Down, Qt::Key_Home,  Qt::Key_End};
                QTest::keyClick(Text1(), kMoves[below(std::size(kMoves))],
                                below(2) == 0 ? Qt::NoModifier : Qt::ShiftModifier);
            }
            if (Text1()->RawUnits().size() > 2000) {  // keep the text short: cut a long stretch
                QTextCursor cursor = Text1()->textCursor();
                cursor.setPosition(0);
                cursor.setPosition(1000, QTextCursor::KeepAnchor);
                Text1()->setTextCursor(cursor);
                QTest::keyClick(Text1(), Qt::Key_Delete);
            }
            QCoreApplication::processEvents();

            const std::u16string& raw = Text1()->RawUnits();
            const int rows = List1()->model()->rowCount();
            if (static_cast<std::size_t>(rows) != raw.size()) {
                failure = "step " + std::to_string(step) + ": " + std::to_string(rows) + " rows for " +
                          std::to_string(raw.size()) + " units";
            } else if (rows > 0) {
                const int row = static_cast<int>(below(static_cast<std::size_t>(rows)));
                if (List1()->model()->index(row, 0).data().toString() !=
                    expectedLine(raw[static_cast<std::size_t>(row)])) {
                    failure = "step " + std::to_string(step) + ": row " + std::to_string(row) +
                              " is not its unit's line";
                }
            }
        }
    };
    const auto undoAll = [&] {
        for (int guard = 0; Text1()->IsUndoAvailable() && guard < 20000; ++guard)
            QTest::keyClick(Text1(), Qt::Key_Z, Qt::ControlModifier);
    };
    undoAll();
    const QString start = Text1()->RawString();  // before the initial text went in
    // Takes every step back, then makes one fresh change, which also empties the redo history.
    const auto undoAllAndRestart = [&] {
        undoAll();
        EXPECT_EQ(Text1()->RawString(), start);
        QTest::keyClick(Text1(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Text1(), "z");
        EXPECT_EQ(Text1()->RawString(), "z");
        EXPECT_EQ(List1()->model()->rowCount(), 1);
    };

    edit(300);
    undoAllAndRestart();
    const Footprint before = MeasureFootprint();
    edit(10000);
    ASSERT_EQ(failure, "");
    undoAllAndRestart();
    const Footprint after = MeasureFootprint();
    // The history's lists keep the room they grew to (a few hundred kilobytes for 10,000 steps).
    ExpectNoGrowth("pastes and edits x10000", before, after, Megabytes(4), ResidentSlack(24));
}

}  // namespace
}  // namespace glyphery::qt
