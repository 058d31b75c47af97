// The mix-up finder measured on real sentences: the translations of the installed packages
// (tools/make_mixup_corpus.py writes them), mixed up through every pair of a written-in and a
// read-as page, once and twice and losing bytes, then repaired; and every sentence as it is,
// which must come back unchanged. Writes the figures per pair as text and as Markdown.
//
// Usage: mix_up_evaluation SENTENCES [--per-language N] [--clean N] [--threads N]
//                          [--markdown FILE] [--check] [--examples N]
// --per-language: how many sentences of each language (with two letters above ASCII at least)
// are mixed up (200); --clean: how many sentences are checked as they are (0, the default, for
// all); --check: end with 1 when a target is missed (see kTargets below).
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "findings/mix_up.h"
#include "findings/mix_up_pages.h"
#include "listing/table_code_page_data.h"
#include "listing/utf8_code_page.h"
#include "tests/support/mix_up_making.h"
#include "unicode/character_properties.h"
#include "unicode/utf16.h"

namespace glyphery::findings {
namespace {

using testing::BestRepair;
using testing::MixUpLosing;
using testing::Reading;

// One usable line of the corpus: the part before its first tab and the text after its second,
// converted to UTF-16. Sample and CheckClean hand out pointers to these, so the vector that holds
// them must stay unchanged while they are in use.
struct Sentence {
    std::string language;
    std::u16string text;
};

// The defaults hold for options that are not given. A clean of 0 means every sentence, and
// examples is a limit per way of mixing up, not for the whole run.
struct Options {
    std::string sentences;
    std::size_t perLanguage = 200;
    std::size_t clean = 0;
    unsigned threads = 8;
    std::string markdown;
    bool check = false;
    std::size_t examples = 3;
};

// The targets: single mix-ups repaired exactly (UTF-8 or CESU-8 read as a single-byte page: the
// mix-ups whose bytes' form tells), double ones (UTF-8 read as a single-byte page twice, or then as
// 1252), and correct sentences changed.
constexpr double kSingleTarget = 0.99;
constexpr double kDoubleTarget = 0.95;
constexpr double kFalseAlarmLimit = 1.0 / 10000;

// Turns UTF-16 into UTF-8 for the report and the console, one code point at a time.
std::string Utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A surrogate pair has to become one code point before it is encoded: D83D DE00 is joined
        // to U+1F600, and the extra step of i keeps the second half from being written again. A
        // unit that starts no pair is passed on as it is.
        if (unicode::IsPairAt(text, i)) {
            c = unicode::JoinSurrogates(text[i], text[i + 1]);
            ++i;
        }
        AppendUtf8(out, c);
    }
    return out;
}

// Gives the same number for the same text in every run, which std::hash does not promise, so the
// sentences picked by it stay the same from run to run. The multiplication wraps modulo 2 to the
// 64th, which is well defined for an unsigned type.
std::uint64_t Hash(std::u16string_view text) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const char16_t unit : text) {
        hash = (hash ^ unit) * 1099511628211ull;
    }
    return hash;
}

// Classes each UTF-16 unit by itself, without joining surrogate pairs. Digits, punctuation and
// combining marks do not count: "café" gives 1 and "déjà" gives 2, so of these two just the second
// would pass the limit in Sample.
int LettersAboveAscii(std::u16string_view text) {
    int count = 0;
    for (const char16_t unit : text) {
        if (unit < 0x80) continue;
        switch (unicode::GeneralCategoryOf(unit)) {
            case unicode::GeneralCategory::Lu:
            case unicode::GeneralCategory::Ll:
            case unicode::GeneralCategory::Lt:
            case unicode::GeneralCategory::Lm:
            case unicode::GeneralCategory::Lo:
                ++count;
                break;
            default:
                break;
        }
    }
    return count;
}

// Expects lines of three fields parted by tabs, of which the middle one is ignored. Lines that do
// not fit are skipped without a word; a file that cannot be opened ends the program with 2, the
// code for wrong use, so that it differs from a missed target.
std::vector<Sentence> ReadSentences(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "mix_up_evaluation: cannot read " << path << "\n";
        std::exit(2);
    }
    std::vector<Sentence> sentences;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t first = line.find('\t');
        // With no first tab, npos is carried over instead of searching from npos + 1, which would
        // wrap to 0. The single test below then covers both a line without tabs and one with a
        // single tab.
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos) continue;
        // The text is all that follows the second tab, further tabs included.
        std::optional<std::u16string> text = Utf8ToUtf16(std::string_view(line).substr(second + 1));
        if (!text) continue;
        sentences.push_back(Sentence{line.substr(0, first), std::move(*text)});
    }
    return sentences;
}

