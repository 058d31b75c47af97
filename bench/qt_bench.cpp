// The Qt front-end offscreen: a paste into Text1 until the list shows its first rows painted,
// split into the list's share and the text box's share; the literal algorithm on a QListWidget;
// one keystroke in a 1,000,000-unit text beside the same keystroke in a bare QPlainTextEdit; and
// a paste and a keystroke for every shape of text people paste, the keystroke also in a bare
// QPlainTextEdit (--shapes-max-units caps their sizes, --shapes-op-limit leaves out a size whose
// steps would take too long); the caret and the
// list following each other, both ways, and Copy All, on 10,000,000-unit texts of every shape.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTest>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <QAbstractItemView>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_text.h"
#include "bench/literal_listing.h"
#include "bench/qt_paint_wait.h"
#include "core/twips.h"
#include "listing/table_code_page.h"
#include "main_window/form1_controller.h"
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

// A text box placed and set up as Text1 is in Form1, in a window of Form1's client size.
template <class Edit>
Edit* AddTextBox(QWidget& window) {
    window.setFixedSize(ClientSize());
    auto* edit = new Edit(&window);
    edit->setGeometry(ControlRect("Text1"));
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return edit;
}

// Times `step` until `painted` has seen its paints, with `prepare` run untimed before each.
// The slowest step, in seconds, goes to `slowest` when given.
template <class Prepare, class Step>
void TimeSteps(benchmark::State& state, std::size_t units, PaintWait& painted, Prepare prepare, Step step,
               double* slowest = nullptr) {
    for (auto _ : state) {
        prepare();
        painted.Settle();
        QElapsedTimer timer;
        timer.start();
        painted.Arm();
        step();
        painted.Wait();
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        if (slowest != nullptr && seconds > *slowest) *slowest = seconds;
    }
    state.counters["units"] = static_cast<double>(units);
}

// A paste into the real Form1, timed until both the text box and the list have painted.
void BM_QtPaste(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Form1Window window(Page(state.range(1)), [](QWidget*) {});
    window.show();
    SetClipboard(n);
    PaintWait painted{window.Text1()->viewport(), window.List1()->viewport()};
    TimeSteps(
        state, n, painted, [&] { window.Text1()->SetRawText({}); }, [&] { window.Text1()->paste(); });
    if (window.ListModel()->rowCount() != static_cast<int>(n)) state.SkipWithError("rows lost");
}

// The list's share of that paste: the rebuild from Text1's text (its model reset) and the
// list's layout and paint.
void BM_QtPasteListShare(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Form1Window window(Page(state.range(1)), [](QWidget*) {});
    window.show();
    window.Text1()->SetRawText(qt::ToQString(MixedText(n)));
    PaintWait painted{window.List1()->viewport()};
    TimeSteps(
        state, n, painted, [&] { window.ListModel()->ShowCharacters({}); },
        [&] { FillCharacterList(window, *window.ListModel()); });
    if (window.ListModel()->rowCount() != static_cast<int>(n)) state.SkipWithError("rows lost");
}

// The text box's share: the same paste into a lone raw-text box of Text1's size, until painted.
void BM_QtPasteTextBoxShare(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    QWidget window;
    auto* text1 = AddTextBox<RawTextEdit>(window);
    window.show();
    SetClipboard(n);
    PaintWait painted{text1->viewport()};
    TimeSteps(
        state, n, painted, [&] { text1->SetRawText({}); }, [&] { text1->paste(); });
    if (text1->RawUnits().size() != n) state.SkipWithError("units lost");
}

// The baseline: the literal algorithm, run for every change of the raw-text box, on a
// QListWidget that holds a string per line; the same paste, until the list has painted.
void BM_QtLiteralPaste(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const CodePage& page = Page(state.range(1));
    QWidget window;
    auto* text1 = AddTextBox<RawTextEdit>(window);
    auto* list1 = new QListWidget(&window);
    list1->setGeometry(ControlRect("List1"));
    QObject::connect(text1, &RawTextEdit::RawTextChanged, list1, [&page, text1, list1] {
        LiteralFill(
            page, [text1] { return text1->RawString(); }, [list1] { list1->clear(); },
            [list1](const std::u16string& line) { list1->addItem(qt::ToQString(line)); });
    });
    window.show();
    SetClipboard(n);
    PaintWait painted{text1->viewport(), list1->viewport()};
    TimeSteps(
        state, n, painted, [&] { text1->SetRawText({}); }, [&] { text1->paste(); });
    if (list1->count() != static_cast<int>(n)) state.SkipWithError("rows lost");
}

