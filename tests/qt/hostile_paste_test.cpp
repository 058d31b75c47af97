// Pastes known to upset text views: direction overrides, embeddings and isolates, long runs of
// combining marks, NULs inside the text, every BMP unit at once. Each is listed exactly, row for
// row, and every row the list draws stays inside its own rectangle.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/qt/qt_printers.h"

#include <memory>
#include <string>
#include <vector>

#include "listing/table_code_page.h"
#include "platform/qt/character_list_view.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/raw_text_edit.h"

namespace glyphery::qt {
namespace {

// Each text is pasted over whatever Text1 holds, then read back in two places: the raw string of
// Text1 and the rows of List1's model, one row for each UTF-16 unit. The expected rows are built
// from the same code page the window was given, so they test the listing and not the table. After
// that, PaintRow draws one row for each distinct unit through the list's delegate into a private
// image and counts the changed pixels. Input goes through synthetic keys and the application
// clipboard, so the window has to be active and Text1 focused before a key is sent.
struct HostileText {
    std::string name;
    QString text;
};

// gtest finds this overload by argument-dependent lookup when it prints a test's parameter, so a
// failure shows the short name instead of the text itself.
void PrintTo(const HostileText& hostile, std::ostream* out) { *out << hostile.name; }

QString Repeated(char16_t unit, int count) { return QString(count, QChar(unit)); }

// The names become part of the gtest test names, so each must be unique and made of letters,
// digits or underscores.
std::vector<HostileText> HostileTexts() {
    std::vector<HostileText> texts;
    const char16_t directionControls[] = {0x202A, 0x202B, 0x202C, 0x202D, 0x202E,
                                          0x2066, 0x2067, 0x2068, 0x2069};
    for (const char16_t control : directionControls) {
        // The code 0x202A gives the name DirectionControl202A. Latin letters, Hebrew letters and
        // digits surround the control, so that it has text of both directions to act on.
        texts.push_back({"DirectionControl" + QString::number(control, 16).toUpper().toStdString(),
                         QStringLiteral("ab") + QChar(control) + QString::fromUtf16(u"\u05D0\u05D1 12 cd")});
    }
    QString allControls;
    for (const char16_t control : directionControls) allControls += QChar(control);
    // Nine controls, ten units of Hebrew and Arabic and nine controls again make 28 units, hence
    // 28 rows.
    texts.push_back({"EveryDirectionControlInARow",
                     allControls +
                         QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627") +
                         allControls});
    texts.push_back({"OverrideLeftOpen", QString::fromUtf16(u"\u202Eevil.exe\u202Dgnp.txt\u202E")});
    texts.push_back({"TenThousandCombiningAcutes", "e" + Repeated(0x0301, 10000)});
    texts.push_back({"CombiningMarksOfManyKinds",
                     QString::fromUtf16(u"a\u0300\u0336\u0489\u20DD\u0E49\u0E4B\u302A\u05B4\u0670") +
                         Repeated(0x0336, 500) + Repeated(0x20DD, 500)});
    // The NULs are added as QChar because a plain char literal is read only up to its first NUL.
    texts.push_back({"NulInside", QStringLiteral("a") + QChar(0) + "b" + QChar(0) + QChar(0) + "c"});
    texts.push_back({"NulAloneAndAtTheEnds", QString(QChar(0)) + "x" + QChar(0)});
    // Each emoji is a surrogate pair, and its halves are listed separately: three pairs and six
    // single units give 12 rows.
    texts.push_back(
        {"JoinersAndPairs",
         QString::fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467\uFE0F\u200C\u200B\u2060")});
    return texts;
}

class HostilePaste : public ::testing::TestWithParam<HostileText> {
protected:
    void SetUp() override {
        page_ = FindTableCodePage(1252);
        ASSERT_NE(page_, nullptr);
        window_ = std::make_unique<Form1Window>(*page_, [](QWidget*) {});
        window_->show();
        window_->activateWindow();
        // setFocus gives a widget the keyboard only in the active window. A fatal failure here in
        // SetUp also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    RawTextEdit* Text1() const { return window_->findChild<RawTextEdit*>("Text1"); }
    CharacterListView* List1() const { return window_->findChild<CharacterListView*>("List1"); }

    // A unit whose CodeOf is 65 reads as the unit itself, a tab and " ASCII:[65]".
    QString ExpectedLine(QChar unit) const {
        return QString(unit) + QStringLiteral("\t ASCII:[%1]").arg(page_->CodeOf(unit.unicode()));
    }

    struct Painted {
        int outside = 0;  // pixels changed outside the row's rectangle
        int inside = 0;   // pixels changed inside it
    };

    // Paints one row through the list's own delegate into an image with a wide margin of untouched
    // pixels around the row's rectangle, then counts what changed where.
    Painted PaintRow(const QModelIndex& index, bool selected, Qt::LayoutDirection direction) const {
        // A row of 300 by 17 pixels gets an image of 396 by 113, with its rectangle starting at
        // (48, 48).
        constexpr int kMargin = 48;
        const QSize size(List1()->viewport()->width(), List1()->sizeHintForRow(index.row()));
        QImage image(size + QSize(2 * kMargin, 2 * kMargin), QImage::Format_ARGB32);
        // qRgb makes an opaque value, which an ARGB32 image gives back unchanged, so pixels can be
        // compared with it directly.
        const QRgb untouched = qRgb(0x12, 0x34, 0x56);
        image.fill(untouched);

        QStyleOptionViewItem option;
        // This must come first: initFrom fills in the rectangle, direction and state of the whole
        // list widget, and the lines below replace them with those of one row.
        option.initFrom(List1());
        option.rect = QRect(QPoint(kMargin, kMargin), size);
        option.widget = List1();
        option.font = List1()->font();
        option.direction = direction;
        option.state |= QStyle::State_Enabled;
        if (selected) option.state |= QStyle::State_Selected | QStyle::State_HasFocus;
        {
            // The painter ends with this block, so drawing is finished before the pixels are read.
            QPainter painter(&image);
            List1()->itemDelegate()->paint(&painter, option, index);
        }

        Painted painted;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == untouched) continue;
                ++(option.rect.contains(x, y) ? painted.inside : painted.outside);
            }
        }
        return painted;
    }

    const CodePage* page_ = nullptr;
    std::unique_ptr<Form1Window> window_;
};

TEST_P(HostilePaste, IsListedExactlyAndEachRowDrawsInsideItsRectangle) {
    const QString& text = GetParam().text;
    Text1()->setFocus();
    // Selecting everything first makes the paste replace the old content, so that the row count
    // can equal the size of the text.
    QTest::keyClick(Text1(), Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(Text1(), Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(Text1()->RawString(), text);
    QAbstractItemModel* model = List1()->model();
    // This check is fatal because the loops below use the text's positions as row numbers.
    ASSERT_EQ(model->rowCount(), text.size());
    int wrong = 0;
    for (int row = 0; row < text.size(); ++row) {
        const QString line = model->index(row, 0).data(Qt::DisplayRole).toString();
        // Each wrong row is counted but only the first three are reported, so a text of 10,001
        // units cannot flood the log.
        if (line != ExpectedLine(text.at(row)) && ++wrong <= 3) {
            ADD_FAILURE() << "row " << row << " reads " << ::testing::PrintToString(line);
        }
    }
    EXPECT_EQ(wrong, 0);

    // One row of each distinct unit, drawn plain and selected, in both layout directions.
    QSet<char16_t> drawn;
    for (int row = 0; row < text.size(); ++row) {
        const char16_t unit = text.at(row).unicode();
        // The ten thousand acutes hold two distinct units, so two rows are painted, four times
        // each.
        if (drawn.contains(unit)) continue;
        drawn.insert(unit);
        for (const bool selected : {false, true}) {
            for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
                const Painted painted = PaintRow(model->index(row, 0), selected, direction);
                EXPECT_EQ(painted.outside, 0)
                    << "row " << row << " (U+" << std::hex << unsigned{unit} << std::dec
                    << (selected ? ", selected" : "") << ") paints outside its rectangle";
                // The label after the tab has to leave pixels even when the unit is invisible, so
                // a delegate that draws nothing cannot pass the check above.
                EXPECT_GT(painted.inside, 0) << "row " << row << " paints nothing";
            }
        }
    }
}

// Every unit of the BMP in one paste, NUL, lone surrogates, frame marks, U+FFFC and the
// noncharacters included: kept exactly through the document, listed row for row, kept through
// an edit and its undo, and copied back out whole.
TEST_F(HostilePaste, EveryUnitOfTheBmpAtOnceIsKeptAndListed) {
    QString text;
    text.reserve(0x10000);
    // The counter is an int because a char16_t would wrap to 0 after 0xFFFF and the loop would
    // never end.
    for (int unit = 0; unit < 0x10000; ++unit) text += QChar(static_cast<char16_t>(unit));
    Text1()->setFocus();
    QTest::keyClick(Text1(), Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(Text1(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();

    ASSERT_EQ(Text1()->RawString().size(), text.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 65,536 units.
    EXPECT_TRUE(Text1()->RawString() == text);
    QAbstractItemModel* model = List1()->model();
    ASSERT_EQ(model->rowCount(), text.size());
    int wrong = 0;
    for (int row = 0; row < text.size(); ++row) {
        if (model->index(row, 0).data().toString() != ExpectedLine(text.at(row)) && ++wrong <= 3) {
            ADD_FAILURE() << "row " << row << " is not the line of its unit";
        }
    }
    EXPECT_EQ(wrong, 0);

    QTest::keyClick(Text1(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(Text1(), "x");
    EXPECT_TRUE(Text1()->RawString() == "x" + text);
    QTest::keyClick(Text1(), Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Text1()->RawString() == text);

    // Emptying the clipboard first means the last check can pass only if Ctrl+C filled it, not on
    // what the paste left there.
    QApplication::clipboard()->clear();
    QTest::keyClick(Text1(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Text1(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text() == text);
}

INSTANTIATE_TEST_SUITE_P(Texts, HostilePaste, ::testing::ValuesIn(HostileTexts()),
                         [](const ::testing::TestParamInfo<HostileText>& info) { return info.param.name; });

}  // namespace
}  // namespace glyphery::qt
