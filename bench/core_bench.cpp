// The listing's own cost, without any toolkit: handing it a new text (the rebuild) and building
// every one of its lines once, beside a memcpy of the text and the literal algorithm.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_text.h"
#include "bench/literal_listing.h"
#include "listing/character_listing.h"
#include "listing/fill_character_list.h"
#include "listing/table_code_page.h"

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

}  // namespace
}  // namespace glyphery::bench

BENCHMARK_MAIN();
