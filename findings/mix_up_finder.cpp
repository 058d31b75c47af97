// Finding the mix-ups of one line: which runs of units are the bytes of another text, through
// which pages, and whether the text they were is plainly the one meant.
//
// A line is cut into words at blanks (space, tab). Under a read-as page, a run is a stretch of
// a word whose units the page gives for bytes (every ASCII unit, and the units above ASCII that
// the page has); the run's bytes are read in each page they could have been written in. A
// reading counts only where it is a well-formed text of that page in which every byte above
// 0x7F belongs to a character, with no control, unassigned or private use character, and where
// it differs from the run. It is then judged by what it does to the word: the word's cost (see
// findings/mix_up_costs.h) before less its cost after, plus the evidence of the bytes' form (a
// well-formed multi-byte sequence is unlikely by chance). One hypothesis, a written-in and a
// read-as page, is judged over the whole line: the sum over its runs must reach a threshold
// that is lower where the form of the bytes says more (UTF-8) and higher where every byte reads
// as something (single-byte pages). The best hypothesis takes its runs, then the next best the
// runs left, and so on. The repaired runs are then searched again for a step before this one
// (a text mixed up twice), up to kMaxMixUpSteps.
//
// To stay fast, a line with no unit above ASCII, or with none that a read-as page gives for a
// byte above 0x7F, ends at once; the other pages than UTF-8 are tried only where the line has
// some cost to explain, and UTF-8 only under pages where two neighbouring units can be a UTF-8
// lead byte and a continuation byte.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "findings/mix_up.h"
#include "findings/mix_up_costs.h"
#include "findings/mix_up_undo.h"
#include "findings/mix_up_unit_classes.h"
#include "listing/table_code_page_data.h"
#include "unicode/utf16.h"

