// The mix-up finder's speed in MB/s of the text's UTF-8 form, on clean text of every shape and on
// text full of mix-ups, beside two baselines on the same text: a copy of its UTF-16 units and a
// UTF-8 decode of it. Real translated text comes from the corpus of the installed packages'
// translations (tools/make_mixup_corpus.py), named by GLYPHERY_MIXUP_SENTENCES; without it those
// texts are left out.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_text.h"
#include "findings/mix_up.h"
#include "findings/mix_up_pages.h"
#include "listing/utf8_code_page.h"
#include "unicode/utf16.h"

namespace glyphery::bench {
namespace {

using findings::MixUpPage;

constexpr std::size_t kUnits = 1'000'000;

std::string Utf8Of(std::u16string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (unicode::IsPairAt(text, i)) {
            c = unicode::JoinSurrogates(text[i], text[i + 1]);
            ++i;
        }
        AppendUtf8(bytes, c);
    }
    return bytes;
}

struct Sentence {
    std::string language;
    std::u16string text;
};

// The corpus's sentences, or none when GLYPHERY_MIXUP_SENTENCES names no file.
const std::vector<Sentence>& Sentences() {
    static const std::vector<Sentence> kSentences = [] {
        std::vector<Sentence> read;
        const char* path = std::getenv("GLYPHERY_MIXUP_SENTENCES");
        if (path == nullptr) return read;
        std::ifstream in(path, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t first = line.find('\t');
            const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
            if (second == std::string::npos) continue;
            if (auto text = Utf8ToUtf16(std::string_view(line).substr(second + 1))) {
                read.push_back(Sentence{line.substr(0, first), std::move(*text)});
            }
        }
        return read;
    }();
    return kSentences;
}

bool IsCjk(const std::string& language) {
    return language.rfind("zh", 0) == 0 || language.rfind("ja", 0) == 0 || language.rfind("ko", 0) == 0;
}

bool IsCyrillic(const std::string& language) {
    for (const char* code : {"ru", "uk", "be", "bg", "sr", "mk", "kk", "ky", "mn", "tg", "tt"}) {
        if (language == code) return true;
    }
    return false;
}

// The sentences that pass `keep`, each mixed up by `mix` (or left out where it cannot be),
// one a line, until the text holds kUnits units. Empty when the corpus is not there.
std::u16string Translated(const std::function<bool(const Sentence&)>& keep,
                          const std::function<std::optional<std::u16string>(const std::u16string&)>& mix) {
    std::u16string text;
    const std::vector<Sentence>& sentences = Sentences();
    for (std::size_t round = 0; round < 64 && text.size() < kUnits; ++round) {
        std::size_t added = 0;
        // A fixed stride through the file mixes the languages and catalogues.
        for (std::size_t i = round; i < sentences.size() && text.size() < kUnits; i += 61) {
            if (!keep(sentences[i])) continue;
            const std::optional<std::u16string> mixed = mix(sentences[i].text);
            if (!mixed) continue;
            text.append(*mixed);
            text.push_back(u'\n');
            ++added;
        }
        if (added == 0) break;
    }
    if (text.size() > kUnits) text.resize(kUnits);
    return text;
}

std::optional<std::u16string> AsItIs(const std::u16string& text) { return text; }

std::function<std::optional<std::u16string>(const std::u16string&)> Mixing(
    std::initializer_list<findings::MixUpStep> steps) {
    std::vector<findings::MixUpStep> chain(steps);
    return [chain](const std::u16string& text) -> std::optional<std::u16string> {
        std::u16string mixed = text;
        for (const findings::MixUpStep& step : chain) {
            std::optional<std::u16string> next = findings::MixUpText(mixed, step.writtenIn, step.readAs);
            if (!next || *next == mixed) return std::nullopt;
            mixed = std::move(*next);
        }
        return mixed;
    };
}

bool AnySentence(const Sentence&) { return true; }

// Every text measured, by name: the ASCII shapes, the mixed text, the corpus as it is and mixed up.
const std::map<std::string, std::u16string>& Texts() {
    static const std::map<std::string, std::u16string> kTexts = [] {
        std::map<std::string, std::u16string> built;
        for (const Shape shape : kShapes) built[std::string(ShapeName(shape))] = ShapedText(shape, kUnits);
        built["mixed"] = MixedText(kUnits);
        built["translated"] = Translated(AnySentence, AsItIs);
        built["translated_cjk"] = Translated([](const Sentence& s) { return IsCjk(s.language); }, AsItIs);
        built["translated_cyrillic"] =
            Translated([](const Sentence& s) { return IsCyrillic(s.language); }, AsItIs);
        built["mixed_up_utf8_as_1252"] =
            Translated(AnySentence, Mixing({{MixUpPage::Utf8, MixUpPage::Cp1252}}));
        built["mixed_up_utf8_as_1251"] =
            Translated(AnySentence, Mixing({{MixUpPage::Utf8, MixUpPage::Cp1251}}));
        built["mixed_up_utf8_as_936"] =
            Translated(AnySentence, Mixing({{MixUpPage::Utf8, MixUpPage::Cp936}}));
        built["mixed_up_1251_as_1252"] = Translated([](const Sentence& s) { return IsCyrillic(s.language); },
                                                    Mixing({{MixUpPage::Cp1251, MixUpPage::Cp1252}}));
        built["mixed_up_utf8_as_1252_twice"] =
            Translated(AnySentence,
                       Mixing({{MixUpPage::Utf8, MixUpPage::Cp1252}, {MixUpPage::Utf8, MixUpPage::Cp1252}}));
        return built;
    }();
    return kTexts;
}

const std::u16string* TextOrSkip(benchmark::State& state, const std::string& name) {
    const std::u16string& text = Texts().at(name);
    if (text.empty()) {
        state.SkipWithError("no corpus: set GLYPHERY_MIXUP_SENTENCES (scripts/bench.sh makes it)");
        return nullptr;
    }
    return &text;
}

void SetBytes(benchmark::State& state, const std::u16string& text) {
    const std::size_t bytes = Utf8Of(text).size();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["utf8_bytes"] = static_cast<double>(bytes);
    state.counters["units"] = static_cast<double>(text.size());
}

// The finder over the whole text.
void BM_MixUpFind(benchmark::State& state, const std::string& name) {
    const std::u16string* text = TextOrSkip(state, name);
    if (text == nullptr) return;
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<findings::MixUp> mixUps = findings::FindMixUps(*text);
        found = mixUps.size();
        benchmark::DoNotOptimize(mixUps.data());
    }
    state.counters["mix_ups"] = static_cast<double>(found);
    SetBytes(state, *text);
}