// Per language, the first sentences by hash that have two letters above ASCII at least and that
// the finder leaves as they are (a few translations hold mix-ups of their own).
std::vector<const Sentence*> Sample(const std::vector<Sentence>& sentences, std::size_t perLanguage) {
    // An ordered map, so the sample runs through the languages in a fixed order. The pointers lead
    // into the caller's vector.
    std::map<std::string, std::vector<std::pair<std::uint64_t, const Sentence*>>> byLanguage;
    for (const Sentence& sentence : sentences) {
        if (LettersAboveAscii(sentence.text) >= 2) {
            byLanguage[sentence.language].emplace_back(Hash(sentence.text), &sentence);
        }
    }
    std::vector<const Sentence*> sample;
    for (auto& [language, list] : byLanguage) {
        // Sorts by hash first and by address second. As all the addresses lie in one vector,
        // sentences with equal hashes keep the order of the file.
        std::sort(list.begin(), list.end());
        std::size_t taken = 0;
        // The finder is run on one candidate after another and just until enough are taken, which
        // spares most of the work for a large language. A language with too few fitting sentences
        // gives what it has.
        for (std::size_t i = 0; i < list.size() && taken < perLanguage; ++i) {
            if (!FindMixUps(list[i].second->text).empty()) continue;
            sample.push_back(list[i].second);
            ++taken;
        }
    }
    return sample;
}

// The figures of one way of mixing up.
struct Tally {
    // For each sentence counted in tested, exactly one of exact, missed and wrong goes up, so
    // these three add up to it. Sentences in identity and lossy are kept out of tested, chainRight
    // is never above exact, and lossyBest is never above lossy.
    std::size_t tested = 0;             // mixed-up sentences, lossless ones
    std::size_t exact = 0;              // ... repaired exactly
    std::size_t chainRight = 0;         // ... and named with a chain that gives the mixed-up text again
    std::size_t missed = 0;             // ... left as they were
    std::size_t wrong = 0;              // ... changed into something else
    std::size_t identity = 0;           // sentences the mix-up leaves as they are: no mix-up at all
    std::size_t lossy = 0;              // mixed-up sentences that lost bytes on the way
    std::size_t lossyBest = 0;          // ... repaired as far as their bytes allow
    std::vector<std::string> examples;  // missed or wrong ones

    // Sums the figures of several ways into a family. The examples stay behind, as they are
    // printed under the name of their own way.
    void Add(const Tally& other) {
        tested += other.tested;
        exact += other.exact;
        chainRight += other.chainRight;
        missed += other.missed;
        wrong += other.wrong;
        identity += other.identity;
        lossy += other.lossy;
        lossyBest += other.lossyBest;
    }
};

// One experiment: a chain of mix-up steps and the figures it gathers. RunAll gives each Way to a
// single thread, which is why its tally can be written without a lock.
struct Way {
    std::string name;  // "UTF-8 read as 1252", "UTF-8 read as 1251, then as 1252"
    MixUpChain chain;
    char16_t standIn;  // for lossy single-byte readings; 0 for Windows' own
    Tally tally;
};

// Whether a chain's text is the one this chain names or one that gives the same mixed-up text.
bool ChainGives(const MixUpChain& chain, std::u16string_view original, std::u16string_view mixed) {
    std::u16string text(original);
    for (const MixUpStep& step : chain.Steps()) {
        const std::optional<std::u16string> next = MixUpText(text, step.writtenIn, step.readAs);
        // A step that gives no text means this chain cannot have produced the mixed-up text from
        // the original.
        if (!next) return false;
        text = *next;
    }
    return text == mixed;
}