namespace glyphery::findings {
namespace {

// What a hypothesis's runs must add up to, by the kind of page the text was written in.
constexpr int kThresholdUtf8 = 2;
constexpr int kThresholdDoubleByte = 6;
constexpr int kThresholdSingleByte = 6;
// A run counts for its hypothesis only where its word gains at least this much: for UTF-8
// nothing (its bytes' form is evidence enough), for the other pages something.
constexpr int kLeastGainUtf8 = 0;
constexpr int kLeastGain = 1;
// How many characters of Chinese, Japanese or Korean a double-byte page's repair must give.
constexpr std::uint32_t kLeastEastAsian = 3;
// How much a word of well-formed UTF-8 may lose and still go with its line's hypothesis.
constexpr int kWeakUtf8 = 2;
// What a repaired word may cost on its own (see PlainText).
constexpr int kPlainCost = 3;

bool IsUtf8Page(MixUpPage page) { return page == MixUpPage::Utf8 || page == MixUpPage::Cesu8; }

int Threshold(MixUpPage writtenIn) {
    static const std::array<int, kMixUpPageCount> kThresholds = [] {
        std::array<int, kMixUpPageCount> built{};
        for (const MixUpPage page : WrittenInPages()) {
            built[static_cast<std::size_t>(page)] = IsUtf8Page(page)                   ? kThresholdUtf8
                                                    : MixUpPageTable(page)->doubleByte ? kThresholdDoubleByte
                                                                                       : kThresholdSingleByte;
        }
        return built;
    }();
    return kThresholds[static_cast<std::size_t>(writtenIn)];
}

// Which of two equally good hypotheses is taken: the one with the more usual reading.
constexpr MixUpPage kReadAsPreference[] = {
    MixUpPage::Cp1252,       MixUpPage::Cp1251, MixUpPage::Cp1250, MixUpPage::Cp1253, MixUpPage::Cp1254,
    MixUpPage::Cp1257,       MixUpPage::Cp1255, MixUpPage::Cp1256, MixUpPage::Cp1258, MixUpPage::Cp874,
    MixUpPage::Cp932,        MixUpPage::Cp936,  MixUpPage::Cp949,  MixUpPage::Cp950,  MixUpPage::Iso8859Part1,
    MixUpPage::Iso8859Part2, MixUpPage::Koi8R,  MixUpPage::Ibm866, MixUpPage::Ibm437, MixUpPage::MacRoman,
};
// The indexes (ReadAsIndex) of kReadAsPreference, in its order.
const std::array<int, kReadAsPageCount>& ReadAsPreference() {
    static const std::array<int, kReadAsPageCount> kIndexes = [] {
        std::array<int, kReadAsPageCount> built{};
        for (std::size_t i = 0; i < built.size(); ++i) built[i] = ReadAsIndex(kReadAsPreference[i]);
        return built;
    }();
    return kIndexes;
}

// Among the double-byte pages, Korean first: its syllables lie where GB2312's common hanzi do
// (B0..C8), so a Korean text reads as plainly in 936, while Chinese text in 949 meets hanja.
constexpr MixUpPage kWrittenInPreference[] = {
    MixUpPage::Utf8,   MixUpPage::Cp1252, MixUpPage::Cp1251, MixUpPage::Cp1250,
    MixUpPage::Cp1253, MixUpPage::Cp1254, MixUpPage::Cp1257, MixUpPage::Cp1255,
    MixUpPage::Cp1256, MixUpPage::Cp1258, MixUpPage::Cp874,  MixUpPage::Cp949,
    MixUpPage::Cp932,  MixUpPage::Cp936,  MixUpPage::Cp950,  MixUpPage::Cesu8,
};

struct Word {
    std::uint32_t first;
    std::uint32_t end;
    int cost = -1;          // WordCost of the word as it is, once asked for (see Costed)
    int letterShare = -1;   // LetterShare of the word as it is, once asked for
    int shape = 0;          // the part of it not owed to rare characters: what makes a word worth trying
    PageMask pages = 0;     // the read-as pages that have all its units above ASCII
    PageMask utf8 = 0;      // ... under which its bytes may hold a UTF-8 sequence
    bool standIns = false;  // it holds '?', U+FFFD or U+30FB, which may stand for lost bytes
    // The scripts of its letters above ASCII, up to two (0 for none).
    std::array<std::uint8_t, 2> scripts{};
};

// Notes a script among the (up to two) scripts of a text's letters; a third is not kept.
void NoteScript(std::array<std::uint8_t, 2>& scripts, std::uint8_t script) {
    if (script == 0 || scripts[0] == script || scripts[1] == script) return;
    (scripts[0] == 0 ? scripts[0] : scripts[1]) = script;
}

// The words' bytes under the read-as page being tried, made once for all written-in pages: with
// the stand-ins for lost bytes as they are, or taken as lost.
struct Encoding {
    bool tried = false;
    bool ok = false;
    ReadBytes read;
    std::array<std::uint64_t, 2> high{};  // the bytes above 0x7F it holds
};

// Reused buffers, one set per thread, and a set of encodings for each depth of steps (a step
// being judged may look at the steps before it).
struct Scratch {
    Undone undone;
    std::array<std::vector<Encoding>, kMaxMixUpSteps> encoded;
    std::array<std::vector<Encoding>, kMaxMixUpSteps> encodedLosing;
    std::array<std::vector<Word>, kMaxMixUpSteps> words;
    std::array<std::vector<char>, kMaxMixUpSteps> utf8Words;
    std::vector<char> repairedWords;
};

Scratch& TheScratch() {
    thread_local Scratch scratch;
    return scratch;
}

struct Range {
    std::uint32_t first;
    std::uint32_t end;
};

// A run repaired under one hypothesis.
struct Candidate {
    std::uint32_t word;
    std::uint32_t first;  // the run, in the line
    std::uint32_t end;
    int delta;
    bool standInsLost;                    // read with the stand-ins taken as lost bytes
    std::uint32_t units;                  // the repaired word's units
    int commonness;                       // how common its characters are (UnitTables::pageCount)
    std::array<std::uint8_t, 2> scripts;  // the scripts of its letters above ASCII
    std::uint32_t foreign;                // its letters and marks of a script other than Latin
    std::uint32_t eastAsian;              // ... of Chinese, Japanese and Korean
    // The repaired word and where it differs, made only for the candidates taken (and at
    // once when the changes must be checked against ranges).
    bool made = false;
    std::u16string repaired;
    std::vector<UndoRegion> regions;  // relative to the run
    // Whether it is plain only once the steps before this one are undone too, and the scripts of
    // the letters above ASCII it then gives.
    bool nested = false;
    std::array<std::uint8_t, 2> earlierScripts{};
};

struct Hypothesis {
    int readAs;
    MixUpPage writtenIn;
    int total = 0;
    std::vector<Candidate> candidates;
    int commonness = 0;     // how common the repaired characters are: what breaks a tie
    std::size_t units = 0;  // the repaired candidates' units
};

// One step undone over the line: the runs it repaired, in order.
struct AppliedRun {
    std::uint32_t first;
    std::uint32_t end;
    std::u16string repaired;
    std::vector<UndoRegion> regions;
    MixUpStep step;
};

bool AllAscii(std::u16string_view text) {
    char16_t bits = 0;  // (a loop without a way out, which the compiler makes into vector steps)
    for (const char16_t unit : text) bits |= unit;
    return bits < 0x80;
}

// Reused buffers, one set per thread.

// For each written-in page, the bytes above 0x7F it does not define, as a 128-bit set: a word
// with one of them is no text of that page.
struct UndefinedBytes {
    std::array<std::array<std::uint64_t, 2>, kMixUpPageCount> bytes{};
};

const UndefinedBytes& TheUndefinedBytes() {
    static const UndefinedBytes kUndefined = [] {
        UndefinedBytes built;
        for (const MixUpPage page : WrittenInPages()) {
            const code_page_tables::CodePageTableData* data = MixUpPageTable(page);
            if (data == nullptr || data->doubleByte) continue;
            for (int byte = 0x80; byte < 0x100; ++byte) {
                const char16_t unit = data->single[byte];
                const bool defined =
                    !((unit >= 0x80 && unit <= 0x9F) || (unit >= 0xE000 && unit <= 0xF8FF)) &&
                    static_cast<std::uint16_t>(data->encode[unit >> 8][unit & 0xFF]) == byte;
                if (!defined)
                    built.bytes[static_cast<std::size_t>(page)][(byte - 0x80) >> 6] |= 1ull << (byte & 63);
            }
        }
        return built;
    }();
    return kUndefined;
}

// Whether a word's bytes under a read-as page can be UTF-8 (or CESU-8): every byte above 0x7F in
// a well-formed sequence, a unit standing for a lost byte taken as any byte. Stops at the first
// byte that cannot be, without making the bytes.
bool MayBeUtf8(const code_page_tables::CodePageTableData& data, std::u16string_view word) {
    int needed = 0;  // continuation bytes still wanted
    const auto take = [&needed](unsigned byte) {
        if (needed > 0) {
            if (byte < 0x80 || byte > 0xBF) return false;
            --needed;
            return true;
        }
        if (byte < 0x80) return true;
        if (byte >= 0xC2 && byte <= 0xDF) {
            needed = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            needed = 2;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            needed = 3;
        } else {
            return false;
        }
        return true;
    };
    for (const char16_t unit : word) {
        if (unit == 0xFFFD) {
            needed = needed > 0 ? needed - 1 : 0;
            continue;
        }
        const auto code = static_cast<std::uint16_t>(data.encode[unit >> 8][unit & 0xFF]);
        if (code > 0xFF ? !(take(code >> 8) && take(code & 0xFF)) : !take(code)) return false;
    }
    return needed == 0;
}

bool RepairIsClean(const Undone& undone) {
    const UnitTables& tables = TheUnitTables();
    for (const char16_t unit : undone.text) {
        const UnitKind kind = tables.classes[unit].kind;
        if (kind == UnitKind::Junk && !unicode::IsSurrogate(unit)) return false;
    }
    return true;
}

// The evidence of the bytes' form, counting only the characters of several bytes whose units as
// they were read do not look like a piece of a word: a symbol or punctuation among them, letters
// of two scripts, a capital after a small letter, accented Latin letters side by side, under a
// double-byte page characters outside its first level. Letters that read well in the page
// (Cyrillic read as IBM866 makes well-formed UTF-8 of many three-letter words) are no evidence.
int TellingEvidence(std::u16string_view run, const ReadBytes& read, const Undone& undone, MixUpPage readAs) {
    const code_page_tables::CodePageTableData& data = *MixUpPageTable(readAs);
    const UnitTables& tables = TheUnitTables();
    const std::uint8_t latin = tables.latin;
    int evidence = 0;
    for (const Piece& piece : undone.pieces) {
        const std::uint32_t bytes = piece.endByte - piece.firstByte;
        if (bytes < 2 || piece.lost) continue;
        bool telling = false;
        bool lastLower = false;
        bool allAccentedLatin = true;
        std::uint8_t script = 0;
        const std::uint32_t firstUnit = read.unitOf[piece.firstByte];
        const std::uint32_t endUnit = read.unitOf[piece.endByte - 1] + 1;
        for (std::uint32_t u = firstUnit; u < endUnit && !telling; ++u) {
            const UnitClass& unitClass = tables.classes[run[u]];
            // Under a double-byte page, characters outside its first level: a reading of its
            // common characters as UTF-8 is rare, one of the others is what UTF-8 makes.
            if (data.doubleByte && run[u] >= 0x80) {
                const auto code = static_cast<std::uint16_t>(data.encode[run[u] >> 8][run[u] & 0xFF]);
                if (RarityInPage(readAs, code) > 0) {
                    telling = true;
                    break;
                }
            }
            if (unitClass.kind == UnitKind::Mark) continue;
            if (!IsLetterKind(unitClass.kind)) {
                telling = true;
                break;
            }
            if (unitClass.script != 0) {
                telling = script != 0 && script != unitClass.script;
                script = unitClass.script;
            }
            const bool upper = unitClass.kind == UnitKind::Upper;
            telling = telling || (lastLower && upper);
            lastLower = unitClass.kind == UnitKind::Lower;
            allAccentedLatin = allAccentedLatin && unitClass.script == latin && run[u] >= 0x80;
        }
        // Accented Latin letters side by side are rare: the base letters are ASCII.
        telling = telling || (allAccentedLatin && endUnit - firstUnit >= 2);
        if (telling) evidence += static_cast<int>(bytes) - 1;
    }
    return evidence;
}

// Of a text's units above ASCII, the share that are letters or marks, in 1/1000.
int LetterShare(std::u16string_view text) {
    const UnitTables& tables = TheUnitTables();
    int high = 0;
    int letters = 0;
    for (const char16_t unit : text) {
        if (unit < 0x80) continue;
        ++high;
        const UnitKind kind = tables.classes[unit].kind;
        letters += IsLetterKind(kind) || kind == UnitKind::Mark ? 1 : 0;
    }
    return high == 0 ? 1000 : letters * 1000 / high;
}

int LostUnits(const Undone& undone) {
    int lost = 0;
    for (const char16_t unit : undone.text) lost += unit == 0xFFFD ? 1 : 0;
    return lost;
}

// Whether a repaired word of this cost reads as plain text on its own, not only better than
// before: at most kPlainCost, and one more for every three letters, with lost units left out.
bool PlainText(std::u16string_view text, int cost) {
    const UnitTables& tables = TheUnitTables();
    int letters = 0;
    int lost = 0;
    for (const char16_t unit : text) {
        const UnitKind kind = tables.classes[unit].kind;
        letters += IsLetterKind(kind) ? 1 : 0;
        lost += kind == UnitKind::Lost ? 1 : 0;
    }
    return cost - lost * kMixUpCosts.lost <= kPlainCost + letters / 3;
}

bool InsideRanges(std::uint32_t first, std::uint32_t end, const std::vector<Range>& ranges) {
    for (const Range& range : ranges) {
        if (first >= range.first && end <= range.end) return true;
    }
    return false;
}

class LineStep {
public:
    // `depth`: how many steps are undone already, outside this one.
    LineStep(std::u16string_view line, const std::vector<Range>* within, int depth = 0)
        : line_(line),
          within_(within),
          depth_(depth),
          words_(TheScratch().words[static_cast<std::size_t>(depth)]),
          utf8Words_(TheScratch().utf8Words[static_cast<std::size_t>(depth)]) {
        words_.clear();
    }

