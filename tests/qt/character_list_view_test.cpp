// The character list repaints only the rows a change of the text reaches. What it then shows
// must be, pixel for pixel, what a list filled with the final text at once shows: a row left
// stale, a highlight left behind or a removed row left standing fails here.
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QWindow>

#include <gtest/gtest.h>

#include "tests/qt/qt_printers.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "listing/table_code_page.h"
#include "platform/qt/character_list_model.h"
#include "platform/qt/character_list_view.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/raw_text_edit.h"

namespace glyphery::qt {
namespace {

QString Letters(int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += QChar(u'a' + i % 26);
    return text;
}

// Lets every pending layout and paint happen.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    QTest::qWait(30);
}

// What the window system was last given for the list: the window's stored pixels, not a fresh
// rendering (a fresh rendering would paint every row and hide a row that was never repainted).
QImage ShownList(Form1Window& window) {
    const QRect list(window.List1()->mapTo(&window, QPoint(0, 0)), window.List1()->size());
    return window.screen()
        ->grabWindow(window.winId(), list.x(), list.y(), list.width(), list.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Shows Form1 active with `text` in Text1 (one change, so the list is filled) and settled.
bool ShowWithText(Form1Window& window, const QString& text) {
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    window.Text1()->setFocus();
    window.Text1()->SetRawText(text);
    Settle();
    return true;
}

// Puts the caret before unit `position` of the text.
void PlaceCaret(RawTextEdit* text1, int position) {
    text1->SetRawSelection(static_cast<std::size_t>(position), static_cast<std::size_t>(position));
}

struct EditCase {
    const char* name;
    QString initial;
    int scrollTo;    // the list's top row before the edit, -1 to leave it
    int currentRow;  // a row made current (and selected) before the edit, -1 for none
    int caret;       // where the edit happens
    std::function<void(RawTextEdit*)> edit;
    QString final;  // the text after the edit
};

class ListRepaintTest : public ::testing::TestWithParam<int> {};

const std::vector<EditCase>& Cases() {
    static const std::vector<EditCase> kCases = {
        {"TypingBelowTheShownRows", Letters(300), -1, -1, 300,
         [](RawTextEdit* t) { QTest::keyClick(t, Qt::Key_X); }, Letters(300) + "x"},
        {"TypingAtTheStart", Letters(300), -1, -1, 0, [](RawTextEdit* t) { QTest::keyClick(t, Qt::Key_X); },
         "x" + Letters(300)},
        {"TypingInAShownRow", Letters(300), -1, -1, 4, [](RawTextEdit* t) { QTest::keyClick(t, Qt::Key_X); },
         Letters(300).insert(4, QChar(u'x'))},
        {"DeletingTheLastShownRow", Letters(3), -1, -1, 3,
         [](RawTextEdit* t) { QTest::keyClick(t, Qt::Key_Backspace); }, Letters(2)},
        {"DeletingEverything", Letters(5), -1, -1, 5,
         [](RawTextEdit* t) {
             QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(t, Qt::Key_Delete);
         },
         QString()},
        {"TypingAboveTheScrolledRows", Letters(300), 100, -1, 50,
         [](RawTextEdit* t) { QTest::keyClick(t, Qt::Key_X); }, Letters(300).insert(50, QChar(u'x'))},
        {"TypingBelowTheScrolledRows", Letters(300), 100, -1, 250,
         [](RawTextEdit* t) { QTest::keyClick(t, Qt::Key_X); }, Letters(300).insert(250, QChar(u'x'))},
        {"TypingWhileARowIsHighlighted", Letters(300), -1, 2, 300,
         [](RawTextEdit* t) { QTest::keyClick(t, Qt::Key_X); }, Letters(300) + "x"},
        {"DeletingTheCurrentRow", Letters(300), -1, -1, 5,
         [](RawTextEdit* t) { QTest::keyClick(t, Qt::Key_Delete); }, Letters(300).remove(5, 1)},
        {"TypingOverAShownUnit", Letters(300), -1, -1, 0,
         [](RawTextEdit* t) {
             t->SetRawSelection(6, 7);
             QTest::keyClick(t, Qt::Key_X);
         },
         Letters(300).replace(6, 1, QStringLiteral("x"))},
        {"TypingOverThreeShownUnits", Letters(300), -1, -1, 0,
         [](RawTextEdit* t) {
             t->SetRawSelection(3, 6);
             QTest::keyClick(t, Qt::Key_X);
         },
         Letters(300).replace(3, 3, QStringLiteral("x"))},
        {"PastingAmongTheShownRows", Letters(300), -1, -1, 4,
         [](RawTextEdit* t) { t->insertPlainText(QStringLiteral("PASTED")); },
         Letters(300).insert(4, QStringLiteral("PASTED"))},
        {"DeletingAboveTheScrolledRows", Letters(300), 100, -1, 0,
         [](RawTextEdit* t) {
             t->SetRawSelection(50, 55);
             QTest::keyClick(t, Qt::Key_Delete);
         },
         Letters(300).remove(50, 5)},
        {"DeletingAcrossTheTopShownRow", Letters(300), 100, -1, 0,
         [](RawTextEdit* t) {
             t->SetRawSelection(98, 103);
             QTest::keyClick(t, Qt::Key_Delete);
         },
         Letters(300).remove(98, 5)},
        {"BackspaceAtTheEndOfAListShownToItsEnd", Letters(300), -1, -1, 300,
         [](RawTextEdit* t) { QTest::keyClick(t, Qt::Key_Backspace); }, Letters(299)},
        {"PastingOverAHighlightedShortText", Letters(4), -1, 1, 4,
         [](RawTextEdit* t) {
             QTest::keyClick(t, Qt::Key_Backspace);
             QTest::keyClick(t, Qt::Key_Backspace);
         },
         Letters(2)},
    };
    return kCases;
}

TEST_P(ListRepaintTest, ShowsWhatAListFilledAtOnceShows) {
    const EditCase& c = Cases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    const CodePage* page = FindTableCodePage(1252);
    ASSERT_NE(page, nullptr);

    QImage edited;
    int top = 0;
    int caret = 0;
    {
        Form1Window window(*page, [](QWidget*) {});
        ASSERT_TRUE(ShowWithText(window, c.initial));
        if (c.scrollTo >= 0) window.List1()->verticalScrollBar()->setValue(c.scrollTo);
        if (c.currentRow >= 0) {
            window.List1()->setCurrentIndex(window.ListModel()->index(c.currentRow, 0));
            ASSERT_TRUE(window.List1()->selectionModel()->isRowSelected(c.currentRow, {}));
        }
        Settle();
        PlaceCaret(window.Text1(), c.caret);
        c.edit(window.Text1());
        Settle();
        ASSERT_EQ(window.Text1()->RawString(), c.final);
        ASSERT_EQ(window.ListModel()->rowCount(), c.final.size());
        top = window.List1()->verticalScrollBar()->value();
        caret = static_cast<int>(window.Text1()->RawCaretPosition());
        edited = ShownList(window);
    }

    // The fresh list with the same current row: the one the caret is on.
    Form1Window fresh(*page, [](QWidget*) {});
    ASSERT_TRUE(ShowWithText(fresh, c.final));
    PlaceCaret(fresh.Text1(), caret);
    fresh.List1()->verticalScrollBar()->setValue(top);
    Settle();
    ASSERT_EQ(fresh.List1()->verticalScrollBar()->value(), top);
    const QImage expected = ShownList(fresh);

    ASSERT_EQ(edited.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (edited.pixel(x, y) != expected.pixel(x, y)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << "pixels of the list differ from a list filled with the final text";
}

INSTANTIATE_TEST_SUITE_P(Edits, ListRepaintTest, ::testing::Range(0, static_cast<int>(Cases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(Cases()[static_cast<std::size_t>(info.param)].name);
                         });

// The height in pixels of what was drawn on white between columns [left, right).
int InkHeight(const QImage& image, int left, int right) {
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x) {
            if (qGray(image.pixel(x, y)) < 224) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

// The first and last columns in [left, right) with something drawn on white; -1, -1 if none.
std::pair<int, int> InkColumns(const QImage& image, int left, int right) {
    int first = -1;
    int last = -1;
    for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 224) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

int InkWidth(const QImage& image, int left, int right) {
    const auto [first, last] = InkColumns(image, left, right);
    return first < 0 ? 0 : last - first + 1;
}

// A control character is drawn as its short name in a frame, which reads at every size where
// its Control Picture did not; the frame is at least as tall as the name's capitals in the list
// font and the name nearly as wide. The code after it is drawn in the list's font itself.
TEST(ListRows, ControlsAreDrawnAsFramedNamesAndTheCodeInTheListFont) {
    const CodePage* page = FindTableCodePage(1252);
    ASSERT_NE(page, nullptr);
    Form1Window window(*page, [](QWidget*) {});
    window.show();
    CharacterListView* list = window.List1();
    const QFont font = list->font();
    // The row as the listing draws it: a lone CR, a NUL and a DEL are findings too, whose marks
    // (tested in FindingMarks) would stand beside the code here.
    list->SetMarkSource({});

    const auto draw = [&](const QSize& size, const QString& text) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignVCenter, text);
        return image;
    };
    const struct {
        char16_t unit;
        const char* name;
    } cases[] = {{u'\r', "CR"}, {u'\n', "LF"}, {u'\t', "HT"}, {u'\0', "NUL"}, {0x7F, "DEL"}};
    std::vector<QImage> firstColumns;
    for (const auto& c : cases) {
        window.Text1()->SetRawText(QString(QChar(c.unit)));
        const QModelIndex index = window.ListModel()->index(0, 0);
        const QSize size(list->viewport()->width(), list->sizeHintForRow(0));
        ASSERT_GE(size.height(), QFontMetrics(font).height() + 2);
        QImage row(size, QImage::Format_RGB32);
        row.fill(Qt::white);
        {
            QStyleOptionViewItem option;
            option.initFrom(list);
            option.rect = QRect(QPoint(0, 0), size);
            option.widget = list;
            option.font = font;
            option.state |= QStyle::State_Enabled;
            option.palette.setColor(QPalette::Text, Qt::black);
            QPainter painter(&row);
            list->itemDelegate()->paint(&painter, option, index);
        }
        const QImage name = draw(size, QString::fromLatin1(c.name));
        const int nameWidth = InkWidth(name, 0, size.width());
        const QString code = QStringLiteral(" ASCII:[%1]").arg(int{c.unit});
        const int codeWidth = InkWidth(draw(size, code), 0, size.width());
        const int rowInk = InkWidth(row, 0, size.width());
        ASSERT_GT(nameWidth, 0);
        EXPECT_GT(rowInk, nameWidth + codeWidth) << c.name;
        // The stand-in is what is drawn left of the code, with a gap before it.
        const int codeLeft = InkColumns(row, 0, size.width()).second - codeWidth;
        const auto [tagLeft, tagRight] = InkColumns(row, 0, codeLeft);
        ASSERT_GE(tagLeft, 0) << c.name;
        EXPECT_GT(codeLeft - tagRight, 1) << c.name;
        const int frame = InkHeight(row, 0, codeLeft);
        EXPECT_GE(frame, InkHeight(name, 0, size.width())) << c.name << ": frame " << frame << " px";
        EXPECT_GE((tagRight - tagLeft + 1) * 10, nameWidth * 8) << c.name;
        // The code: its ink as tall as the same text drawn plainly.
        EXPECT_NEAR(InkHeight(row, codeLeft, size.width()), InkHeight(draw(size, code), 0, size.width()), 1)
            << c.name;
        firstColumns.push_back(row.copy(0, 0, codeLeft, size.height()));
    }
    // Each name is drawn, not an empty frame the same for all.
    for (std::size_t i = 1; i < firstColumns.size(); ++i) {
        EXPECT_NE(firstColumns[i], firstColumns[0]) << cases[i].name;
    }
}

// The list's scroll bar keeps its groove and arrows in a pixmap and draws only the handle each
// time; what it shows must be what the style draws for a plain scroll bar in the same state.
// A marked row's background is drawn once per look and reused: a new highlight colour, or a
// row that is no longer marked, must still show as it is at once.
TEST(ListRows, AMarkedRowShowsTheHighlightOfTheMoment) {
    const CodePage* page = FindTableCodePage(1252);
    ASSERT_NE(page, nullptr);
    Form1Window window(*page, [](QWidget*) {});
    ASSERT_TRUE(ShowWithText(window, QStringLiteral("abc")));
    CharacterListView* list = window.List1();
    const auto highlight = [&](const QColor& color) {
        QPalette palette = list->palette();
        palette.setColor(QPalette::Highlight, color);
        list->setPalette(palette);
        Settle();
    };
    const auto shows = [&](const QColor& color) {
        const QImage image = ShownList(window);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == color) return true;
            }
        }
        return false;
    };
    PlaceCaret(window.Text1(), 1);  // the row of b is current, and drawn marked
    Settle();
    const QColor red(200, 0, 0);
    const QColor green(0, 160, 0);
    highlight(red);
    EXPECT_TRUE(shows(red));
    highlight(green);
    EXPECT_TRUE(shows(green));
    EXPECT_FALSE(shows(red));
    // Drawn unmarked once no row is selected.
    list->selectionModel()->clearSelection();
    Settle();
    EXPECT_FALSE(shows(green));
}

TEST(ListScrollBar, LooksLikeAPlainScrollBarAtEveryPosition) {
    const CodePage* page = FindTableCodePage(1252);
    ASSERT_NE(page, nullptr);
    Form1Window window(*page, [](QWidget*) {});
    ASSERT_TRUE(ShowWithText(window, Letters(5000)));
    QScrollBar* bar = window.List1()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());

    QScrollBar plain(Qt::Vertical);
    plain.setAttribute(Qt::WA_DontShowOnScreen);
    plain.resize(bar->size());
    plain.setPalette(bar->palette());
    plain.setFont(bar->font());

    const int positions[] = {
        0, 1, bar->maximum() / 3, bar->maximum() / 2, bar->maximum() - 1, bar->maximum()};
    for (int value : positions) {
        bar->setValue(value);
        Settle();
        plain.setRange(bar->minimum(), bar->maximum());
        plain.setPageStep(bar->pageStep());
        plain.setValue(bar->value());
        const QRect shownRect(bar->mapTo(&window, QPoint(0, 0)), bar->size());
        const QImage shown = window.screen()
                                 ->grabWindow(window.winId(), shownRect.x(), shownRect.y(), shownRect.width(),
                                              shownRect.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        QImage expected(bar->size() * shown.devicePixelRatio(), QImage::Format_RGB32);
        expected.fill(window.List1()->palette().color(QPalette::Window));
        {
            QPainter painter(&expected);
            plain.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        ASSERT_EQ(shown.size(), expected.size());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) != expected.pixel(x, y)) ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << "value " << value;
    }
}

}  // namespace
}  // namespace glyphery::qt