// Runs every sentence of the sample through the way's chain, lets the finder repair the outcome
// and files it under one heading of the tally. The tests are made in a fixed order: not writable,
// unchanged, lossy, then exact, missed or wrong. Each takes its sentences out before the next, so
// moving one changes what the later figures mean.
void Evaluate(Way& way, const std::vector<const Sentence*>& sample, std::size_t examples) {
    for (const Sentence* sentence : sample) {
        // Mix up step by step, keeping track of lost bytes (only the last step may lose them
        // for the result to be judged as lossy; an earlier loss is counted as lossy too).
        std::u16string text = sentence->text;
        // Set when a step before the last one loses bytes. Losses of the last step are kept apart
        // in lostBytes, because BestRepair needs to know where they happened.
        bool lost = false;
        bool writable = true;
        std::vector<bool> lostBytes;
        for (int k = 0; k < way.chain.count; ++k) {
            const MixUpStep& step = way.chain.steps[static_cast<std::size_t>(k)];
            const char16_t standIn = k + 1 == way.chain.count ? way.standIn : char16_t{0};
            std::optional<Reading> reading = MixUpLosing(text, step.writtenIn, step.readAs, standIn);
            // Without a reading the sentence cannot go through this chain, and it is then left out
            // of all the figures rather than counted as a failure of the finder.
            if (!reading) {
                writable = false;
                break;
            }
            const bool lostNow = std::find(reading->lostBytes.begin(), reading->lostBytes.end(), true) !=
                                 reading->lostBytes.end();
            if (lostNow && k + 1 < way.chain.count) lost = true;  // lost in an earlier step
            if (k + 1 == way.chain.count) lostBytes = reading->lostBytes;
            text = std::move(reading->text);
        }
        if (!writable) continue;
        Tally& tally = way.tally;
        // Compared after the whole chain and before any look at losses. For instance, é is byte E9
        // in both 1252 and 1250, so a sentence with no other letters above ASCII comes through
        // that pair unchanged, and there is nothing to repair.
        if (text == sentence->text) {
            ++tally.identity;
            continue;
        }
        const bool lostLast = std::find(lostBytes.begin(), lostBytes.end(), true) != lostBytes.end();
        // The findings are kept, not just the repaired text, since their chains are judged and
        // printed below.
        const std::vector<MixUp> found = FindMixUps(text);
        const std::u16string repaired = RepairMixUps(text, found);
        if (lost || lostLast) {
            // An expected repair is worked out when the loss happened in the last step. After a
            // loss in an earlier step of an ordinary chain the sentence is merely counted as
            // lossy.
            if (way.standIn != 0 || !lost) {
                // What can come back: the text before the last step, with the characters that
                // lost bytes as U+FFFD. For a chain, the earlier steps are undone exactly.
                ++tally.lossy;
                // Replays all steps but the last to get the text whose bytes were then misread.
                // For a chain of one step the loop does not run, and this is the sentence itself.
                std::u16string before = sentence->text;
                for (int k = 0; k + 1 < way.chain.count; ++k) {
                    const MixUpStep& step = way.chain.steps[static_cast<std::size_t>(k)];
                    before = *MixUpText(before, step.writtenIn, step.readAs);
                }
                const MixUpStep& last = way.chain.steps[static_cast<std::size_t>(way.chain.count - 1)];
                std::u16string best = BestRepair(before, last.writtenIn, lostBytes);
                if (way.chain.count > 1) best = best;  // the earlier steps cannot be undone over lost units
                // Only chains of one step can score here, so lossyBest stays 0 for double ones;
                // their tables have no column for it.
                if (way.chain.count == 1 && repaired == best) ++tally.lossyBest;
            } else {
                ++tally.lossy;
            }
            continue;
        }
        // From here on the text differs from the sentence and no byte was lost, so an exact repair
        // can be asked for.
        ++tally.tested;
        if (repaired == sentence->text) {
            ++tally.exact;
            // The chain counts as right when there is a finding, every finding has as many steps
            // as the way, and the first one's chain leads from the sentence to the mixed-up text.
            // Another chain with the same effect is accepted. The test for an empty list also
            // guards found[0].
            bool chainRight = !found.empty();
            for (const MixUp& mixUp : found) chainRight = chainRight && mixUp.chain.count == way.chain.count;
            if (chainRight && ChainGives(found[0].chain, sentence->text, text)) ++tally.chainRight;
        } else if (repaired == text) {
            ++tally.missed;
            if (tally.examples.size() < examples) {
                tally.examples.push_back("missed [" + sentence->language + "] " + Utf8(text) + "  (" +
                                         Utf8(sentence->text) + ")");
            }
        } else {
            // A repair that stops halfway lands here as well: a double mix-up with just one step
            // undone is neither the sentence nor the mixed-up text, so it is wrong, not missed.
            ++tally.wrong;
            if (tally.examples.size() < examples) {
                std::string chains;
                for (const MixUp& mixUp : found) chains += " {" + Utf8(MixUpChainText(mixUp.chain)) + "}";
                tally.examples.push_back("wrong [" + sentence->language + "] " + Utf8(text) + " -> " +
                                         Utf8(repaired) + chains + "  (" + Utf8(sentence->text) + ")");
            }
        }
    }
}