    std::vector<AppliedRun> Run() {
        CollectWords();
        if (words_.empty()) return {};
        PageMask pages = 0;
        PageMask utf8 = 0;
        for (const Word& word : words_) {
            pages |= word.pages;
            utf8 |= word.utf8;
        }
        if (pages == 0) return {};

        Scratch& scratch = TheScratch();
        std::vector<Encoding>& encoded = scratch.encoded[static_cast<std::size_t>(depth_)];
        std::vector<Encoding>& encodedLosing = scratch.encodedLosing[static_cast<std::size_t>(depth_)];
        encoded_ = &encoded;
        encodedLosing_ = &encodedLosing;
        if (encoded.size() < words_.size()) {
            encoded.resize(words_.size());
            encodedLosing.resize(words_.size());
        }

        std::vector<Hypothesis> hypotheses;
        // UTF-8 first, under every page: a word whose bytes are a UTF-8 text under some page is
        // UTF-8 (well-formed multi-byte sequences do not come by chance), and no other page is
        // tried for it.
        utf8Words_.assign(words_.size(), 0);
        std::array<int, kReadAsPageCount> tried{};
        int triedCount = 0;
        for (const int readAs : ReadAsPreference()) {
            if (utf8 == 0) break;
            if ((utf8 & (PageMask{1} << readAs)) == 0 || SameAsOneTried(readAs, true, tried, triedCount))
                continue;
            for (std::size_t w = 0; w < words_.size(); ++w) encoded[w].tried = encodedLosing[w].tried = false;
            for (const MixUpPage writtenIn : {MixUpPage::Utf8, MixUpPage::Cesu8}) {
                Hypothesis hypothesis{readAs, writtenIn, 0, {}, 0, 0};
                TryHypothesis(hypothesis);
                if (hypothesis.total >= Threshold(writtenIn)) hypotheses.push_back(std::move(hypothesis));
            }
        }
        // Then the other pages, under the read-as pages whose words (those UTF-8 left) look
        // unlike written text enough to reach the lowest threshold: a repair cannot gain more
        // than a word's cost.
        constexpr int kLeastThreshold = std::min(kThresholdDoubleByte, kThresholdSingleByte);
        std::array<int, kReadAsPageCount> shapes{};
        PageMask shaped = 0;  // the pages whose words reach it
        for (std::size_t w = 0; w < words_.size(); ++w) {
            if (utf8Words_[w] != 0 || Costed(w).shape == 0) continue;
            for (PageMask left = words_[w].pages; left != 0; left &= left - 1) {
                const auto readAs = static_cast<std::size_t>(std::countr_zero(left));
                shapes[readAs] += words_[w].shape;
                if (shapes[readAs] >= kLeastThreshold) shaped |= PageMask{1} << readAs;
            }
        }
        triedCount = 0;
        for (const int readAs : ReadAsPreference()) {
            if (shaped == 0) break;
            if ((shaped & (PageMask{1} << readAs)) == 0 || SameAsOneTried(readAs, false, tried, triedCount)) {
                continue;
            }
            const MixUpPage readAsPage = ReadAsPageAt(readAs);
            for (std::size_t w = 0; w < words_.size(); ++w) encoded[w].tried = encodedLosing[w].tried = false;
            // What the page's words cost: the most any hypothesis under it could gain.
            int within = 0;
            for (std::uint32_t w = 0; w < words_.size(); ++w) {
                if ((words_[w].pages & (PageMask{1} << readAs)) != 0) within += Costed(w).cost;
            }
            for (const MixUpPage writtenIn : kWrittenInPreference) {
                if (writtenIn == readAsPage || IsUtf8Page(writtenIn)) continue;
                Hypothesis hypothesis{readAs, writtenIn, 0, {}, 0, 0};
                // A hypothesis that cannot reach the best total so far is given up: these pages'
                // repairs gain no more than their words cost.
                const int threshold = Threshold(writtenIn);
                int bound = threshold;
                for (const Hypothesis& other : hypotheses) bound = std::max(bound, other.total);
                TryHypothesis(hypothesis, bound, within);
                if (hypothesis.total >= threshold) hypotheses.push_back(std::move(hypothesis));
            }
        }
        return Choose(hypotheses);
    }

private:
    // The words with units above ASCII (those within the ranges, when given), each with its
    // cost, the pages that have it and those under which it may hold UTF-8.
    void CollectWords() {
        const UnitTables& tables = TheUnitTables();
        constexpr PageMask kLow = (PageMask{1} << kSecondByteShift) - 1;
        static const PageMask kCp932 = PageMask{1} << ReadAsIndex(MixUpPage::Cp932);
        const auto size = static_cast<std::uint32_t>(line_.size());
        std::uint32_t i = 0;
        std::size_t r = 0;  // the first range that does not end before the word (they are in order)
        while (i < size) {
            while (i < size && (line_[i] == u' ' || line_[i] == u'\t')) ++i;
            Word word{i, i};
            if (within_ != nullptr) {
                // Only the words a range touches.
                std::uint32_t end = i;
                while (end < size && line_[end] != u' ' && line_[end] != u'\t') ++end;
                while (r < within_->size() && (*within_)[r].end <= i) ++r;
                if (r == within_->size() || (*within_)[r].first >= end) {
                    i = end;
                    continue;
                }
            }
            bool high = false;
            bool standIns = false;
            // The word's cost at a glance, counted on the way where it is that simple.
            GlanceCount glance(tables);
            bool glancing = true;
            PageMask pages = ~PageMask{0};
            // Under every read-as page at once, a UTF-8 reader of the word's bytes: the pages
            // where a sequence wants continuation bytes still (need, in two bit planes), where
            // the bytes cannot be UTF-8, where a sequence of several bytes began.
            PageMask need1 = 0, need0 = 0, invalid = 0, multi = 0;
            // ... and where lost bytes went before: continuation bytes may end their character.
            PageMask wild = 0;
            // One byte under the pages `lanes`: C, L2, L3, L4 tell continuation and lead bytes,
            // `ascii` the pages where it is ASCII.
            const auto step = [&](PageMask lanes, PageMask c, PageMask l2, PageMask l3, PageMask l4,
                                  PageMask ascii) {
                const PageMask expecting = (need1 | need0) & lanes;
                const PageMask leads = l2 | l3 | l4;
                invalid |= (expecting & ~c) | (lanes & ~expecting & ~leads & ~ascii & ~(wild & c));
                wild &= ~(lanes & (leads | ascii));
                const PageMask counting = expecting & c;
                const PageMask starting = lanes & ~expecting & leads;
                multi |= starting;
                const PageMask n0 = (counting & need1 & ~need0) | (starting & (l2 | l4));
                const PageMask n1 = (counting & need1 & need0) | (starting & (l3 | l4));
                need0 = (need0 & ~lanes) | n0;
                need1 = (need1 & ~lanes) | n1;
            };
            for (; i < size && line_[i] != u' ' && line_[i] != u'\t'; ++i) {
                const char16_t unit = line_[i];
                // A unit standing for lost bytes, in a sequence: any byte (U+FFFD, and the stand-ins
                // of pages that lose bytes, '?' and 932's U+30FB; the reading decides later).
                // How many bytes are lost is not known: the character they were in, and those after
                // it, may go on with continuation bytes.
                const auto lose = [&](PageMask lanes) {
                    need0 &= ~lanes;
                    need1 &= ~lanes;
                    wild |= lanes;
                };
                if (unit < 0x80) {
                    if (high && glancing) glancing = glance.Add(unit, tables.classes[unit]);
                    if (unit == u'?') {
                        standIns = true;
                        lose(~PageMask{0});
                        continue;
                    }
                    invalid |= need1 | need0;
                    need1 = need0 = wild = 0;
                    continue;
                }
                if (!high) {
                    // (Words of ASCII alone are not counted: the units before the first above
                    // ASCII are counted now.)
                    high = true;
                    for (std::uint32_t k = word.first; k < i && glancing; ++k) {
                        glancing = glance.Add(line_[k], tables.classes[line_[k]]);
                    }
                }
                const UnitClass& unitClass = tables.classes[unit];
                if (glancing) glancing = glance.Add(unit, unitClass);
                standIns = standIns | (unit == 0xFFFD) | (unit == 0x30FB);
                if (IsLetterKind(unitClass.kind)) NoteScript(word.scripts, unitClass.script);
                pages &= tables.readAs[unit];
                if (pages == 0 && within_ == nullptr) {
                    // No read-as page has all its units: the word is left out, so the rest of it
                    // is passed over.
                    while (i < size && line_[i] != u' ' && line_[i] != u'\t') ++i;
                    break;
                }
                // Once no page the word has can be UTF-8 any more, the reader stops; until then it
                // reads under the pages that still can.
                const PageMask live = pages & ~invalid;
                if (live == 0) continue;
                const UnitPages& unitPages = tables.pages[unit];
                if (unit == 0xFFFD) {
                    lose(kLow);
                    continue;
                }
                // 932's stand-in for a pair it does not define is lost bytes there, itself elsewhere.
                const PageMask lanes = (unit == 0x30FB ? kLow & ~kCp932 : kLow) & live;
                if (unit == 0x30FB) lose(kCp932);
                step(lanes, unitPages.continuation & kLow, unitPages.lead2 & kLow, unitPages.lead3 & kLow,
                     unitPages.lead4 & kLow, 0);
                const PageMask pairs = unitPages.pair & lanes;
                if (pairs != 0) {
                    step(pairs, unitPages.continuation >> kSecondByteShift,
                         unitPages.lead2 >> kSecondByteShift, unitPages.lead3 >> kSecondByteShift,
                         unitPages.lead4 >> kSecondByteShift, unitPages.pair >> kSecondByteShift);
                }
            }
            invalid |= need1 | need0;
            word.end = i;
            word.standIns = standIns;
            if (!high || (pages == 0 && within_ == nullptr)) continue;
            word.pages = pages;
            word.utf8 = multi & ~invalid & pages;
            if (glancing) word.cost = word.shape = glance.Cost();  // (no rare character in it)
            words_.push_back(word);
        }
    }