// Gives the box the focus and puts the caret where the typed character goes: range(0) 0 = the
// end of the text, 1 = its middle.
template <class Edit>
void PrepareTyping(Edit* edit, std::int64_t where) {
    edit->setFocus();
    QTextCursor cursor = edit->textCursor();
    const int end = edit->document()->characterCount() - 1;
    cursor.setPosition(where == 0 ? end : end / 2);
    edit->setTextCursor(cursor);
}

// One character typed, timed until `painted` is satisfied; taken out again, untimed, after.
void TimeKeystrokes(benchmark::State& state, QWidget* edit, PaintWait& painted,
                    std::size_t units = kTypingUnits, double* slowest = nullptr) {
    bool typed = false;
    TimeSteps(
        state, units, painted,
        [&] {
            if (typed) QTest::keyClick(edit, Qt::Key_Backspace);
            typed = false;
        },
        [&] {
            QTest::keyClick(edit, Qt::Key_X);
            typed = true;
        },
        slowest);
    if (typed) QTest::keyClick(edit, Qt::Key_Backspace);
}

// One character typed into Text1 of Form1 holding 1,000,000 units, until the text box has
// painted and the list has laid out and painted what changed.
void BM_QtKeystroke(benchmark::State& state) {
    Form1Window window(Page(1252), [](QWidget*) {});
    window.show();
    window.Text1()->SetRawText(qt::ToQString(MixedText(kTypingUnits)));
    PrepareTyping(window.Text1(), state.range(0));
    PaintWait painted({window.Text1()->viewport()}, {window.List1()});
    TimeKeystrokes(state, window.Text1(), painted);
    if (window.ListModel()->rowCount() != static_cast<int>(kTypingUnits)) state.SkipWithError("rows lost");
}

// The raw-text box's own share of that keystroke: the same keystroke in a lone raw-text box.
void BM_RawTextKeystroke(benchmark::State& state) {
    QWidget window;
    auto* text1 = AddTextBox<RawTextEdit>(window);
    window.show();
    text1->SetRawText(qt::ToQString(MixedText(kTypingUnits)));
    PrepareTyping(text1, state.range(0));
    PaintWait painted{text1->viewport()};
    TimeKeystrokes(state, text1, painted);
    if (text1->RawUnits().size() != kTypingUnits) state.SkipWithError("units lost");
}

// The baseline: the same keystroke in a bare QPlainTextEdit of Text1's size and settings.
void BM_BareKeystroke(benchmark::State& state) {
    QWidget window;
    auto* edit = AddTextBox<QPlainTextEdit>(window);
    edit->setUndoRedoEnabled(false);
    window.show();
    edit->setPlainText(qt::ToQString(MixedText(kTypingUnits)));
    PrepareTyping(edit, state.range(0));
    PaintWait painted{edit->viewport()};
    TimeKeystrokes(state, edit, painted);
}

// Form1's idle work done (the Findings window's counting and mix-ups, when it is open), and
// the events it leaves handled.
void CatchUp(Form1Window& window) {
    while (window.Controller().DoIdleWork()) {
    }
    QCoreApplication::processEvents();
}

// The keystroke of BM_QtKeystroke with the Findings window closed (findings_open:0) and open
// (1), its idle work caught up before each key (not timed): what the open window adds to a key
// is the key's update of the findings and any slice of idle work that runs before the paint.
void BM_QtKeystrokeFindings(benchmark::State& state) {
    Form1Window window(Page(1252), [](QWidget*) {});
    window.show();
    window.Text1()->SetRawText(qt::ToQString(MixedText(kTypingUnits)));
    if (state.range(1) != 0) window.Controller().OpenFindings(false);
    CatchUp(window);
    PrepareTyping(window.Text1(), state.range(0));
    PaintWait painted({window.Text1()->viewport()}, {window.List1()});
    bool typed = false;
    TimeSteps(
        state, kTypingUnits, painted,
        [&] {
            if (typed) QTest::keyClick(window.Text1(), Qt::Key_Backspace);
            typed = false;
            CatchUp(window);
        },
        [&] {
            QTest::keyClick(window.Text1(), Qt::Key_X);
            typed = true;
        });
    if (typed) QTest::keyClick(window.Text1(), Qt::Key_Backspace);
    if (window.ListModel()->rowCount() != static_cast<int>(kTypingUnits)) state.SkipWithError("rows lost");
}

