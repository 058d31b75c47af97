// A paste of 10,000,000 units into Form1 (GLYPHERY_HUGE_PASTE_UNITS sets another size): every
// unit is listed, the event loop is never kept from answering for long, the paste included, and
// the figures for time and memory are printed for the record.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/qt/qt_printers.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "listing/table_code_page.h"
#include "platform/qt/character_list_view.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/raw_text_edit.h"
#include "tests/qt/footprint.h"

namespace glyphery::qt {
namespace {

qsizetype HugePasteUnits() {
    bool ok = false;
    const int units = qEnvironmentVariableIntValue("GLYPHERY_HUGE_PASTE_UNITS", &ok);
    return ok && units > 0 ? units : 10'000'000;
}

// One line of the pasted text, 80 units with its CR LF: letters, a tab, a NUL, a surrogate pair,
// Japanese, a lone LF, U+2028 and a lone CR among them.
QString PatternLine() {
    QString line = QString::fromUtf16(u"Glyphery \t\u3042\u65E5\u00E9\u20AC \U0001F600 \n\u2028\r");
    line.insert(3, QChar(0));
    while (line.size() < 78) line += QChar(static_cast<char16_t>(u'a' + line.size() % 26));
    return line + QStringLiteral("\r\n");
}

TEST(HugePaste, TenMillionUnitsAreListedAndTheProgramStaysResponsive) {
    const CodePage* page = FindTableCodePage(1252);
    ASSERT_NE(page, nullptr);
    Form1Window window(*page, [](QWidget*) {});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* text1 = window.findChild<RawTextEdit*>("Text1");
    auto* list1 = window.findChild<CharacterListView*>("List1");
    ASSERT_NE(text1, nullptr);
    ASSERT_NE(list1, nullptr);

    const qsizetype units = HugePasteUnits();
    const QString line = PatternLine();
    QString text;
    text.reserve(units);
    while (text.size() + line.size() <= units) text += line;
    text += line.left(units - text.size());
    ASSERT_EQ(text.size(), units);
    const auto expectedLine = [&](qsizetype row) {
        const QChar unit = text.at(row);
        return QString(unit) + QStringLiteral("\t ASCII:[%1]").arg(page->CodeOf(unit.unicode()));
    };

    testing::SettleEvents();
    const std::size_t residentBefore = testing::ResidentBytes();
    QApplication::clipboard()->setText(text);
    text1->setFocus();
    QTest::keyClick(text1, Qt::Key_A, Qt::ControlModifier);

    // Responsive: a heartbeat timer, armed before the paste, beats whenever the event loop is
    // free. The longest silence between two beats, from the last beat before the paste through
    // whatever the paste left queued, is how long a user would have waited for an answer: it
    // must stay under a bound far above the paste's own time (about a second for 10,000,000
    // units), so that only a program that blocks on the text, not a slow machine, fails it.
    constexpr qint64 kLongestSilenceLimitMs = 10000;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> beats;
    QTimer heartbeat;
    heartbeat.setInterval(5);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { beats.push_back(clock.elapsed()); });
    heartbeat.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return beats.size() >= 2; }, 5000)) << "the heartbeat never beat";
    const qint64 pasteStart = clock.elapsed();
    QTest::keyClick(text1, Qt::Key_V, Qt::ControlModifier);
    const qint64 pasteMs = clock.elapsed() - pasteStart;
    const std::size_t beatsBefore = beats.size();
    // Ten beats after the paste: the loop has come back and kept answering.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return beats.size() >= beatsBefore + 10; }, kLongestSilenceLimitMs + 5000))
        << "the event loop did not answer after the paste";
    heartbeat.stop();
    ASSERT_GT(beats.size(), beatsBefore);
    const qint64 answerMs =
        beats[beatsBefore] - pasteStart;  // from the paste's start to the first beat after it
    qint64 longestSilenceMs = 0;
    for (std::size_t i = 1; i < beats.size(); ++i)
        longestSilenceMs = std::max(longestSilenceMs, beats[i] - beats[i - 1]);
    EXPECT_GE(longestSilenceMs, pasteMs) << "the paste itself lies between two beats";
    EXPECT_LT(longestSilenceMs, kLongestSilenceLimitMs)
        << "the program did not answer for " << longestSilenceMs << " ms";

    // Every unit listed: the row count, the first and last rows and some in between.
    ASSERT_EQ(text1->RawUnits().size(), static_cast<std::size_t>(units));
    EXPECT_TRUE(text1->RawString() == text);
    ASSERT_EQ(list1->model()->rowCount(), units);
    for (const qsizetype row : {qsizetype{0}, qsizetype{1}, qsizetype{3}, qsizetype{32767}, qsizetype{65536},
                                units / 3, units / 2, units - 2, units - 1}) {
        EXPECT_EQ(list1->model()->index(static_cast<int>(row), 0).data().toString(), expectedLine(row))
            << "row " << row;
    }

    // The list reaches its last row and draws it.
    clock.restart();
    list1->scrollToBottom();
    list1->viewport()->repaint();
    testing::SettleEvents();
    const qint64 scrollMs = clock.elapsed();
    const QRect last = list1->visualRect(list1->model()->index(static_cast<int>(units - 1), 0));
    EXPECT_TRUE(list1->viewport()->rect().intersects(last));
    EXPECT_EQ(list1->verticalScrollBar()->value(), list1->verticalScrollBar()->maximum());

    const std::size_t residentAfter = testing::ResidentBytes();
    std::printf(
        "[huge paste] %lld units: paste %lld ms, event loop answered %lld ms after the paste began, "
        "longest silence %lld ms, scroll to the end %lld ms; resident %.1f MB before, %.1f MB after, "
        "%.1f MB at the peak (heap in use %.1f MB)\n",
        static_cast<long long>(units), static_cast<long long>(pasteMs), static_cast<long long>(answerMs),
        static_cast<long long>(longestSilenceMs), static_cast<long long>(scrollMs),
        residentBefore / 1048576.0, residentAfter / 1048576.0, testing::PeakResidentBytes() / 1048576.0,
        testing::HeapBytesInUse() / 1048576.0);
    std::fflush(stdout);

    // And it all goes again.
    QTest::keyClick(text1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text1, Qt::Key_Delete);
    EXPECT_EQ(list1->model()->rowCount(), 0);
    EXPECT_TRUE(text1->RawUnits().empty());
}

}  // namespace
}  // namespace glyphery::qt