    // The letters of the line's words that are ASCII through and through, counted the first time
    // they are asked for.
    std::uint32_t AsciiWordLetters() {
        if (asciiLetters_ < 0) {
            asciiLetters_ = 0;
            std::int64_t letters = 0;
            bool high = false;
            for (std::size_t i = 0; i <= line_.size(); ++i) {
                const char16_t unit = i < line_.size() ? line_[i] : u' ';
                if (unit == u' ' || unit == u'\t') {
                    if (!high) asciiLetters_ += letters;
                    letters = 0;
                    high = false;
                    continue;
                }
                high = high || unit >= 0x80;
                letters += ((unit | 0x20) >= 'a' && (unit | 0x20) <= 'z') ? 1 : 0;
            }
        }
        return static_cast<std::uint32_t>(asciiLetters_);
    }

    // The word, its cost counted the first time it is asked for.
    const Word& Costed(std::size_t w) {
        Word& word = words_[w];
        if (word.cost < 0) {
            int rare = 0;
            // (A word without its cost gave up the glance in CollectWords: the full count at once.)
            word.cost = FullWordCost(line_.substr(word.first, word.end - word.first), 1 << 30, &rare);
            word.shape = word.cost - rare;
        }
        return word;
    }

    // LetterShare of the word as it is, counted the first time it is asked for.
    int RunLetterShare(std::size_t w) {
        Word& word = words_[w];
        if (word.letterShare < 0)
            word.letterShare = LetterShare(line_.substr(word.first, word.end - word.first));
        return word.letterShare;
    }

    // A word is tried under a read-as page only when the page has all its units above ASCII: a
    // word that is part mix-up and part not is left alone, its other units leave it in doubt.

    // Whether an earlier read-as page of this stage gave the same words the same bytes: then every
    // reading of this one is a reading of that one, which is preferred. Notes this page otherwise.
    bool SameAsOneTried(int readAs, bool utf8Pages, std::array<int, kReadAsPageCount>& tried,
                        int& triedCount) const {
        for (int t = 0; t < triedCount; ++t) {
            if (SameBytes(readAs, tried[static_cast<std::size_t>(t)], utf8Pages)) return true;
        }
        tried[static_cast<std::size_t>(triedCount++)] = readAs;
        return false;
    }