// A share of nothing gives a dash, not 0, so an untested pair does not look like a failed one. The
// bare "100" is kept for a full score: 9,996 of 10,000 is 99.96, which one decimal would round to
// 100.0, so two are printed from 99.95 up. 9,994 of 10,000 gives 99.9.
std::string Percent(std::size_t part, std::size_t whole) {
    if (whole == 0) return "–";
    char text[32];
    const double value = 100.0 * static_cast<double>(part) / static_cast<double>(whole);
    if (part == whole) {
        std::snprintf(text, sizeof text, "100");
    } else {
        std::snprintf(text, sizeof text, value >= 99.95 ? "%.2f" : "%.1f", value);
    }
    return text;
}

std::string PairName(MixUpPage writtenIn, MixUpPage readAs) {
    return std::string(MixUpPageName(writtenIn)) + " read as " + std::string(MixUpPageName(readAs));
}

// Fills the steps in order, with count as the next free place. The list must fit into the chain's
// steps array; the calls below pass one or two steps.
MixUpChain Chain(std::initializer_list<MixUpStep> steps) {
    MixUpChain chain;
    for (const MixUpStep& step : steps) chain.steps[static_cast<std::size_t>(chain.count++)] = step;
    return chain;
}

// Shares the ways out among threads and returns when all are done. The vector must not grow or
// shrink meanwhile, and FindMixUps is called from several threads at once, so it has to allow
// that.
void RunAll(std::vector<Way>& ways, const std::vector<const Sentence*>& sample, const Options& options) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    // With --threads 0 one thread is still started; otherwise no way would be evaluated and all
    // tallies would stay at zero.
    for (unsigned t = 0; t < std::max(1u, options.threads); ++t) {
        threads.emplace_back([&] {
            // The atomic counter hands every index to one thread only. Taking ways one by one
            // keeps threads busy even if some pairs take much longer than others.
            for (std::size_t i = next++; i < ways.size(); i = next++)
                Evaluate(ways[i], sample, options.examples);
        });
    }
    // The threads use next, ways and sample by reference, so they must end before this function
    // does.
    for (std::thread& thread : threads) thread.join();
}

struct CleanResult {
    std::size_t checked = 0;
    std::size_t changed = 0;
    std::map<std::string, std::size_t> checkedByLanguage;
    std::map<std::string, std::size_t> changedByLanguage;
    std::vector<std::string> examples;
};