// F8 in the list from its first row to the one finding, the last of 10,000,000 units of text in
// lines, until the list and Text1's mark have painted; the findings not counted before (the
// Findings window was never opened), so the step scans on as far as it must.
void BM_QtNextFinding(benchmark::State& state) {
    constexpr std::size_t kUnits = 10'000'000;
    std::u16string text = ShapedText(Shape::Lines, kUnits);
    for (char16_t& unit : text) {
        if (unit == u'\r' || unit == u'\n') unit = u' ';  // one line end form: no line-end finding
    }
    text.back() = u'\u202E';
    Form1Window window(Page(1252), [](QWidget*) {});
    window.show();
    window.Text1()->SetRawText(qt::ToQString(text));
    QCoreApplication::processEvents();
    CharacterListView* list = window.List1();
    list->setFocus();
    PaintWait painted({list->viewport(), window.Text1()->viewport()});
    TimeSteps(
        state, kUnits, painted,
        [&] {
            list->setCurrentIndex(window.ListModel()->index(0, 0));
            QCoreApplication::processEvents();
        },
        [&] { QTest::keyClick(list, Qt::Key_F8); });
    if (list->currentIndex().row() != static_cast<int>(kUnits - 1))
        state.SkipWithError("F8 did not reach the finding");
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
BENCHMARK(BM_QtLiteralPaste)->Apply([](auto* b) { PasteSizes(b, true); }) -> Iterations(3);
BENCHMARK(BM_QtKeystroke)->Apply(TypingPlaces);
BENCHMARK(BM_RawTextKeystroke)->Apply(TypingPlaces);
BENCHMARK(BM_BareKeystroke)->Apply(TypingPlaces);
BENCHMARK(BM_QtKeystrokeFindings)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"middle", "findings_open"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtNextFinding)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- the shapes of text people paste --------------------------------------------------------