    // Whether two read-as pages try the same words and give them the same bytes.
    bool SameBytes(int a, int b, bool utf8Pages) const {
        const PageMask bitA = PageMask{1} << a;
        const PageMask bitB = PageMask{1} << b;
        const code_page_tables::CodePageTableData& dataA = ReadAsTableAt(a);
        const code_page_tables::CodePageTableData& dataB = ReadAsTableAt(b);
        for (const Word& word : words_) {
            const bool inA = (word.pages & bitA) != 0 && (!utf8Pages || (word.utf8 & bitA) != 0);
            const bool inB = (word.pages & bitB) != 0 && (!utf8Pages || (word.utf8 & bitB) != 0);
            if (inA != inB) return false;
            if (!inA) continue;
            for (std::uint32_t i = word.first; i < word.end; ++i) {
                const char16_t unit = line_[i];
                if (unit < 0x80 || unit == 0xFFFD) continue;
                if (dataA.encode[unit >> 8][unit & 0xFF] != dataB.encode[unit >> 8][unit & 0xFF])
                    return false;
            }
        }
        return true;
    }

    const ReadBytes* Encoded(std::uint32_t w, int readAs, bool standInsLost) {
        Encoding& encoding = standInsLost ? (*encodedLosing_)[w] : (*encoded_)[w];
        if (!encoding.tried) {
            encoding.tried = true;
            const std::u16string_view word = line_.substr(words_[w].first, words_[w].end - words_[w].first);
            encoding.ok = EncodeAsRead(readAs, word, standInsLost, encoding.read);
            if (encoding.ok) {
                encoding.high = {0, 0};
                for (const char byte : encoding.read.bytes) {
                    const auto b = static_cast<unsigned char>(byte);
                    if (b >= 0x80) encoding.high[(b - 0x80) >> 6] |= 1ull << (b & 63);
                }
            }
        }
        return encoding.ok ? &encoding.read : nullptr;
    }

    // `bound`: a total below which the hypothesis is of no use, and `within`: what the words the
    // read-as page has cost together (pages other than UTF-8 only).
    void TryHypothesis(Hypothesis& hypothesis, int bound = 0, int within = 0) {
        Scratch& scratch = TheScratch();
        const PageMask bit = PageMask{1} << hypothesis.readAs;
        const bool utf8 = IsUtf8Page(hypothesis.writtenIn);
        // (`within` goes on as what the words not tried yet could still add.)
        std::uint32_t last = 0;  // one past the last word tried (pages other than UTF-8)
        for (std::uint32_t w = static_cast<std::uint32_t>(words_.size()); w > 0 && !utf8 && last == 0; --w) {
            if ((words_[w - 1].pages & bit) != 0) last = w;
        }
        for (std::uint32_t w = 0; w < words_.size(); ++w) {
            const Word& word = words_[w];
            if ((word.pages & bit) == 0 || (utf8 && (word.utf8 & bit) == 0)) continue;
            if (utf8) {
                TryWord(hypothesis, w, scratch);
                continue;
            }
            if (hypothesis.total + within < bound) {
                hypothesis.total = 0;
                hypothesis.candidates.clear();
                return;
            }
            within -= word.cost;
            // What the word must add for the hypothesis to go on: to the bound, as the next word's
            // test above asks, or after the last word to the threshold.
            const int goal = w + 1 < last ? bound : Threshold(hypothesis.writtenIn);
            if (!TryWord(hypothesis, w, scratch, goal - hypothesis.total - within)) {
                hypothesis.total = 0;
                hypothesis.candidates.clear();
                return;
            }
        }
        if (!utf8 && !hypothesis.candidates.empty() && !FitsTheLine(hypothesis)) {
            hypothesis.total = 0;
            hypothesis.candidates.clear();
        }
        if (utf8) DropNestedThatDoNotFit(hypothesis);
        Sum(hypothesis);
    }