// Runs the finder over sentences that were not mixed up, where whatever it finds is a false alarm.
// Unlike Sample it does not leave out those the finder objects to, nor those with few letters
// above ASCII.
CleanResult CheckClean(const std::vector<Sentence>& sentences, const Options& options) {
    std::vector<const Sentence*> chosen;
    // Taking this branch for a number as large as the list also keeps the position given to
    // nth_element below the end.
    if (options.clean == 0 || options.clean >= sentences.size()) {
        for (const Sentence& sentence : sentences) chosen.push_back(&sentence);
    } else {
        // The hash is changed by a factor and an offset, with wrapping, so that the order differs
        // from the one Sample picks by.
        std::vector<std::pair<std::uint64_t, const Sentence*>> byHash;
        for (const Sentence& sentence : sentences)
            byHash.emplace_back(Hash(sentence.text) * 31 + 7, &sentence);
        // Brings the wanted number of smallest hashes to the front without sorting the rest. Their
        // order among themselves is left open, which does no harm to the counts.
        std::nth_element(byHash.begin(), byHash.begin() + static_cast<std::ptrdiff_t>(options.clean),
                         byHash.end());
        for (std::size_t i = 0; i < options.clean; ++i) chosen.push_back(byHash[i].second);
    }
    CleanResult result;
    std::mutex mutex;
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(1u, options.threads); ++t) {
        threads.emplace_back([&] {
            // Each thread counts for itself and takes the lock once at its end, so the threads do
            // not wait for each other at every sentence.
            CleanResult local;
            // Sentences are taken in blocks of 1,024, as fetch_add returns the value before the
            // addition. With 2,500 sentences the blocks start at 0, 1,024 and 2,048, and the last
            // one is cut off at 2,500 by the min below.
            for (std::size_t i = next.fetch_add(1024); i < chosen.size(); i = next.fetch_add(1024)) {
                for (std::size_t k = i; k < std::min(chosen.size(), i + 1024); ++k) {
                    const Sentence& sentence = *chosen[k];
                    ++local.checked;
                    ++local.checkedByLanguage[sentence.language];
                    const std::vector<MixUp> found = FindMixUps(sentence.text);
                    // One finding is enough to count the sentence as changed.
                    if (found.empty()) continue;
                    ++local.changed;
                    ++local.changedByLanguage[sentence.language];
                    // The limit holds for each thread, so the merged list can be longer than 200;
                    // the report prints the first 100 of it.
                    if (local.examples.size() < 200) {
                        std::string chains;
                        for (const MixUp& mixUp : found)
                            chains += " {" + Utf8(MixUpChainText(mixUp.chain)) + "}";
                        local.examples.push_back("[" + sentence.language + "] " + Utf8(sentence.text) +
                                                 " -> " + Utf8(RepairMixUps(sentence.text, found)) + chains);
                    }
                }
            }
            const std::lock_guard<std::mutex> lock(mutex);
            result.checked += local.checked;
            result.changed += local.changed;
            for (const auto& [language, count] : local.checkedByLanguage)
                result.checkedByLanguage[language] += count;
            for (const auto& [language, count] : local.changedByLanguage)
                result.changedByLanguage[language] += count;
            result.examples.insert(result.examples.end(), local.examples.begin(), local.examples.end());
        });
    }
    for (std::thread& thread : threads) thread.join();
    // The threads add their examples in the order they finish, so the merged list is sorted to
    // keep that order out of the report.
    std::sort(result.examples.begin(), result.examples.end());
    return result;
}

// Wrong use ends the program here with 2, so main gets options that name a sentences file.
Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Fetches the argument after the option and moves i, held by reference, on to it, so that
        // the loop does not read the value as an option. It may be called just once per option.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "mix_up_evaluation: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--per-language") {
            options.perLanguage = std::stoul(value());
        } else if (arg == "--clean") {
            options.clean = std::stoul(value());
        } else if (arg == "--threads") {
            options.threads = static_cast<unsigned>(std::stoul(value()));
        } else if (arg == "--markdown") {
            options.markdown = value();
        } else if (arg == "--examples") {
            options.examples = std::stoul(value());
        } else if (arg == "--check") {
            options.check = true;
        } else if (options.sentences.empty() && arg[0] != '-') {
            options.sentences = arg;
        } else {
            std::cerr << "usage: mix_up_evaluation SENTENCES [--per-language N] [--clean N] [--threads N] "
                         "[--markdown FILE] [--check] [--examples N]\n";
            std::exit(2);
        }
    }
    if (options.sentences.empty()) {
        std::cerr << "mix_up_evaluation: no sentences file given\n";
        std::exit(2);
    }
    return options;
}

}  // namespace
}  // namespace glyphery::findings

