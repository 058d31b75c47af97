// The listing's own cost, without any toolkit: handing it a new text (the rebuild) and building
// every one of its lines once, beside a memcpy of the text and the literal algorithm; and the
// findings the window keeps of a text: counting them, stepping to the next, following a key,
// and their memory, on every shape of text and on one where every unit is a finding.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <malloc.h>

#include "bench/bench_text.h"
#include "bench/literal_listing.h"
#include "findings/text_findings.h"
#include "listing/character_listing.h"
#include "listing/fill_character_list.h"
#include "listing/table_code_page.h"
#include "listing/utf8_code_page.h"

namespace glyphery::bench {
namespace {

const CodePage& Page(std::int64_t number) {
    const CodePage* page = FindTableCodePage(static_cast<int>(number));
    if (page == nullptr) std::abort();
    return *page;
}

// A text box that hands out its text the way the program's text boxes do.
class FixedText final : public TextSource {
public:
    explicit FixedText(std::u16string text) : text_(std::move(text)) {}
    std::u16string_view Text() const override { return text_; }

private:
    std::u16string text_;
};

// The list the program fills: the listing behind the list view, nothing else.
class ListingList final : public CharacterList {
public:
    explicit ListingList(const CodePage& page) : listing(page) {}
    void ShowCharacters(std::u16string_view text, std::size_t unchanged) override {
        listing.Update(text, unchanged);
    }
    CharacterListing listing;
};

void SetUnits(benchmark::State& state, std::size_t n) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
    state.counters["units"] = static_cast<double>(n);
}

// The floor: copying the text once into a buffer that already exists. The copy is placed half
// a page away from the text's own offset in its page: copies between addresses that are a
// multiple of 4 KiB apart stall on some processors, which would make the floor look higher.
void BM_Memcpy(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::u16string text = MixedText(n);
    std::vector<char> buffer(n * sizeof(char16_t) + 8192);
    const auto source = reinterpret_cast<std::uintptr_t>(text.data());
    const auto base = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t wanted = (source + 2048) % 4096;
    char* copy = buffer.data() + ((wanted - base % 4096 + 4096) % 4096);
    for (auto _ : state) {
        std::memcpy(copy, text.data(), n * sizeof(char16_t));
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
    }
    SetUnits(state, n);
}

// What every change of the text costs the listing: FillCharacterList into the listing. Two
// texts that differ in their first unit take turns, so every rebuild copies the whole text:
// the worst case (a change at the end, as in typing, copies only what follows the change).
void BM_Rebuild(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::u16string other = MixedText(n);
    other[0] = u'#';
    const FixedText texts[] = {FixedText(MixedText(n)), FixedText(std::move(other))};
    ListingList list1(Page(state.range(1)));
    std::size_t turn = 0;
    for (auto _ : state) {
        FillCharacterList(texts[turn], list1);
        turn ^= 1;
        benchmark::DoNotOptimize(list1.listing.RowCount());
    }
    if (list1.listing.RowCount() != n) state.SkipWithError("the listing lost units");
    SetUnits(state, n);
}

// Every line built once, as a screen reader reading the whole list or a copy of all of it does.
void BM_AllLines(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    CharacterListing listing(Page(state.range(1)));
    listing.Update(MixedText(n));
    for (auto _ : state) {
        std::size_t units = 0;
        for (std::size_t row = 0; row < listing.RowCount(); ++row) {
            units += listing.LineAt(row).size();
        }
        benchmark::DoNotOptimize(units);
    }
    SetUnits(state, n);
}

// The baseline: the literal algorithm into a list of strings, the text fetched (copied out of
// the text box) once per position.
void BM_LiteralRebuild(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const FixedText text1(MixedText(n));
    const CodePage& page = Page(state.range(1));
    std::vector<std::u16string> items;
    for (auto _ : state) {
        LiteralFill(
            page, [&] { return std::u16string(text1.Text()); }, [&] { items.clear(); },
            [&](std::u16string line) { items.push_back(std::move(line)); });
        benchmark::DoNotOptimize(items.data());
    }
    if (items.size() != n) state.SkipWithError("the literal listing lost units");
    SetUnits(state, n);
}

// The findings' texts: the shapes, the mixed text, and CJK, which code page 1252 has no code
// for: every unit a finding.
constexpr std::size_t kFindingUnits = 10'000'000;
constexpr int kCjkText = 5;
constexpr int kMixedText = 6;

std::u16string FindingText(std::int64_t which, std::size_t n) {
    if (which == kCjkText) {
        std::u16string text;
        text.reserve(n);
        while (text.size() < n)
            text.append(u"\u65E5\u672C\u8A9E\u3042\u30A2\u6F22\u5B57", 0, n - text.size());
        return text;
    }
    if (which == kMixedText) return MixedText(n);
    return ShapedText(kShapes[static_cast<std::size_t>(which)], n);
}

void FindingTexts(benchmark::internal::Benchmark* b) {
    for (int which = 0; which <= kMixedText; ++which) b->Arg(which);
    b->ArgName("text");  // 0-4 the shapes (lines, long_word, hex, base64, minified), 5 CJK, 6 mixed
    b->Unit(benchmark::kMillisecond);
}

// The baseline of the findings' figures: a memcpy of the same 10,000,000 units.
void BM_FindingsTextCopy(benchmark::State& state) {
    const std::u16string text = FindingText(state.range(0), kFindingUnits);
    std::u16string copy(text.size(), u'\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size() * sizeof(char16_t));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    SetUnits(state, text.size());
}

// Counting every finding of 10,000,000 units from scratch, in the slices the window takes.
void BM_FindingsCount(benchmark::State& state) {
    const std::u16string text = FindingText(state.range(0), kFindingUnits);
    std::size_t found = 0;
    for (auto _ : state) {
        findings::TextFindings all(Page(1252));
        all.Update(text);
        while (!all.ScanSome(1 << 20)) {
        }
        found = all.Count();
        benchmark::DoNotOptimize(found);
    }
    state.counters["findings"] = static_cast<double>(found);
    SetUnits(state, text.size());
}

// F8 from the first unit to the one finding, at the end of 10,000,000 units: in a text already
// counted, and in one not scanned yet (Next scans on as it must).
void NextToTheEnd(benchmark::State& state, bool scanned) {
    std::u16string text = FindingText(state.range(0), kFindingUnits);
    for (char16_t& unit : text) {
        if (unit == u'\r' || unit == u'\n') unit = u' ';  // one line end form, no lone CR
    }
    text.back() = u'\u202E';
    findings::TextFindings all(Utf8CodePage());  // where a letter of any shape is no finding
    all.Update(text);
    if (scanned) all.ScanSome(text.size());
    if (all.CountOf(findings::FindingCategory::Bidi) != (scanned ? 1 : 0))
        state.SkipWithError("not one finding");
    for (auto _ : state) {
        if (!scanned) {
            state.PauseTiming();
            all.Update(text, 0);
            state.ResumeTiming();
        }
        const std::optional<findings::ListedFinding> next = all.Next(0);
        if (!next || next->unit != text.size() - 1) state.SkipWithError("not the finding at the end");
        benchmark::DoNotOptimize(next);
    }
    SetUnits(state, text.size());
}
void BM_FindingsNextScanned(benchmark::State& state) { NextToTheEnd(state, true); }
void BM_FindingsNextUnscanned(benchmark::State& state) { NextToTheEnd(state, false); }

// A key typed at the end and in the middle of a counted text of 10,000,000 units: the update and
// the scan again of what the change touched.
void BM_FindingsKey(benchmark::State& state) {
    const std::u16string base = FindingText(state.range(0), kFindingUnits);
    const bool middle = state.range(1) != 0;
    const std::size_t at = middle ? base.size() / 2 : base.size();
    std::u16string texts[2] = {base, base};
    texts[1].insert(at, 1, u'\u200B');
    findings::TextFindings all(Page(1252));
    all.Update(texts[0]);
    all.ScanSome(texts[0].size());
    std::size_t turn = 0;
    for (auto _ : state) {
        turn ^= 1;
        all.Update(texts[turn], at);
        while (!all.ScanSome(1 << 20)) {
        }
        benchmark::DoNotOptimize(all.Count());
    }
    SetUnits(state, base.size());
}

// The memory the findings take beyond the text, per finding, as the heap sees it and as the
// findings count their own.
void BM_FindingsMemory(benchmark::State& state) {
    const std::u16string text = FindingText(state.range(0), kFindingUnits);
    double heapPerFinding = 0;
    double ownPerFinding = 0;
    double heapPerUnit = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        auto all = std::make_unique<findings::TextFindings>(Page(1252));
        all->Update(text);
        all->ScanSome(text.size());
        const std::size_t after = mallinfo2().uordblks;
        const double count = static_cast<double>(std::max<std::size_t>(all->Count(), 1));
        heapPerFinding = static_cast<double>(after - before) / count;
        heapPerUnit = static_cast<double>(after - before) / static_cast<double>(text.size());
        ownPerFinding = static_cast<double>(all->MemoryBytes()) / count;
        benchmark::DoNotOptimize(all);
    }
    state.counters["heap_bytes_per_finding"] = heapPerFinding;
    state.counters["own_bytes_per_finding"] = ownPerFinding;
    state.counters["heap_bytes_per_unit"] = heapPerUnit;
}

void Sizes(benchmark::internal::Benchmark* b, bool literal) {
    for (std::int64_t page : {1252, 932}) {
        for (std::size_t n : kSizes) {
            if (literal && n > kLiteralLimit) continue;
            b->Args({static_cast<std::int64_t>(n), page});
        }
    }
    b->ArgNames({"n", "cp"});
}

BENCHMARK(BM_Memcpy)->Apply([](auto* b) {
    for (std::size_t n : kSizes) b->Arg(static_cast<std::int64_t>(n));
    b->ArgName("n");
});
BENCHMARK(BM_Rebuild)->Apply([](auto* b) { Sizes(b, false); });
BENCHMARK(BM_AllLines)->Apply([](auto* b) { Sizes(b, false); }) -> Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiteralRebuild)->Apply([](auto* b) { Sizes(b, true); }) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindingsTextCopy)->Apply(FindingTexts);
BENCHMARK(BM_FindingsCount)->Apply(FindingTexts);
// The shapes and CJK, which have no finding of their own in UTF-8 (the mixed text has many).
void OneFindingTexts(benchmark::internal::Benchmark* b) {
    for (int which = 0; which <= kCjkText; ++which) b->Arg(which);
    b->ArgName("text");
}
BENCHMARK(BM_FindingsNextScanned)->Apply(OneFindingTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindingsNextUnscanned)->Apply(OneFindingTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindingsKey)->Apply([](auto* b) {
    for (int which = 0; which <= kMixedText; ++which) {
        for (int middle : {0, 1}) b->Args({which, middle});
    }
    b->ArgNames({"text", "middle"});
    b->Unit(benchmark::kMicrosecond);
});
BENCHMARK(BM_FindingsMemory)->Apply(FindingTexts)->Iterations(1);

}  // namespace
}  // namespace glyphery::bench

BENCHMARK_MAIN();