    // A word mixed up through several steps must give, once they are all undone, letters of the
    // scripts of the line's words this hypothesis leaves as they are (a word of Traditional
    // Chinese read as 936 does not come from a Latin one through two steps).
    void DropNestedThatDoNotFit(Hypothesis& hypothesis) {
        bool anyNested = false;
        for (const Candidate& candidate : hypothesis.candidates) anyNested = anyNested || candidate.nested;
        if (!anyNested) return;
        std::vector<char>& repaired = TheScratch().repairedWords;
        repaired.assign(words_.size(), 0);
        for (const Candidate& candidate : hypothesis.candidates) repaired[candidate.word] = 1;
        std::array<std::uint8_t, 2> others{};
        if (!ScriptsOfOtherWords(repaired, others)) return;
        auto& list = hypothesis.candidates;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&others](const Candidate& c) {
                                      return c.nested && !AmongScripts(c.earlierScripts, others);
                                  }),
                   list.end());
    }

    // A hypothesis's total, commonness and units, from its candidates.
    static void Sum(Hypothesis& hypothesis) {
        hypothesis.total = 0;
        hypothesis.commonness = 0;
        hypothesis.units = 0;
        for (const Candidate& candidate : hypothesis.candidates) {
            hypothesis.total += candidate.delta;
            hypothesis.commonness += candidate.commonness;
            hypothesis.units += candidate.units;
        }
    }

    // False when, under a page other than UTF-8, the word's repair costs too much to add `need`
    // (above 0) to the hypothesis's total: its cost is then counted no further.
    bool TryWord(Hypothesis& hypothesis, std::uint32_t w, Scratch& scratch, int need = 0) {
        const Word& word = Costed(w);
        const bool utf8 = IsUtf8Page(hypothesis.writtenIn);
        const std::u16string_view run = line_.substr(word.first, word.end - word.first);
        const ReadBytes* read = Undo(hypothesis, w, false, scratch);
        if (read == nullptr && utf8) read = Undo(hypothesis, w, true, scratch);
        if (read == nullptr) return true;
        const bool wellFormed = utf8 && read->lostBytes == 0 && scratch.undone.evidence > 0;
        if (utf8)
            scratch.undone.evidence =
                TellingEvidence(run, *read, scratch.undone, ReadAsPageAt(hypothesis.readAs));
        // What the repair does to the word's cost.
        const std::u16string& repaired = scratch.undone.text;
        // Other pages than UTF-8 must give letters where the word had them (of its units above
        // ASCII, as great a share letters), and make the word look better, lost units aside: a
        // text that reads as well both ways stays as it is.
        if (!utf8 && LetterShare(repaired) < RunLetterShare(w)) return true;
        const int leastGain = utf8 ? kLeastGainUtf8 : kLeastGain;
        const int bound = word.cost + scratch.undone.evidence - scratch.undone.extraCost;
        // (Within the lower limit, the cost is counted in full, as within the bound.)
        const int limit = !utf8 && need > 0 ? bound - need : bound;
        const int after = WordCost(repaired, limit) + scratch.undone.extraCost;
        if (after - scratch.undone.extraCost > limit && limit < bound) return false;
        const int lostCost = LostUnits(scratch.undone) * kMixUpCosts.lost;
        bool nested = false;  // the word is plain text only once earlier steps are undone too
        std::array<std::uint8_t, 2> earlierScripts{};
        int delta = word.cost - after + scratch.undone.evidence;
        // A word that reads as plainly both ways goes with a hypothesis the line's other words
        // make (the short words of a sentence: "à" for "а"), adding nothing to it.
        // So does a word of well-formed UTF-8 whose repair is plain but has a rare letter or two
        // (Esperanto's ŭ, Abkhaz's ә): the line's other words make the hypothesis.
        const bool plain = PlainText(repaired, after);  // (asked for below up to three times)
        const bool weak = (!utf8 && word.cost - (after - lostCost) == 0 && delta == 0 && plain) ||
                          (wellFormed && delta < 0 && delta >= -kWeakUtf8 && plain);
        // Well-formed UTF-8 that takes away most of what made the word unlike text is a repair
        // even where the text it gives is not plain on its own (a translation's own oddities).
        const bool mostOfIt = wellFormed && scratch.undone.evidence > 0 && after * 3 <= word.cost;
        if (!weak && ((!utf8 && word.cost - (after - lostCost) < kLeastGain) || delta < leastGain ||
                      !(plain || mostOfIt))) {
            // A text mixed up more than once (through UTF-8) is still a mix-up after this step
            // is undone: it counts when undoing the steps before gives plain text.
            if (!wellFormed || depth_ + 1 >= kMaxMixUpSteps) return true;
            const Undone undone = scratch.undone;
            const int earlier = CostBeforeEarlierSteps(undone.text, earlierScripts);
            scratch.undone = undone;
            if (earlier < 0) return true;
            delta = word.cost - earlier + undone.evidence;
            if (delta < leastGain) return true;
            nested = true;
        }
        if (scratch.undone.text == run) return true;
        Candidate candidate{
            w, word.first, word.end, weak ? 0 : delta, read->lostBytes > 0, 0, 0, {}, 0, 0, false, {}, {}};
        const UnitTables& tables = TheUnitTables();
        candidate.units = static_cast<std::uint32_t>(scratch.undone.text.size());
        for (const char16_t unit : scratch.undone.text) {
            if (unit < 0x80) continue;
            const UnitClass& unitClass = tables.classes[unit];
            candidate.commonness += tables.pageCount[unit];
            if (IsLetterKind(unitClass.kind)) NoteScript(candidate.scripts, unitClass.script);
            if ((IsLetterKind(unitClass.kind) || unitClass.kind == UnitKind::Mark) &&
                unitClass.script != tables.latin) {
                ++candidate.foreign;
                if (unitClass.script == tables.han) ++candidate.eastAsian;
            }
        }
        // UTF-8's few readings are made at once; the many of the other pages when taken. A step
        // before others must change the text only where the later steps did.
        if (utf8 || within_ != nullptr) {
            if (!scratch.undone.withPieces)
                DecodeAsWritten(hypothesis.writtenIn, *read, scratch.undone, true);
            Make(candidate, *read, scratch.undone);
        }
        if (within_ != nullptr) {
            for (const UndoRegion& region : candidate.regions) {
                if (!InsideRanges(word.first + region.firstUnit, word.first + region.endUnit, *within_))
                    return true;
            }
        }
        if (wellFormed) utf8Words_[w] = true;
        candidate.nested = nested;
        candidate.earlierScripts = earlierScripts;
        hypothesis.total += delta;
        // (Room for the words of a sentence at the first: a hypothesis that takes one word mostly
        // takes several.)
        if (hypothesis.candidates.empty())
            hypothesis.candidates.reserve(std::min<std::size_t>(words_.size(), 16));
        hypothesis.candidates.push_back(std::move(candidate));
        return true;
    }

    void Make(Candidate& candidate, const ReadBytes& read, const Undone& undone) const {
        const std::u16string_view run = line_.substr(candidate.first, candidate.end - candidate.first);
        candidate.repaired = undone.text;
        candidate.regions.clear();
        ChangedRegions(run, read, undone, candidate.regions);
        candidate.made = true;
    }

    // Makes a taken candidate's repair again, with its pieces.
    void Make(const Hypothesis& hypothesis, Candidate& candidate) const {
        if (candidate.made) return;
        thread_local ReadBytes read;
        thread_local Undone undone;
        const std::u16string_view run = line_.substr(candidate.first, candidate.end - candidate.first);
        if (EncodeAsRead(hypothesis.readAs, run, candidate.standInsLost, read) &&
            DecodeAsWritten(hypothesis.writtenIn, read, undone, true)) {
            Make(candidate, read, undone);
        }
    }

    // The word's bytes under the hypothesis's read-as page, read in its written-in page into
    // scratch.undone; the bytes when that is a clean text, else null.
    const ReadBytes* Undo(const Hypothesis& hypothesis, std::uint32_t w, bool standInsLost,
                          Scratch& scratch) {
        const Word& word = words_[w];
        if (standInsLost && !word.standIns) return nullptr;
        // (Without stand-ins, the word's reader has told already: the bytes are UTF-8.)
        const bool utf8Told = !word.standIns && (word.utf8 & (PageMask{1} << hypothesis.readAs)) != 0;
        if (IsUtf8Page(hypothesis.writtenIn) && !standInsLost && !utf8Told &&
            !MayBeUtf8(ReadAsTableAt(hypothesis.readAs), line_.substr(word.first, word.end - word.first))) {
            return nullptr;
        }
        const ReadBytes* read = Encoded(w, hypothesis.readAs, standInsLost);
        if (read == nullptr) return nullptr;
        const Encoding& encoding = standInsLost ? (*encodedLosing_)[w] : (*encoded_)[w];
        const auto& undefined = TheUndefinedBytes().bytes[static_cast<std::size_t>(hypothesis.writtenIn)];
        if ((encoding.high[0] & undefined[0]) != 0 || (encoding.high[1] & undefined[1]) != 0) return nullptr;
        // CESU-8 differs from UTF-8 only in the surrogates' forms, ED A0..ED BF.
        if (hypothesis.writtenIn == MixUpPage::Cesu8 && (encoding.high[1] & (1ull << (0xED & 63))) == 0)
            return nullptr;
        // The other pages than UTF-8 are read without the pieces first: most readings fail.
        if (!DecodeAsWritten(hypothesis.writtenIn, *read, scratch.undone, IsUtf8Page(hypothesis.writtenIn))) {
            return nullptr;
        }
        // A UTF-8 text mixed up again may hold, before its earlier steps are undone, the controls
        // and private use characters Windows gives undefined bytes: its cost decides then.
        const bool mayNest = IsUtf8Page(hypothesis.writtenIn) && depth_ + 1 < kMaxMixUpSteps;
        return mayNest || RepairIsClean(scratch.undone) ? read : nullptr;
    }

    // Whether hypothesis a beats b: the greater total; on a tie UTF-8, then the fewer units
    // repaired (a double-byte page makes one character of two), then the more common characters.
    static bool Better(const Hypothesis& a, const Hypothesis& b) {
        if (a.total != b.total) return a.total > b.total;
        if (IsUtf8Page(a.writtenIn) != IsUtf8Page(b.writtenIn)) return IsUtf8Page(a.writtenIn);
        if (a.units != b.units) return a.units < b.units;
        return a.commonness > b.commonness;
    }

    // The cost of a word once the steps before this one are undone as well, or -1 when that
    // gives no plain text; the scripts of the letters above ASCII it gives go to `scripts`.
    int CostBeforeEarlierSteps(const std::u16string& word, std::array<std::uint8_t, 2>& scripts) const {
        const std::vector<AppliedRun> runs = LineStep(word, nullptr, depth_ + 1).Run();
        if (runs.empty()) return -1;
        std::u16string earlier;
        std::uint32_t position = 0;
        for (const AppliedRun& run : runs) {
            earlier.append(word, position, run.first - position);
            earlier.append(run.repaired);
            position = run.end;
        }
        earlier.append(word, position);
        const UnitTables& tables = TheUnitTables();
        for (const char16_t unit : earlier) {
            if (unit >= 0x80 && IsLetterKind(tables.classes[unit].kind))
                NoteScript(scripts, tables.classes[unit].script);
        }
        const int cost = WordCost(earlier);
        return PlainText(earlier, cost) ? cost : -1;
    }

    // Whether the letters a hypothesis gives are of the scripts of the line's other letters
    // above ASCII, those of the words it leaves as they are: a repair that makes a line of one
    // script into one of two is no repair. (UTF-8 is not asked: its bytes' form decides.)
    bool FitsTheLine(const Hypothesis& hypothesis) {
        // Letters of another script than Latin from a single-byte page, where the line is mostly
        // ASCII words: the few letters above ASCII of a Latin text (a date format's ÅÅÅÅ, an
        // alphabet's àèìòù) are not a text of their own.
        std::uint32_t foreign = 0;
        std::uint32_t eastAsian = 0;
        for (const Candidate& candidate : hypothesis.candidates) {
            foreign += candidate.foreign;
            eastAsian += candidate.eastAsian;
        }
        const bool doubleByteWritten = MixUpPageTable(hypothesis.writtenIn)->doubleByte;
        if (!doubleByteWritten && foreign > 0 && AsciiWordLetters() >= foreign) return false;
        // Chinese, Japanese or Korean from a double-byte page: a few characters are not enough,
        // and read as another double-byte page, the text was of those scripts too (a Cyrillic or
        // Greek word in a double-byte page's own rows is no Chinese text read wrong).
        if (doubleByteWritten && eastAsian > 0 && eastAsian < kLeastEastAsian) return false;
        if (doubleByteWritten && ReadAsTableAt(hypothesis.readAs).doubleByte) {
            for (const Candidate& candidate : hypothesis.candidates) {
                for (const std::uint8_t script : words_[candidate.word].scripts) {
                    if (script != 0 && script != TheUnitTables().han) return false;
                }
            }
        }
        std::vector<char>& repaired = TheScratch().repairedWords;
        repaired.assign(words_.size(), 0);
        for (const Candidate& candidate : hypothesis.candidates) repaired[candidate.word] = 1;
        std::array<std::uint8_t, 2> others{};
        if (!ScriptsOfOtherWords(repaired, others)) return others[0] == 0;
        for (const Candidate& candidate : hypothesis.candidates) {
            if (!AmongScripts(candidate.scripts, others)) return false;
        }
        return true;
    }

    // The scripts of the letters above ASCII of the words not marked in `left`, when there are
    // one or two of them (false for none, or more: then they tell nothing).
    bool ScriptsOfOtherWords(const std::vector<char>& left, std::array<std::uint8_t, 2>& others) const {
        others = {};
        bool many = false;
        for (std::size_t w = 0; w < words_.size(); ++w) {
            if (left[w] != 0) continue;
            for (const std::uint8_t script : words_[w].scripts) {
                if (script != 0 && script != others[0] && script != others[1]) {
                    many = many || others[1] != 0;
                    NoteScript(others, script);
                }
            }
        }
        return others[0] != 0 && !many;
    }

    static bool AmongScripts(const std::array<std::uint8_t, 2>& scripts,
                             const std::array<std::uint8_t, 2>& among) {
        for (const std::uint8_t script : scripts) {
            if (script != 0 && script != among[0] && script != among[1]) return false;
        }
        return true;
    }

    // The best hypothesis takes its runs; then the best of the rest among the words left.
    std::vector<AppliedRun> Choose(std::vector<Hypothesis>& hypotheses) {
        std::vector<AppliedRun> applied;
        std::vector<bool> taken(words_.size());
        while (!hypotheses.empty()) {
            // Hypotheses are in order of preference: the first of the best totals wins.
            std::size_t best = 0;
            for (std::size_t h = 1; h < hypotheses.size(); ++h) {
                const Hypothesis& a = hypotheses[h];
                const Hypothesis& b = hypotheses[best];
                if (Better(a, b)) best = h;
            }
            Hypothesis chosen = std::move(hypotheses[best]);
            hypotheses.erase(hypotheses.begin() + static_cast<std::ptrdiff_t>(best));
            const MixUpStep step{chosen.writtenIn, ReadAsPageAt(chosen.readAs)};
            for (Candidate& candidate : chosen.candidates) {
                if (taken[candidate.word]) continue;
                Make(chosen, candidate);
                if (candidate.regions.empty()) continue;
                applied.push_back(AppliedRun{candidate.first, candidate.end, std::move(candidate.repaired),
                                             std::move(candidate.regions), step});
            }
            for (const Candidate& candidate : chosen.candidates) taken[candidate.word] = true;
            // The others lose the words taken.
            for (Hypothesis& other : hypotheses) {
                other.total = 0;
                auto& list = other.candidates;
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [&taken](const Candidate& c) { return taken[c.word]; }),
                           list.end());
                Sum(other);
            }
            hypotheses.erase(
                std::remove_if(hypotheses.begin(), hypotheses.end(),
                               [](const Hypothesis& h) { return h.total < Threshold(h.writtenIn); }),
                hypotheses.end());
        }
        std::sort(applied.begin(), applied.end(),
                  [](const AppliedRun& a, const AppliedRun& b) { return a.first < b.first; });
        return applied;
    }

    std::u16string_view line_;
    const std::vector<Range>* within_;
    int depth_;
    std::int64_t asciiLetters_ = -1;
    std::vector<Word>& words_;                        // (buffers of this depth, reused from line to line)
    std::vector<char>& utf8Words_;                    // the words some page makes a UTF-8 text of
    std::vector<Encoding>* encoded_ = nullptr;        // the words' bytes under the read-as page being tried
    std::vector<Encoding>* encodedLosing_ = nullptr;  // ... with its stand-ins taken as lost bytes
};