// The ways are built first, then run, and only then added up into families, judged against the
// targets and printed. It returns 0, or 1 for a missed target with --check.
int main(int argc, char** argv) {
    using namespace glyphery::findings;
    const Options options = ParseOptions(argc, argv);
    const std::vector<Sentence> sentences = ReadSentences(options.sentences);
    // The sample points into sentences, which stays unchanged until main ends.
    const std::vector<const Sentence*> sample = Sample(sentences, options.perLanguage);
    std::map<std::string, int> languages;
    for (const Sentence* sentence : sample) ++languages[sentence->language];
    std::cout << sentences.size() << " sentences; " << sample.size() << " of " << languages.size()
              << " languages mixed up\n";

    // Single mix-ups: every pair.
    std::vector<Way> singles;
    // A page read as itself mixes nothing up, so those pairs are skipped and the list has gaps
    // compared with the full grid of pages.
    for (const MixUpPage writtenIn : WrittenInPages()) {
        for (const MixUpPage readAs : ReadAsPages()) {
            if (writtenIn == readAs) continue;
            singles.push_back(Way{PairName(writtenIn, readAs), Chain({{writtenIn, readAs}}), 0, {}});
        }
    }
    // Double ones: every pair twice, and UTF-8 read as any page, then as 1252.
    std::vector<Way> doubles;
    for (const MixUpPage writtenIn : WrittenInPages()) {
        for (const MixUpPage readAs : ReadAsPages()) {
            if (writtenIn == readAs) continue;
            // The same misreading twice over. With UTF-8 read as 1252, é is C3 A9 and becomes
            // "Ã©"; written again as C3 83 C2 A9 it becomes "ÃƒÂ©".
            const MixUpChain chain = Chain({{writtenIn, readAs}, {writtenIn, readAs}});
            doubles.push_back(Way{glyphery::findings::Utf8(MixUpChainText(chain)), chain, 0, {}});
        }
    }
    for (const MixUpPage readAs : ReadAsPages()) {
        // For 1252 this chain would be the same step twice, which is the form the loop above
        // builds; a second copy would count twice in its family.
        if (readAs == MixUpPage::Cp1252) continue;
        const MixUpChain chain = Chain({{MixUpPage::Utf8, readAs}, {MixUpPage::Utf8, MixUpPage::Cp1252}});
        doubles.push_back(Way{glyphery::findings::Utf8(MixUpChainText(chain)), chain, 0, {}});
    }
    // Lossy ones: UTF-8 read as a Windows page by a reader that does not know its undefined bytes.
    std::vector<Way> lossy;
    for (const MixUpPage readAs :
         {MixUpPage::Cp1252, MixUpPage::Cp1250, MixUpPage::Cp1251, MixUpPage::Cp1253, MixUpPage::Cp1257}) {
        // Each page is tried with both signs that readers put for a byte they cannot decode. Á is
        // C3 81 in UTF-8, and 81 is undefined in 1252, so it comes out as Ã followed by U+FFFD or
        // by a question mark.
        for (const char16_t standIn : {u'\uFFFD', u'?'}) {
            const MixUpChain chain = Chain({{MixUpPage::Utf8, readAs}});
            lossy.push_back(Way{PairName(MixUpPage::Utf8, readAs) +
                                    (standIn == u'?' ? ", losing bytes as ?" : ", losing bytes as U+FFFD"),
                                chain,
                                standIn,
                                {}});
        }
    }
    // These calls fill the tallies, so they have to come before the family sums below, which copy
    // the figures as they stand.
    RunAll(singles, sample, options);
    RunAll(doubles, sample, options);
    RunAll(lossy, sample, options);
    const CleanResult clean = CheckClean(sentences, options);

    // The families of pairs the figures are given for, and the targets.
    const auto doubleByte = [](MixUpPage page) {
        // A page without a table counts as not double-byte.
        const glyphery::code_page_tables::CodePageTableData* table = MixUpPageTable(page);
        return table != nullptr && table->doubleByte;
    };
    const auto isUtf8 = [](MixUpPage page) { return page == MixUpPage::Utf8 || page == MixUpPage::Cesu8; };
    struct Family {
        const char* name;
        Tally tally;
    };
    // The places in this array are the numbers that the choice of family below yields, so the two
    // must be changed together.
    Family singleFamilies[] = {
        {"UTF-8 or CESU-8 read as a single-byte page", {}},
        {"UTF-8 or CESU-8 read as a double-byte page", {}},
        {"a single-byte page read as another", {}},
        {"a double-byte page read as a single-byte page", {}},
        {"a single- or double-byte page read as a double-byte page", {}},
    };
    for (const Way& way : singles) {
        const MixUpStep& step = way.chain.steps[0];
        // The order of the tests decides: UTF-8 and CESU-8 come first, then the page read as, then
        // the page written in. A double-byte page read as another double-byte page therefore goes
        // to 4, not to 3.
        const int family = isUtf8(step.writtenIn)       ? (doubleByte(step.readAs) ? 1 : 0)
                           : doubleByte(step.readAs)    ? 4
                           : doubleByte(step.writtenIn) ? 3
                                                        : 2;
        singleFamilies[family].tally.Add(way.tally);
    }
    Family doubleFamilies[] = {
        {"UTF-8 read as a single-byte page, and again as it or as 1252", {}},
        {"through a double-byte page, or a page other than UTF-8 twice", {}},
    };
    for (const Way& way : doubles) {
        // One step that is not UTF-8 read as a page other than a double-byte one is enough to move
        // the whole chain to the second family, which has no target.
        bool utf8SingleByte = true;
        for (const MixUpStep& step : way.chain.Steps()) {
            utf8SingleByte = utf8SingleByte && step.writtenIn == MixUpPage::Utf8 && !doubleByte(step.readAs);
        }
        doubleFamilies[utf8SingleByte ? 0 : 1].tally.Add(way.tally);
    }
    const Tally& singleTarget = singleFamilies[0].tally;
    const Tally& doubleTarget = doubleFamilies[0].tally;
    // Nothing tested gives a rate of 0. The two repair targets are then missed, as 0 is below 0.99
    // and 0.95, while the limit on changed sentences is met.
    const auto rate = [](std::size_t part, std::size_t whole) {
        return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
    };
    // With atMost the measured rate must not exceed the bound; without it the rate must reach the
    // bound. Equality is enough in both cases.
    struct Target {
        std::string what;
        double measured;
        double bound;
        bool atMost;
    };
    const Target targets[] = {
        {"single mix-ups repaired exactly (UTF-8 or CESU-8 read as a single-byte page)",
         rate(singleTarget.exact, singleTarget.tested), kSingleTarget, false},
        {"double mix-ups repaired exactly (UTF-8 read as a single-byte page, twice or then as 1252)",
         rate(doubleTarget.exact, doubleTarget.tested), kDoubleTarget, false},
        {"correct sentences changed", rate(clean.changed, clean.checked), kFalseAlarmLimit, true},
    };

    std::ostringstream report;
    report << "Sentences: " << sentences.size() << " from the translations of the installed packages, "
           << languages.size() << " languages; mixed up: up to " << options.perLanguage
           << " of each language with two letters above ASCII at least, " << sample.size()
           << " in all. Checked as they are: " << clean.checked << ".\n\n";
    report << "## Targets\n\n| target | measured | bound | met |\n|---|---:|---:|:---:|\n";
    bool met = true;
    for (const Target& target : targets) {
        const bool ok = target.atMost ? target.measured <= target.bound : target.measured >= target.bound;
        met = met && ok;
        char measured[32], bound[32];
        if (target.atMost) {
            // Rates are scaled for reading only; the comparison above uses them unrounded. Three
            // changed sentences among 50,000 are 0.00006, shown as 0.60 in 10,000 against a bound
            // of 1.
            std::snprintf(measured, sizeof measured, "%.2f in 10,000", target.measured * 10000);
            std::snprintf(bound, sizeof bound, "%.0f in 10,000", target.bound * 10000);
        } else {
            std::snprintf(measured, sizeof measured, "%.2f %%", target.measured * 100);
            std::snprintf(bound, sizeof bound, "%.0f %%", target.bound * 100);
        }
        report << "| " << target.what << " | " << measured << " | " << bound << " | "
               << (ok ? "yes" : "**no**") << " |\n";
    }
    report << "\n## Single mix-ups by family\n\n| pairs | sentences | repaired exactly | missed | wrong |"
              " no change (not a mix-up) | lossy | lossy, best repair "
              "|\n|---|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const Family& family : singleFamilies) {
        const Tally& t = family.tally;
        report << "| " << family.name << " | " << t.tested << " | " << Percent(t.exact, t.tested) << " % | "
               << t.missed << " | " << t.wrong << " | " << t.identity << " | " << t.lossy << " | "
               << Percent(t.lossyBest, t.lossy) << " % |\n";
    }
    report << "\n## Single mix-ups, repaired exactly, by pair\n\n"
              "Rows: the page a sentence was written in; columns: the page its bytes were read as. A cell "
              "is the share of the lossless mix-ups repaired exactly, in per cent; – where the pair mixes "
              "up no sentence of the sample (or the pages are one).\n\n| written in \\ read as |";
    for (const MixUpPage readAs : ReadAsPages()) report << " " << MixUpPageName(readAs) << " |";
    report << "\n|---|";
    // Markdown needs one alignment mark per column, so this loop has to run over the same pages as
    // the heading above it.
    for (std::size_t i = 0; i < ReadAsPages().size(); ++i) report << "---:|";
    report << "\n";
    for (const MixUpPage writtenIn : WrittenInPages()) {
        report << "| " << MixUpPageName(writtenIn) << " |";
        for (const MixUpPage readAs : ReadAsPages()) {
            // The way is looked up by its pages, since the skipped pairs rule out reckoning its
            // position. It stays null where both pages are the same; a pair that tested nothing
            // gets the same dash from Percent.
            const Way* found = nullptr;
            for (const Way& way : singles) {
                if (way.chain.steps[0].writtenIn == writtenIn && way.chain.steps[0].readAs == readAs)
                    found = &way;
            }
            report << " "
                   << (found == nullptr ? std::string("–") : Percent(found->tally.exact, found->tally.tested))
                   << " |";
        }
        report << "\n";
    }
    report << "\n## Single mix-ups, by pair\n\n";
    report << "| written in, read as | sentences | repaired exactly | chain right | missed | wrong | no "
              "change | lossy | lossy, best repair |\n|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const Way& way : singles) {
        const Tally& t = way.tally;
        report << "| " << way.name << " | " << t.tested << " | " << Percent(t.exact, t.tested) << " | "
               << Percent(t.chainRight, t.tested) << " | " << t.missed << " | " << t.wrong << " | "
               << t.identity << " | " << t.lossy << " | " << Percent(t.lossyBest, t.lossy) << " |\n";
    }
    report << "\n## Double mix-ups by family\n\n| chains | sentences | repaired exactly | missed | wrong |\n"
              "|---|---:|---:|---:|---:|\n";
    for (const Family& family : doubleFamilies) {
        const Tally& t = family.tally;
        report << "| " << family.name << " | " << t.tested << " | " << Percent(t.exact, t.tested) << " % | "
               << t.missed << " | " << t.wrong << " |\n";
    }
    report << "\n## Double mix-ups, by chain\n\n";
    report << "| chain | sentences | repaired exactly | chain right | missed | wrong | no change | lossy |\n"
              "|---|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const Way& way : doubles) {
        const Tally& t = way.tally;
        // Chains without a lossless mix-up get no row, even if they have unchanged or lossy
        // sentences.
        if (t.tested == 0) continue;
        report << "| " << way.name << " | " << t.tested << " | " << Percent(t.exact, t.tested) << " | "
               << Percent(t.chainRight, t.tested) << " | " << t.missed << " | " << t.wrong << " | "
               << t.identity << " | " << t.lossy << " |\n";
    }
    report << "\n## Lossy mix-ups\n\n| reading | sentences that lost bytes | repaired as far as possible |\n"
              "|---|---:|---:|\n";
    // Sentences that lost no byte under such a reading went into tested instead and do not show in
    // this table.
    for (const Way& way : lossy) {
        report << "| " << way.name << " | " << way.tally.lossy << " | "
               << Percent(way.tally.lossyBest, way.tally.lossy) << " % |\n";
    }
    report << "\n## Correct sentences changed\n\n"
           << clean.changed << " of " << clean.checked << " (" << Percent(clean.changed, clean.checked)
           << " %):\n\n";
    for (std::size_t i = 0; i < clean.examples.size() && i < 100; ++i)
        report << "- " << clean.examples[i] << "\n";

    // The targets once more as plain lines, for the console alone.
    std::ostringstream summary;
    for (const Target& target : targets) {
        summary << target.what << ": " << target.measured * (target.atMost ? 10000 : 100)
                << (target.atMost ? " in 10,000" : " %") << "\n";
    }
    std::cout << report.str() << "\n" << summary.str();
    std::cout << "\n## Examples\n";
    // The examples of missed and wrong repairs go to the console and not into the Markdown file.
    for (const std::vector<Way>* group : {&singles, &doubles, &lossy}) {
        for (const Way& way : *group) {
            for (const std::string& example : way.tally.examples)
                std::cout << way.name << ": " << example << "\n";
        }
    }
    // Written before the targets are checked, so a run that ends with 1 still leaves its figures
    // behind.
    if (!options.markdown.empty()) {
        std::ofstream out(options.markdown, std::ios::binary);
        out << "# The mix-up finder on the corpus\n\n" << report.str();
    }
    // Without --check a missed target shows in the table but does not change the exit code.
    if (options.check && !met) {
        std::cerr << "mix_up_evaluation: a target is missed (see the Targets table)\n";
        return 1;
    }
    return 0;
}