// Baseline: a copy of the text's units into a buffer that already exists.
void BM_MixUpCopy(benchmark::State& state, const std::string& name) {
    const std::u16string* text = TextOrSkip(state, name);
    if (text == nullptr) return;
    std::u16string copy(text->size(), u'\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), text->data(), text->size() * sizeof(char16_t));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, *text);
}

// Baseline: the text's UTF-8 form decoded to UTF-16, what reading it from a file costs.
void BM_MixUpDecode(benchmark::State& state, const std::string& name) {
    const std::u16string* text = TextOrSkip(state, name);
    if (text == nullptr) return;
    const std::string bytes = Utf8Of(*text);
    for (auto _ : state) {
        std::optional<std::u16string> decoded = Utf8ToUtf16(bytes);
        benchmark::DoNotOptimize(decoded->data());
    }
    SetBytes(state, *text);
}

const bool kRegistered = [] {
    for (const char* name :
         {"lines", "long_word", "hex", "base64", "minified", "mixed", "translated", "translated_cjk",
          "translated_cyrillic", "mixed_up_utf8_as_1252", "mixed_up_utf8_as_1251", "mixed_up_utf8_as_936",
          "mixed_up_1251_as_1252", "mixed_up_utf8_as_1252_twice"}) {
        const std::string text = name;
        benchmark::RegisterBenchmark(("BM_MixUpFind/" + text).c_str(), BM_MixUpFind, text)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_MixUpCopy/" + text).c_str(), BM_MixUpCopy, text)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_MixUpDecode/" + text).c_str(), BM_MixUpDecode, text)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace glyphery::bench

BENCHMARK_MAIN();