// A stretch of the current text that some step changed: the input units it came from, and the
// steps that made it. Between two intervals the text is as it was, unit for unit.
struct Interval {
    std::uint32_t inFirst;
    std::uint32_t inEnd;
    std::uint32_t curFirst;
    std::uint32_t curEnd;
    MixUpChain chain;
};

MixUpChain WithStep(const MixUpChain& chain, const MixUpStep& step) {
    MixUpChain longer;
    // The step found now happened before the ones found earlier.
    longer.steps[0] = step;
    for (int i = 0; i < chain.count && i + 1 < kMaxMixUpSteps; ++i) {
        longer.steps[static_cast<std::size_t>(i + 1)] = chain.steps[static_cast<std::size_t>(i)];
    }
    longer.count = std::min(chain.count + 1, kMaxMixUpSteps);
    return longer;
}

// A changed region of a step, in the current text, and what it becomes.
struct Change {
    std::uint32_t first;
    std::uint32_t end;
    std::u16string_view text;
    MixUpStep step;
};

// Applies the step's changes to the text and the intervals; puts in `changed` the ranges of the next text
// that changed (touching ones joined: a step before this one may span them). A change and the
// intervals it touches become one interval, with the change's step added to the longest chain.
void ApplyStep(std::u16string& text, std::vector<Interval>& intervals, const std::vector<AppliedRun>& runs,
               std::vector<Range>& changed) {
    // (Buffers reused from line to line.)
    thread_local std::vector<Change> changes;
    thread_local std::u16string next;
    thread_local std::vector<Interval> nextIntervals;
    changes.clear();
    next.clear();
    nextIntervals.clear();
    changed.clear();
    for (const AppliedRun& run : runs) {
        for (const UndoRegion& region : run.regions) {
            changes.push_back(Change{
                run.first + region.firstUnit, run.first + region.endUnit,
                std::u16string_view(run.repaired).substr(region.firstText, region.endText - region.firstText),
                run.step});
        }
    }
    next.reserve(text.size());
    std::uint32_t cursor = 0;  // the current text is copied up to here
    std::int64_t shift = 0;    // input position less current position, in the unchanged text here
    std::size_t v = 0;
    std::size_t c = 0;
    const auto copyUpTo = [&](std::uint32_t position) {
        // Intervals before `position` are copied as they are, their place moved.
        while (v < intervals.size() && intervals[v].curEnd <= position) {
            Interval moved = intervals[v];
            const auto delta = static_cast<std::int64_t>(next.size()) + (moved.curFirst - cursor);
            next.append(text, cursor, moved.curEnd - cursor);
            moved.curEnd = static_cast<std::uint32_t>(next.size());
            moved.curFirst = static_cast<std::uint32_t>(delta);
            shift = static_cast<std::int64_t>(intervals[v].inEnd) - intervals[v].curEnd;
            cursor = intervals[v].curEnd;
            nextIntervals.push_back(moved);
            ++v;
        }
        next.append(text, cursor, position - cursor);
        cursor = position;
    };
    while (c < changes.size()) {
        // A cluster: change c, the intervals it overlaps, and the changes that overlap those.
        std::uint32_t first = changes[c].first;
        std::uint32_t end = changes[c].end;
        std::size_t lastChange = c;
        std::size_t firstInterval = v;
        while (firstInterval < intervals.size() && intervals[firstInterval].curEnd <= first) ++firstInterval;
        std::size_t endInterval = firstInterval;
        for (bool grew = true; grew;) {
            grew = false;
            while (endInterval < intervals.size() && intervals[endInterval].curFirst < end) {
                first = std::min(first, intervals[endInterval].curFirst);
                end = std::max(end, intervals[endInterval].curEnd);
                ++endInterval;
                grew = true;
            }
            while (lastChange + 1 < changes.size() && changes[lastChange + 1].first < end) {
                end = std::max(end, changes[++lastChange].end);
                grew = true;
            }
        }
        copyUpTo(first);
        Interval merged{0, 0, static_cast<std::uint32_t>(next.size()), 0, MixUpChain{}};
        // Where the cluster begins and ends in the input: the unchanged text maps by the shift.
        std::int64_t inFirst = static_cast<std::int64_t>(first) + shift;
        std::int64_t inEnd = inFirst;
        std::int64_t endShift = shift;
        for (std::size_t k = firstInterval; k < endInterval; ++k) {
            inFirst = std::min<std::int64_t>(inFirst, intervals[k].inFirst);
            endShift = static_cast<std::int64_t>(intervals[k].inEnd) - intervals[k].curEnd;
            if (intervals[k].chain.count > merged.chain.count) merged.chain = intervals[k].chain;
        }
        inEnd = static_cast<std::int64_t>(end) + endShift;
        for (std::size_t k = c; k <= lastChange; ++k) {
            next.append(text, cursor, changes[k].first - cursor);
            next.append(changes[k].text);
            cursor = changes[k].end;
        }
        next.append(text, cursor, end - cursor);
        cursor = end;
        shift = endShift;
        v = endInterval;
        merged.inFirst = static_cast<std::uint32_t>(inFirst);
        merged.inEnd = static_cast<std::uint32_t>(inEnd);
        merged.curEnd = static_cast<std::uint32_t>(next.size());
        merged.chain = WithStep(merged.chain, changes[c].step);
        if (!changed.empty() && changed.back().end == merged.curFirst) {
            changed.back().end = merged.curEnd;
        } else {
            changed.push_back(Range{merged.curFirst, merged.curEnd});
        }
        nextIntervals.push_back(merged);
        c = lastChange + 1;
    }
    copyUpTo(static_cast<std::uint32_t>(text.size()));
    text.swap(next);
    intervals.swap(nextIntervals);
}

