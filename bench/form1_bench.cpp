// Form1's controller without any toolkit, through views that do what the program's do but draw
// nothing: a key typed with the Findings window closed and open (the mix-ups and findings then
// kept and found again off the key's path), and the idle slices that catch up after it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_text.h"
#include "listing/character_listing.h"
#include "listing/table_code_page.h"
#include "main_window/form1_controller.h"

namespace glyphery::bench {
namespace {

constexpr std::size_t kUnits = 1'000'000;

// Text1: the text, its revision, and how much of it the last edit left as it was.
class BenchText final : public TextBoxView {
public:
    std::u16string text;
    std::uint64_t revision = 1;
    std::size_t unchanged = 0;
    UnitSpan selection;
    std::u16string_view Text() const override { return text; }
    std::size_t UnchangedPrefix() const override { return unchanged; }
    std::uint64_t Revision() const override { return revision; }
    UnitSpan Selection() const override { return selection; }
    bool HasFocus() const override { return true; }
    void MarkUnits(UnitSpan) override {}
    void ClearMark() override {}
    void PlaceCaret(std::size_t position) override { selection = {position, position}; }
};

// List1: the listing behind the list view, and its current row.
class BenchList final : public ListBoxView {
public:
    explicit BenchList(const CodePage& page) : listing(page) {}
    void ShowCharacters(std::u16string_view text, std::size_t unchanged) override {
        listing.Update(text, unchanged);
    }
    std::optional<std::size_t> CurrentRow() const override { return current; }
    void MakeCurrent(std::size_t row) override { current = row; }
    bool HasFocus() const override { return false; }
    void RedrawMarks() override {}
    CharacterListing listing;
    std::optional<std::size_t> current;
};

class BenchFindings final : public FindingsView {
public:
    bool open = false;
    std::size_t rows = 0;
    bool IsOpen() const override { return open; }
    void Open(bool) override { open = true; }
    void ShowSummary(std::u16string_view summary) override { benchmark::DoNotOptimize(summary.data()); }
    void ShowFindingCount(std::size_t count, std::size_t) override { rows = count; }
    void ShowStatus(std::u16string_view) override {}
};

class BenchWindow final : public WindowServices {
public:
    void OpenAboutBox() override {}
    void UnloadAndEnd() override {}
    TextCarrier ClipboardCarrier() const override { return TextCarrier::Utf16; }
    std::u16string_view LineEnd() const override { return u"\n"; }
    bool CopyText(std::u16string_view) override { return true; }
    bool CopyListing(ReadableListing&) override { return true; }
    void ShowMessage(std::u16string_view, std::u16string_view) override {}
    void Beep() override {}
    void ScheduleIdleWork(std::chrono::milliseconds) override {}
};

// The texts: the mixed text, and one that is full of mix-ups (UTF-8 read as 1252 in every line).
std::u16string KeyText(std::int64_t which) {
    if (which == 0) return MixedText(kUnits);
    std::u16string text;
    text.reserve(kUnits);
    const std::u16string line =
        u"Nicol\u00C3\u00A1s drinks caf\u00C3\u00A9 na\u00C3\u00AFvely \u00C3\u00BCber alles\r\n";
    while (text.size() + line.size() <= kUnits) text += line;
    text.append(kUnits - text.size(), u'x');
    return text;
}

struct Window {
    Window() : page(*FindTableCodePage(1252)), list1(page), controller(text1, list1, window, page) {
        controller.SetFindings(&findings);
    }
    void CatchUp() {
        while (controller.DoIdleWork()) {
        }
    }
    const CodePage& page;
    BenchText text1;
    BenchList list1;
    BenchFindings findings;
    BenchWindow window;
    Form1Controller controller;
};

// Between two keys the processor's caches fill with other work (the idle work, painting): a key
// is timed after a sweep through more memory than the caches hold, whether the window is open or not.
void FlushCaches() {
    static std::vector<std::uint64_t> sweep(64 * 1024 * 1024 / sizeof(std::uint64_t));
    for (std::size_t i = 0; i < sweep.size(); i += 8) sweep[i] += i;
    benchmark::DoNotOptimize(sweep.data());
}

// One key at the end or in the middle of 1,000,000 units, typed and then deleted again by turns:
// Text1_Change, which is all a key costs the controller. `cold`: the idle work catches up
// between keys (not timed), as it does while the user types, and the caches are swept (not
// timed) whether the window is open or not; else the keys come in a burst, with no idle work
// between them.
void BM_Form1Key(benchmark::State& state) {
    const bool open = state.range(1) == 1;
    const bool middle = state.range(2) != 0;
    const bool cold = state.range(3) != 0;
    Window form;
    form.text1.text = KeyText(state.range(0));
    form.controller.Text1_Change();
    if (open || state.range(1) == 2) form.controller.OpenFindings(false);
    form.CatchUp();
    if (state.range(1) == 2) form.findings.open = false;
    const std::size_t at = middle ? kUnits / 2 : kUnits;
    // The text with the key and without it, made beforehand: the text box's own copy is not timed.
    std::u16string other = form.text1.text;
    other.insert(at, 1, u'\u00E9');
    for (auto _ : state) {
        std::swap(form.text1.text, other);
        const bool typed = form.text1.text.size() > other.size();
        form.text1.unchanged = at;
        ++form.text1.revision;
        form.text1.selection = {at + (typed ? 1 : 0), at + (typed ? 1 : 0)};
        form.controller.Text1_Change();
        if (cold) {
            state.PauseTiming();
            form.CatchUp();  // nothing to do with the window closed
            FlushCaches();
            state.ResumeTiming();
        }
    }
    if (open && form.findings.rows == 0 && state.range(0) != 0) state.SkipWithError("no mix-up found");
}

// The idle work after one key, until the Findings window is up to date again: the findings and
// mix-ups the key may have touched found again, and the summary.
void BM_Form1CatchUpAfterKey(benchmark::State& state) {
    const bool middle = state.range(1) != 0;
    Window form;
    form.text1.text = KeyText(state.range(0));
    form.controller.Text1_Change();
    form.controller.OpenFindings(false);
    form.CatchUp();
    const std::size_t at = middle ? kUnits / 2 : kUnits;
    bool typed = false;
    std::size_t slices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (typed) {
            form.text1.text.erase(at, 1);
        } else {
            form.text1.text.insert(at, 1, u'\u00E9');
        }
        typed = !typed;
        form.text1.unchanged = at;
        ++form.text1.revision;
        form.controller.Text1_Change();
        state.ResumeTiming();
        slices = 0;
        while (form.controller.DoIdleWork()) ++slices;
    }
    state.counters["slices"] = static_cast<double>(slices + 1);
}

// One idle slice of a text scanned from its start: what the longest pause between two events
// costs while the Findings window counts.
void BM_Form1IdleSlice(benchmark::State& state) {
    Window form;
    form.text1.text = KeyText(state.range(0));
    form.controller.Text1_Change();
    form.controller.OpenFindings(false);
    for (auto _ : state) {
        state.PauseTiming();
        form.text1.unchanged = 0;
        ++form.text1.revision;
        form.controller.Text1_Change();
        state.ResumeTiming();
        benchmark::DoNotOptimize(form.controller.DoIdleWork());
    }
    state.counters["mix_up_units"] = static_cast<double>(Form1Controller::kIdleMixUpUnits);
}

// text: 0 mixed, 1 full of mix-ups; findings_open: 0 never opened, 1 open, 2 opened, counted
// and closed again (the same heap as when open, the key of a closed window). Every key is followed by its
// catch-up and the sweep, which are not timed but take their time: the runs have a fixed number of keys.
BENCHMARK(BM_Form1Key)
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}, {0}})
    ->ArgNames({"text", "findings_open", "middle", "cold"})
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Form1Key)
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}, {1}})
    ->ArgNames({"text", "findings_open", "middle", "cold"})
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Form1CatchUpAfterKey)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"text", "middle"})
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Form1IdleSlice)->Arg(0)->Arg(1)->ArgName("text")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glyphery::bench

BENCHMARK_MAIN();
