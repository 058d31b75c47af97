// The Qt front-end offscreen: a paste into Text1 until the list shows its first rows painted,
// split into the list's share and the text box's share; the literal algorithm on a QListWidget;
// and one keystroke in a 1,000,000-unit text beside the same keystroke in a bare QPlainTextEdit.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_text.h"
#include "bench/literal_listing.h"
#include "bench/qt_paint_wait.h"
#include "core/twips.h"
#include "listing/table_code_page.h"
#include "main_window/form1_layout.h"
#include "platform/qt/character_list_model.h"
#include "platform/qt/character_list_view.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/raw_text_edit.h"

namespace glyphery::bench {
namespace {

using qt::CharacterListView;
using qt::Form1Window;
using qt::RawTextEdit;

constexpr std::size_t kTypingUnits = 1'000'000;

const CodePage& Page(std::int64_t number) {
    const CodePage* page = FindTableCodePage(static_cast<int>(number));
    if (page == nullptr) std::abort();
    return *page;
}

// Text1's and List1's rectangles in Form1, in pixels at 96 dpi.
QRect ControlRect(std::string_view name) {
    const ControlLayout* control = FindControl(Form1Layout(), name);
    if (control == nullptr) std::abort();
    return {TwipsToPixels(control->left, 96), TwipsToPixels(control->top, 96),
            TwipsToPixels(control->width, 96), TwipsToPixels(control->height, 96)};
}

QSize ClientSize() {
    return {TwipsToPixels(Form1Layout().clientWidth, 96), TwipsToPixels(Form1Layout().clientHeight, 96)};
}

void SetClipboard(std::size_t n) { QGuiApplication::clipboard()->setText(qt::ToQString(MixedText(n))); }

void Record(benchmark::State& state, std::size_t n, qint64 nanoseconds) {
    state.SetIterationTime(static_cast<double>(nanoseconds) / 1e9);
    state.counters["units"] = static_cast<double>(n);
}

// A paste into the real Form1, timed until both the text box and the list have painted.
void BM_QtPaste(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Form1Window window(Page(state.range(1)), [](QWidget*) {});
    window.show();
    SetClipboard(n);
    PaintWait painted{window.text1()->viewport(), window.list1()->viewport()};
    for (auto _ : state) {
        window.text1()->setRawText({});
        painted.Settle();
        QElapsedTimer timer;
        timer.start();
        painted.Arm();
        window.text1()->paste();
        painted.Wait();
        Record(state, n, timer.nsecsElapsed());
    }
    if (window.listModel()->rowCount() != static_cast<int>(n)) state.SkipWithError("rows lost");
}

// The list's share of that paste: the rebuild from Text1's text (its model reset) and the
// list's layout and paint.
void BM_QtPasteListShare(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Form1Window window(Page(state.range(1)), [](QWidget*) {});
    window.show();
    window.text1()->setRawText(qt::ToQString(MixedText(n)));
    PaintWait painted{window.list1()->viewport()};
    for (auto _ : state) {
        window.listModel()->ShowCharacters({});
        painted.Settle();
        QElapsedTimer timer;
        timer.start();
        painted.Arm();
        FillCharacterList(window, *window.listModel());
        painted.Wait();
        Record(state, n, timer.nsecsElapsed());
    }
    if (window.listModel()->rowCount() != static_cast<int>(n)) state.SkipWithError("rows lost");
}

// The text box's share: the same paste into a lone raw-text box of Text1's size, until painted.
void BM_QtPasteTextBoxShare(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    QWidget window;
    window.setFixedSize(ClientSize());
    auto* text1 = new RawTextEdit(&window);
    text1->setGeometry(ControlRect("Text1"));
    text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    window.show();
    SetClipboard(n);
    PaintWait painted{text1->viewport()};
    for (auto _ : state) {
        text1->setRawText({});
        painted.Settle();
        QElapsedTimer timer;
        timer.start();
        painted.Arm();
        text1->paste();
        painted.Wait();
        Record(state, n, timer.nsecsElapsed());
    }
    if (text1->rawUnits().size() != n) state.SkipWithError("units lost");
}

// The baseline: the literal algorithm, run for every change of the raw-text box, on a
// QListWidget that holds a string per line; the same paste, until the list has painted.
void BM_QtLiteralPaste(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const CodePage& page = Page(state.range(1));
    QWidget window;
    window.setFixedSize(ClientSize());
    auto* text1 = new RawTextEdit(&window);
    text1->setGeometry(ControlRect("Text1"));
    text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* list1 = new QListWidget(&window);
    list1->setGeometry(ControlRect("List1"));
    QObject::connect(text1, &RawTextEdit::rawTextChanged, list1, [&page, text1, list1] {
        LiteralFill(
            page, [text1] { return text1->rawText(); }, [list1] { list1->clear(); },
            [list1](const std::u16string& line) { list1->addItem(qt::ToQString(line)); });
    });
    window.show();
    SetClipboard(n);
    PaintWait painted{text1->viewport(), list1->viewport()};
    for (auto _ : state) {
        text1->setRawText({});
        painted.Settle();
        QElapsedTimer timer;
        timer.start();
        painted.Arm();
        text1->paste();
        painted.Wait();
        Record(state, n, timer.nsecsElapsed());
    }
    if (list1->count() != static_cast<int>(n)) state.SkipWithError("rows lost");
}

// Where the typed character goes: range(0) 0 = the end of the text, 1 = its middle.
template <class Edit>
void PlaceCaret(Edit* edit, std::int64_t where) {
    QTextCursor cursor = edit->textCursor();
    const int end = edit->document()->characterCount() - 1;
    cursor.setPosition(where == 0 ? end : end / 2);
    edit->setTextCursor(cursor);
}

// One character typed into Text1 of Form1 holding 1,000,000 units, until both have painted.
// The character is taken out again, untimed, before the next one.
void BM_QtKeystroke(benchmark::State& state) {
    Form1Window window(Page(1252), [](QWidget*) {});
    window.show();
    window.text1()->setRawText(qt::ToQString(MixedText(kTypingUnits)));
    window.text1()->setFocus();
    PlaceCaret(window.text1(), state.range(0));
    PaintWait painted({window.text1()->viewport()}, {window.list1()});
    for (auto _ : state) {
        painted.Settle();
        QElapsedTimer timer;
        timer.start();
        painted.Arm();
        QTest::keyClick(window.text1(), Qt::Key_X);
        painted.Wait();
        Record(state, kTypingUnits, timer.nsecsElapsed());
        QTest::keyClick(window.text1(), Qt::Key_Backspace);
    }
    if (window.listModel()->rowCount() != static_cast<int>(kTypingUnits)) state.SkipWithError("rows lost");
}

// The raw-text box's own share of that keystroke: the same keystroke in a lone raw-text box.
void BM_RawTextKeystroke(benchmark::State& state) {
    QWidget window;
    window.setFixedSize(ClientSize());
    auto* text1 = new RawTextEdit(&window);
    text1->setGeometry(ControlRect("Text1"));
    text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    window.show();
    text1->setRawText(qt::ToQString(MixedText(kTypingUnits)));
    text1->setFocus();
    PlaceCaret(text1, state.range(0));
    PaintWait painted{text1->viewport()};
    for (auto _ : state) {
        painted.Settle();
        QElapsedTimer timer;
        timer.start();
        painted.Arm();
        QTest::keyClick(text1, Qt::Key_X);
        painted.Wait();
        Record(state, kTypingUnits, timer.nsecsElapsed());
        QTest::keyClick(text1, Qt::Key_Backspace);
    }
    if (text1->rawUnits().size() != kTypingUnits) state.SkipWithError("units lost");
}

// The baseline: the same keystroke in a bare QPlainTextEdit of Text1's size and settings.
void BM_BareKeystroke(benchmark::State& state) {
    QWidget window;
    window.setFixedSize(ClientSize());
    auto* edit = new QPlainTextEdit(&window);
    edit->setGeometry(ControlRect("Text1"));
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setUndoRedoEnabled(false);
    window.show();
    edit->setPlainText(qt::ToQString(MixedText(kTypingUnits)));
    edit->setFocus();
    PlaceCaret(edit, state.range(0));
    PaintWait painted{edit->viewport()};
    for (auto _ : state) {
        painted.Settle();
        QElapsedTimer timer;
        timer.start();
        painted.Arm();
        QTest::keyClick(edit, Qt::Key_X);
        painted.Wait();
        Record(state, kTypingUnits, timer.nsecsElapsed());
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
}

void PasteSizes(benchmark::internal::Benchmark* b, bool literal) {
    for (std::int64_t page : {1252, 932}) {
        for (std::size_t n : kSizes) {
            if (literal && n > kLiteralLimit) continue;
            b->Args({static_cast<std::int64_t>(n), page});
        }
    }
    b->ArgNames({"n", "cp"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

void TextBoxSizes(benchmark::internal::Benchmark* b) {
    for (std::size_t n : kSizes) b->Arg(static_cast<std::int64_t>(n));
    b->ArgName("n")->UseManualTime()->Unit(benchmark::kMillisecond);
}

void TypingPlaces(benchmark::internal::Benchmark* b) {
    b->ArgName("middle")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_QtPaste)->Apply([](auto* b) { PasteSizes(b, false); });
BENCHMARK(BM_QtPasteListShare)->Apply([](auto* b) { PasteSizes(b, false); });
BENCHMARK(BM_QtPasteTextBoxShare)->Apply(TextBoxSizes);
BENCHMARK(BM_QtLiteralPaste)->Apply([](auto* b) { PasteSizes(b, true); })->Iterations(3);
BENCHMARK(BM_QtKeystroke)->Apply(TypingPlaces);
BENCHMARK(BM_RawTextKeystroke)->Apply(TypingPlaces);
BENCHMARK(BM_BareKeystroke)->Apply(TypingPlaces);

}  // namespace
}  // namespace glyphery::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