bool IsAsciiLetterUnit(char16_t unit) { return (unit | 0x20) >= 'a' && (unit | 0x20) <= 'z'; }

}  // namespace

void FindMixUpsInLine(std::u16string_view line, std::size_t offset, std::vector<MixUp>& out) {
    if (AllAscii(line)) return;
    std::vector<AppliedRun> runs = LineStep(line, nullptr).Run();
    if (runs.empty()) return;

    thread_local std::u16string text;
    thread_local std::vector<Interval> intervals;
    thread_local std::vector<Range> changed;
    text.assign(line);
    intervals.clear();
    ApplyStep(text, intervals, runs, changed);
    for (int step = 1; step < kMaxMixUpSteps; ++step) {
        runs = LineStep(text, &changed, step).Run();
        if (runs.empty()) break;
        ApplyStep(text, intervals, runs, changed);
    }

    // The intervals, joined where what lies between two of one chain lies inside a word, or is
    // ASCII without letters (blanks and punctuation between the words of a sentence).
    std::size_t v = 0;
    while (v < intervals.size()) {
        std::size_t last = v;
        while (last + 1 < intervals.size() && intervals[last + 1].chain == intervals[v].chain) {
            const std::u16string_view gap = std::u16string_view(text).substr(
                intervals[last].curEnd, intervals[last + 1].curFirst - intervals[last].curEnd);
            bool letter = false;
            bool blank = false;
            bool ascii = true;
            for (const char16_t unit : gap) {
                ascii = ascii && unit < 0x80;
                letter = letter || IsAsciiLetterUnit(unit);
                blank = blank || unit == u' ' || unit == u'\t';
            }
            if (blank && (!ascii || letter)) break;
            ++last;
        }
        MixUp mixUp;
        mixUp.first = offset + intervals[v].inFirst;
        mixUp.end = offset + intervals[last].inEnd;
        mixUp.chain = intervals[v].chain;
        mixUp.repaired = text.substr(intervals[v].curFirst, intervals[last].curEnd - intervals[v].curFirst);
        out.push_back(std::move(mixUp));
        v = last + 1;
    }
}

}  // namespace glyphery::findings