// The sizes the shape benchmarks run at, before --shapes-max-units caps them.
constexpr std::size_t kShapeSizes[] = {100'000, 1'000'000};

// Form1 found the way a user's tests find it: its widgets by object name.
struct Form1Widgets {
    RawTextEdit* text1;
    QAbstractItemView* list1;
};

Form1Widgets FindWidgets(Form1Window& window) {
    auto* text1 = window.findChild<RawTextEdit*>(QStringLiteral("Text1"));
    auto* list1 = window.findChild<QAbstractItemView*>(QStringLiteral("List1"));
    if (text1 == nullptr || list1 == nullptr || list1->model() == nullptr) {
        std::fprintf(stderr, "error: Form1 has no Text1 or no List1\n");
        std::exit(1);
    }
    return {text1, list1};
}

bool Whole(const Form1Widgets& form, std::size_t n) {
    return form.text1->RawUnits().size() == n && form.list1->model()->rowCount() == static_cast<int>(n);
}

// Keeps a shape benchmark from running for minutes: a size is left out (reported as "not
// measured") when the same operation on the same shape at the size before it, grown in
// proportion to the size, would take longer than the limit (--shapes-op-limit, seconds). Layout
// grows at least in proportion, so nothing that could finish within the limit is left out.
class ShapeBudget {
public:
    static ShapeBudget& Get() {
        static ShapeBudget budget;
        return budget;
    }
    void SetLimit(double seconds) { limit_ = seconds; }

    // Whether `key` (operation and shape) may run at n units; if not, the state is skipped.
    bool Allows(benchmark::State& state, const std::string& key, std::size_t n) {
        const auto found = slowest_.find(key);
        if (found == slowest_.end() || found->second.units >= n) return true;
        const double predicted =
            found->second.seconds * static_cast<double>(n) / static_cast<double>(found->second.units);
        if (predicted <= limit_) return true;
        char why[200];
        std::snprintf(why, sizeof why,
                      "not measured: one step took %.3g s at %zu units, %.3g s or more at %zu, "
                      "over the %.3g s limit",
                      found->second.seconds, found->second.units, predicted, n, limit_);
        state.SkipWithError(why);
        for (auto _ : state) {
        }
        return false;
    }
    void Record(const std::string& key, std::size_t n, double seconds) {
        Slowest& slowest = slowest_[key];
        if (n > slowest.units) slowest = {n, 0.0};
        if (n == slowest.units && seconds > slowest.seconds) slowest.seconds = seconds;
    }

private:
    struct Slowest {
        std::size_t units = 0;
        double seconds = 0.0;
    };
    double limit_ = 2.0;
    std::map<std::string, Slowest> slowest_;
};

// A paste of n units of the shape into Form1, the way Ctrl+V pastes it (the key goes to Text1,
// which pastes the clipboard), timed until the text box and the list have painted.
void ShapePaste(benchmark::State& state, Shape shape, std::size_t n) {
    const std::string key = "paste/" + std::string(ShapeName(shape));
    if (!ShapeBudget::Get().Allows(state, key, n)) return;
    Form1Window window(Page(1252), [](QWidget*) {});
    window.show();
    const Form1Widgets form = FindWidgets(window);
    form.text1->setFocus();
    QGuiApplication::clipboard()->setText(qt::ToQString(ShapedText(shape, n)));
    PaintWait painted{form.text1->viewport(), form.list1->viewport()};
    double slowest = 0.0;
    TimeSteps(
        state, n, painted, [&] { form.text1->SetRawText({}); },
        [&] { QTest::keyClick(form.text1, Qt::Key_V, Qt::ControlModifier); }, &slowest);
    ShapeBudget::Get().Record(key, n, slowest);
    if (!Whole(form, n)) state.SkipWithError("units or rows lost");
}

// One character typed into Form1 holding n units of the shape, at the end (where 0) or in the
// middle (where 1), until the text box has painted and the list has laid out and painted.
void ShapeKey(benchmark::State& state, Shape shape, std::size_t n, std::int64_t where) {
    const std::string key = (where == 0 ? "key-end/" : "key-middle/") + std::string(ShapeName(shape));
    if (!ShapeBudget::Get().Allows(state, key, n)) return;
    Form1Window window(Page(1252), [](QWidget*) {});
    window.show();
    const Form1Widgets form = FindWidgets(window);
    form.text1->SetRawText(qt::ToQString(ShapedText(shape, n)));
    PrepareTyping(form.text1, where);
    PaintWait painted({form.text1->viewport()}, {form.list1});
    double slowest = 0.0;
    TimeKeystrokes(state, form.text1, painted, n, &slowest);
    ShapeBudget::Get().Record(key, n, slowest);
    if (!Whole(form, n)) state.SkipWithError("units or rows lost");
}

// The baseline of a shape's key: the same key typed into a bare QPlainTextEdit of Text1's size
// and settings holding the same text, until it has painted. A bare box lays out a whole paragraph
// again at each key, and every shape but lines is one paragraph: where that takes longer than the
// limit (the text's setting included, which lays it out too), the size is left out.
void ShapeBareKey(benchmark::State& state, Shape shape, std::size_t n, std::int64_t where) {
    const std::string key =
        (where == 0 ? "bare-key-end/" : "bare-key-middle/") + std::string(ShapeName(shape));
    if (!ShapeBudget::Get().Allows(state, key, n)) return;
    QWidget window;
    auto* edit = AddTextBox<QPlainTextEdit>(window);
    edit->setUndoRedoEnabled(false);
    window.show();
    QElapsedTimer setting;
    setting.start();
    edit->setPlainText(qt::ToQString(ShapedText(shape, n)));
    PrepareTyping(edit, where);
    PaintWait painted{edit->viewport()};
    painted.Settle();
    const double settingSeconds = static_cast<double>(setting.nsecsElapsed()) / 1e9;
    double slowest = 0.0;
    TimeKeystrokes(state, edit, painted, n, &slowest);
    ShapeBudget::Get().Record(key, n, std::max(slowest, settingSeconds));
}

// --- the caret and the list following each other; Copy All ----------------------------------

// The size of text the link and Copy All are measured at.
constexpr std::size_t kLinkUnits = 10'000'000;

// The texts they are measured with: the mixed text and every shape people paste.
struct LinkText {
    std::string name;  // "mixed" or the shape's name
    std::u16string (*make)(std::size_t n);
};
const std::vector<LinkText>& LinkTexts() {
    static const std::vector<LinkText> kTexts = {
        {"mixed", [](std::size_t n) { return MixedText(n); }},
        {"lines", [](std::size_t n) { return ShapedText(Shape::Lines, n); }},
        {"long_word", [](std::size_t n) { return ShapedText(Shape::LongWord, n); }},
        {"hex", [](std::size_t n) { return ShapedText(Shape::HexDump, n); }},
        {"base64", [](std::size_t n) { return ShapedText(Shape::Base64, n); }},
        {"minified", [](std::size_t n) { return ShapedText(Shape::Minified, n); }},
    };
    return kTexts;
}

// The k-th place a step goes to: far from the one before, all over the text (a click, a
// scroll bar drag, Ctrl+End), or the next unit after the one before (an arrow key), from the
// middle of the text.
thread_local bool gFar = true;
std::size_t Spread(std::size_t k, std::size_t n) {
    return gFar ? (k * 7'654'321 + 12'345) % n : (n / 2 + k) % n;
}

// Times `step(k)` alone, with the events it queued (the paints) run untimed after it.
template <class Step>
void TimeCalls(benchmark::State& state, std::size_t units, Step step) {
    std::size_t k = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        step(k++);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        QCoreApplication::processEvents();
    }
    state.counters["units"] = static_cast<double>(units);
}

// The caret moved in Text1 (setRawSelection, as a click or a key moves it) until List1's
// current row is the caret's and scrolled into view.
void CaretToRow(benchmark::State& state, const LinkText& text) {
    Form1Window window(Page(1252), [](QWidget*) {});
    window.show();
    window.Text1()->setFocus();
    window.Text1()->SetRawText(qt::ToQString(text.make(kLinkUnits)));
    QCoreApplication::processEvents();
    bool followed = true;
    TimeCalls(state, kLinkUnits, [&](std::size_t k) {
        const std::size_t at = Spread(k, kLinkUnits);
        window.Text1()->SetRawSelection(at, at);
        followed = followed && window.List1()->currentIndex().row() ==
                                   static_cast<int>(window.Text1()->RawCaretPosition());
    });
    if (!followed) state.SkipWithError("the list did not follow the caret");
}

// The baseline: the same caret moves in a lone raw-text box.
void RawTextCaretMove(benchmark::State& state, const LinkText& text) {
    QWidget window;
    auto* text1 = AddTextBox<RawTextEdit>(window);
    window.show();
    text1->setFocus();
    text1->SetRawText(qt::ToQString(text.make(kLinkUnits)));
    QCoreApplication::processEvents();
    TimeCalls(state, kLinkUnits, [&](std::size_t k) {
        const std::size_t at = Spread(k, kLinkUnits);
        text1->SetRawSelection(at, at);
    });
}

// List1's current row changed (as a click or a key changes it) until Text1 marks its unit and
// has scrolled it into view.
void RowToCaret(benchmark::State& state, const LinkText& text) {
    Form1Window window(Page(1252), [](QWidget*) {});
    window.show();
    window.Text1()->SetRawText(qt::ToQString(text.make(kLinkUnits)));
    window.List1()->setFocus();
    QCoreApplication::processEvents();
    bool followed = true;
    TimeCalls(state, kLinkUnits, [&](std::size_t k) {
        const int row = static_cast<int>(Spread(k, kLinkUnits));
        window.List1()->setCurrentIndex(window.ListModel()->index(row));
        followed = followed && window.Text1()->HighlightedRawUnits().first <= static_cast<std::size_t>(row);
    });
    if (!followed) state.SkipWithError("the text box did not follow the row");
}

// The caret side of the link alone: the caret moved untimed, with its report held back, then
// the report (rawCaretMoved) timed until List1's row is current and scrolled to.
void CaretLink(benchmark::State& state, const LinkText& text) {
    Form1Window window(Page(1252), [](QWidget*) {});
    window.show();
    window.Text1()->setFocus();
    window.Text1()->SetRawText(qt::ToQString(text.make(kLinkUnits)));
    QCoreApplication::processEvents();
    bool followed = true;
    std::size_t k = 0;
    for (auto _ : state) {
        const std::size_t at = Spread(k++, kLinkUnits);
        {
            const QSignalBlocker quiet(window.Text1());
            window.Text1()->SetRawSelection(at, at);
        }
        QElapsedTimer timer;
        timer.start();
        emit window.Text1()->RawCaretMoved();
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        // The box keeps no caret inside a CR LF: the row is the caret's, wherever it went.
        followed = followed && window.List1()->currentIndex().row() ==
                                   static_cast<int>(window.Text1()->RawCaretPosition());
        QCoreApplication::processEvents();
    }
    state.counters["units"] = static_cast<double>(kLinkUnits);
    if (!followed) state.SkipWithError("the list did not follow the caret");
}

// The list side of the link alone: the list's current row set untimed, with its report held
// back, then the report (currentRowChanged) timed until Text1 marks the unit and shows it.
void RowLink(benchmark::State& state, const LinkText& text) {
    Form1Window window(Page(1252), [](QWidget*) {});
    window.show();
    window.Text1()->SetRawText(qt::ToQString(text.make(kLinkUnits)));
    window.List1()->setFocus();
    QCoreApplication::processEvents();
    QItemSelectionModel* selection = window.List1()->selectionModel();
    bool followed = true;
    std::size_t k = 0;
    for (auto _ : state) {
        const QModelIndex index = window.ListModel()->index(static_cast<int>(Spread(k++, kLinkUnits)));
        QModelIndex previous;
        {
            const QSignalBlocker quiet(selection);
            previous = selection->currentIndex();
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        }
        QElapsedTimer timer;
        timer.start();
        emit selection->currentRowChanged(index, previous);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        const std::size_t first = window.Text1()->HighlightedRawUnits().first;
        const auto row = static_cast<std::size_t>(index.row());
        followed = followed && (first == row || first + 1 == row);
        QCoreApplication::processEvents();
    }
    state.counters["units"] = static_cast<double>(kLinkUnits);
    if (!followed) state.SkipWithError("the text box did not follow the row");
}

// Copy All of every row onto the clipboard.
void CopyAll(benchmark::State& state, const LinkText& text) {
    Form1Window window(Page(1252), [](QWidget*) {});
    window.show();
    window.Text1()->SetRawText(qt::ToQString(text.make(kLinkUnits)));
    QCoreApplication::processEvents();
    TimeCalls(state, kLinkUnits, [&](std::size_t) { window.List1()->CopyAllLines(); });
    const qsizetype copied = QGuiApplication::clipboard()->text().size();
    state.counters["copied_units"] = static_cast<double>(copied);
    QGuiApplication::clipboard()->clear();
    if (copied < static_cast<qsizetype>(kLinkUnits)) state.SkipWithError("rows lost");
}

void RegisterLinkBenchmarks() {
    for (const LinkText& text : LinkTexts()) {
        const std::string suffix = text.name + "/" + std::to_string(kLinkUnits);
        const auto fast = [&](const char* name, void (*run)(benchmark::State&, const LinkText&)) {
            benchmark::RegisterBenchmark((std::string(name) + suffix).c_str(),
                                         [&text, run](benchmark::State& state) {
                                             gFar = state.range(0) != 0;
                                             run(state, text);
                                         })
                ->ArgName("far")
                ->Arg(0)
                ->Arg(1)
                ->UseManualTime()
                ->Iterations(2000)
                ->Unit(benchmark::kMicrosecond);
        };
        fast("BM_QtCaretToRow/", CaretToRow);
        fast("BM_RawTextCaretMove/", RawTextCaretMove);
        fast("BM_QtRowToCaret/", RowToCaret);
        fast("BM_QtCaretLink/", CaretLink);
        fast("BM_QtRowLink/", RowLink);
        benchmark::RegisterBenchmark(("BM_QtCopyAll/" + suffix).c_str(),
                                     [&text](benchmark::State& state) { CopyAll(state, text); })
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
}

// The largest size each shape is run at: a default and overrides per shape.
struct ShapeLimits {
    std::size_t all = SIZE_MAX;
    std::map<std::string, std::size_t, std::less<>> perShape;

    std::size_t For(Shape shape) const {
        const auto found = perShape.find(ShapeName(shape));
        return found == perShape.end() ? all : found->second;
    }
};

std::optional<std::size_t> ParseUnits(std::string_view digits) {
    if (digits.empty() || digits.size() > 12) return std::nullopt;
    std::size_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

// "N", "shape:N" or a comma-separated list of them, e.g. "100000,hex:1000000": no shape is
// run above N units (0: not at all) unless its own entry says otherwise.
std::optional<ShapeLimits> ParseShapeLimits(std::string_view text) {
    ShapeLimits limits;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t colon = item.find(':');
        const bool named = colon != std::string_view::npos;
        const auto units = ParseUnits(named ? item.substr(colon + 1) : item);
        if (!units) return std::nullopt;
        if (!named) {
            limits.all = *units;
            continue;
        }
        const std::string_view name = item.substr(0, colon);
        bool known = false;
        for (Shape shape : kShapes) known = known || ShapeName(shape) == name;
        if (!known) return std::nullopt;
        limits.perShape[std::string(name)] = *units;
    }
    return limits;
}

void RegisterShapeBenchmarks(const ShapeLimits& limits) {
    for (Shape shape : kShapes) {
        for (std::size_t n : kShapeSizes) {
            if (n > limits.For(shape)) continue;
            const std::string suffix = std::string(ShapeName(shape)) + "/" + std::to_string(n);
            benchmark::RegisterBenchmark(("BM_ShapePaste/" + suffix).c_str(),
                                         [shape, n](benchmark::State& state) { ShapePaste(state, shape, n); })
                ->UseManualTime()
                ->MinTime(0.2)
                ->Unit(benchmark::kMillisecond);
            for (std::int64_t where : {0, 1}) {
                benchmark::RegisterBenchmark(
                    ((where == 0 ? "BM_ShapeKeyEnd/" : "BM_ShapeKeyMiddle/") + suffix).c_str(),
                    [shape, n, where](benchmark::State& state) { ShapeKey(state, shape, n, where); })
                    ->UseManualTime()
                    ->MinTime(0.2)
                    ->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark(
                    ((where == 0 ? "BM_ShapeBareKeyEnd/" : "BM_ShapeBareKeyMiddle/") + suffix).c_str(),
                    [shape, n, where](benchmark::State& state) { ShapeBareKey(state, shape, n, where); })
                    ->UseManualTime()
                    ->MinTime(0.2)
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
}

// The shape benchmarks' own flags, taken out of the arguments: --shapes-max-units=LIMITS
// (GLYPHERY_SHAPES_MAX_UNITS when absent) and --shapes-op-limit=SECONDS.
struct ShapeFlags {
    ShapeLimits maxUnits;
    double opLimit = 2.0;
};

std::optional<ShapeFlags> TakeShapeFlags(int& argc, char** argv) {
    constexpr std::string_view kMaxUnits = "--shapes-max-units=";
    constexpr std::string_view kOpLimit = "--shapes-op-limit=";
    std::string text = qEnvironmentVariable("GLYPHERY_SHAPES_MAX_UNITS").toStdString();
    ShapeFlags flags;
    bool valid = true;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, kMaxUnits.size()) == kMaxUnits) {
            text = std::string(arg.substr(kMaxUnits.size()));
        } else if (arg.substr(0, kOpLimit.size()) == kOpLimit) {
            const std::string value(arg.substr(kOpLimit.size()));
            char* end = nullptr;
            flags.opLimit = std::strtod(value.c_str(), &end);
            valid = valid && !value.empty() && *end == '\0' && flags.opLimit > 0;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    const auto limits = ParseShapeLimits(text);
    if (!valid || !limits) return std::nullopt;
    flags.maxUnits = *limits;
    return flags;
}

// Loads the fonts, fallbacks and glyphs the mixed text needs once, so that the first figure of
// a run does not pay for them.
void WarmUp() {
    Form1Window window(Page(932), [](QWidget*) {});
    window.show();
    window.Text1()->SetRawText(qt::ToQString(MixedText(1000)));
    PaintWait painted{window.Text1()->viewport(), window.List1()->viewport()};
    painted.Settle();
}

}  // namespace
}  // namespace glyphery::bench

int main(int argc, char** argv) {
    const auto flags = glyphery::bench::TakeShapeFlags(argc, argv);
    if (!flags) {
        std::fprintf(stderr,
                     "error: --shapes-max-units (or GLYPHERY_SHAPES_MAX_UNITS) takes N, SHAPE:N or a\n"
                     "comma-separated list of them, SHAPE one of lines, long_word, hex, base64, minified;\n"
                     "--shapes-op-limit takes a positive number of seconds\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    glyphery::bench::ShapeBudget::Get().SetLimit(flags->opLimit);
    glyphery::bench::RegisterShapeBenchmarks(flags->maxUnits);
    glyphery::bench::RegisterLinkBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    glyphery::bench::WarmUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
