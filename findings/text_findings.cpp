// The window's findings: chunks of the text with the scan's state at their start, the findings
// in a store of four bytes each, the counts and first places kept as the scan goes.
#include "findings/text_findings.h"

#include <algorithm>
#include <bit>

#include "findings/finding_text.h"
#include "unicode/utf16.h"

namespace glyphery::findings {
namespace {

using unicode::IsHighSurrogate;
using unicode::IsLowSurrogate;

// Every unit up to one, to learn the place of that one.
struct PlaceSink {
    static constexpr bool kEveryUnit = true;
    std::uint64_t target;
    TextPosition position;
    void Unit(const ScannedUnit& unit) {
        if (unit.index == target) {
            position = unit.position;
        } else if (unit.length == 2 && unit.index + 1 == target) {
            // A pair's low half stands where its high half does; a CR LF's LF after the CR.
            position = unit.position;
            if (unit.codePoint == U'\r') ++position.column;
        }
    }
};

}  // namespace

// Takes each finding of the chunk being scanned into the store, the counts and the first places.
class TextFindings::Recorder {
public:
    static constexpr bool kEveryUnit = false;
    explicit Recorder(TextFindings& findings) : findings_(findings), chunk_(findings.chunks_.back()) {}
    void Found(const ScannedUnit& unit) {
        const auto chunkStart = static_cast<std::uint64_t>(findings_.chunks_.size() - 1) * kChunkUnits;
        findings_.store_.PushBack(
            {static_cast<std::uint16_t>(unit.index - chunkStart), unit.categories.Bits()});
        chunk_.present |= unit.categories;
        for (std::uint16_t bits = unit.categories.Bits(); bits != 0; bits &= bits - 1) {
            const auto category = static_cast<std::size_t>(std::countr_zero(bits));
            ++findings_.counts_[category];
            if (findings_.firsts_[category] == kNone) findings_.firsts_[category] = unit.index;
        }
        if (!unit.categories.Without(findings_.leftOut_).Empty()) ++findings_.listedTotal_;
    }

private:
    TextFindings& findings_;
    Chunk& chunk_;
};

void TextFindings::Store::PushBack(Stored stored) {
    if ((size_ >> kBlockShift) == blocks_.size()) blocks_.push_back(std::make_unique<Stored[]>(kBlockSize));
    blocks_[size_ >> kBlockShift][size_ & kBlockMask] = stored;
    ++size_;
}

void TextFindings::Store::Truncate(std::size_t size) {
    size_ = std::min(size_, size);
    // One block to spare, so that typing about a block's end allocates nothing.
    const std::size_t keep = (size_ >> kBlockShift) + 2;
    if (blocks_.size() > keep) blocks_.resize(keep);
}

std::size_t TextFindings::Store::MemoryBytes() const {
    return blocks_.size() * (kBlockSize * sizeof(Stored)) + blocks_.capacity() * sizeof(blocks_[0]);
}

TextFindings::TextFindings(const CodePage& page) : table_(FindingTableFor(page)) {
    firsts_.fill(kNone);
    chunks_.push_back({state_, 0, 0, {}});
}

void TextFindings::Update(std::u16string_view text, std::size_t unchanged) {
    text_ = text;
    // What the scan decided about a unit depends on the units up to the one after it, and the
    // state at a chunk's start on the units before that chunk (and the one it may have taken).
    mixUpsUnchanged_ = std::min(mixUpsUnchanged_, unchanged);
    if (unchanged <= state_.index) unitsUnchanged_ = std::min(unitsUnchanged_, unchanged);
}

void TextFindings::SettleUnits() {
    if (unitsUnchanged_ == kNone) return;
    const std::size_t chunk = KeptChunk();
    findingsLow_ = std::min(findingsLow_, chunks_[chunk].listedBefore);
    unitsUnchanged_ = kNone;
    DropFrom(chunk);
}

std::size_t TextFindings::KeptCountOf(FindingCategory category) const {
    std::size_t count = counts_[Index(category)];
    for (std::size_t i = chunks_[KeptChunk()].firstFinding; i < store_.Size(); ++i) {
        if (CategorySet(store_[i].categories).Has(category)) --count;
    }
    return count;
}

TextFindings::MixUpsKept TextFindings::KeptMixUps() const {
    const std::size_t position = mixUpScanner_.Position();
    // A segment of the mix-up scan that starts at s looks at the units from s - 1 to
    // s + kMixUpSegmentUnits + 1 (where it ends, and the line end after it), and nothing else. A
    // place the scan stood at is a start again when the segment before it looked only at
    // unchanged units; so is every place before it.
    const auto keeps = [&](std::size_t stop) {
        return stop == 0 || stop + kMixUpSegmentUnits + 2 <= mixUpsUnchanged_;
    };
    if (mixUpsUnchanged_ == kNone || keeps(position)) return {mixUpStops_.size(), mixUps_.size(), position};
    const auto after = std::partition_point(mixUpStops_.begin(), mixUpStops_.end(), keeps);
    const std::size_t restart = *(after - 1);  // the first stop, 0, is always kept
    const auto kept = std::partition_point(mixUps_.begin(), mixUps_.end(),
                                           [&](const MixUp& mixUp) { return mixUp.first < restart; });
    return {static_cast<std::size_t>(after - mixUpStops_.begin()),
            static_cast<std::size_t>(kept - mixUps_.begin()), restart};
}

void TextFindings::SettleMixUps() {
    if (mixUpsUnchanged_ == kNone) return;
    const MixUpsKept kept = KeptMixUps();
    mixUpsLow_ = std::min(mixUpsLow_, kept.mixUps);
    mixUpsUnchanged_ = kNone;
    if (kept.position == mixUpScanner_.Position()) return;
    mixUpStops_.resize(kept.stops);
    if (kept.mixUps != mixUps_.size()) ++mixUpChanges_;
    mixUps_.erase(mixUps_.begin() + static_cast<std::ptrdiff_t>(kept.mixUps), mixUps_.end());
    mixUpScanner_ = MixUpScanner(kept.position);
}

void TextFindings::ScanMixUpsTo(std::size_t unit) {
    SettleMixUps();
    const std::size_t found = mixUps_.size();
    const std::size_t goal = std::min(unit, text_.size());
    while (mixUpScanner_.Position() < goal) {
        const std::size_t position = mixUpScanner_.Position();
        const std::size_t nextStop = mixUpStops_.back() + kMixUpStopUnits;
        // Through whole segments, at most to the next stop, so that the stops stay about that far apart.
        mixUpScanner_.Scan(text_, std::min(goal, std::max(nextStop, position + 1)) - position, mixUps_);
        if (mixUpScanner_.Position() >= nextStop) mixUpStops_.push_back(mixUpScanner_.Position());
    }
    if (mixUps_.size() != found) ++mixUpChanges_;
}

void TextFindings::DropFrom(std::size_t chunk) {
    chunk = std::min(chunk, chunks_.size() - 1);
    Chunk& kept = chunks_[chunk];
    for (std::size_t i = kept.firstFinding; i < store_.Size(); ++i) {
        for (std::uint16_t bits = store_[i].categories; bits != 0; bits &= bits - 1) {
            --counts_[static_cast<std::size_t>(std::countr_zero(bits))];
        }
    }
    const std::size_t chunkStart = chunk * kChunkUnits;
    for (std::size_t& first : firsts_) {
        if (first != kNone && first >= chunkStart) first = kNone;
    }
    store_.Truncate(kept.firstFinding);
    listedTotal_ = kept.listedBefore;
    kept.present = {};
    state_ = kept.start;
    chunks_.resize(chunk + 1);
}

bool TextFindings::ScanSome(std::size_t budget, std::size_t mixUpBudget) {
    SettleMixUps();
    if (!UnitsDone()) ScanUnits(budget);
    ScanMixUpsTo(mixUpScanner_.Position() + std::max<std::size_t>(mixUpBudget, 1));
    return Done();
}

bool TextFindings::ScanUnits(std::size_t budget) {
    SettleUnits();
    const std::uint64_t goal =
        std::min<std::uint64_t>(text_.size(), state_.index + std::max<std::size_t>(budget, 1));
    while (state_.index < goal) {
        while (state_.index >= chunks_.size() * kChunkUnits) {
            chunks_.push_back({state_, store_.Size(), listedTotal_, {}});
        }
        Recorder recorder(*this);
        const std::uint64_t chunkEnd = chunks_.size() * kChunkUnits;
        ScanFindings(table_, text_, 0, std::min(goal, chunkEnd), true, state_, recorder);
    }
    return UnitsDone();
}

void TextFindings::ScanUpTo(std::size_t unit) {
    SettleUnits();
    if (state_.index < unit) ScanUnits(unit - state_.index);
}

std::optional<FindingPlace> TextFindings::FirstOf(FindingCategory category) const {
    if (category == FindingCategory::MixUp) {
        if (MixUps().empty()) return std::nullopt;
        return FindingPlace{mixUps_.front().first, PositionOf(mixUps_.front().first)};
    }
    const std::size_t unit = firsts_[Index(category)];
    if (unit == kNone || (unitsUnchanged_ != kNone && unit >= KeptChunk() * kChunkUnits)) return std::nullopt;
    return FindingPlace{unit, PositionOf(unit)};
}

void TextFindings::SetLeftOut(CategorySet leftOut) {
    SettleUnits();
    leftOut_ = leftOut;
    std::size_t listed = 0;
    for (std::size_t chunk = 0; chunk < chunks_.size(); ++chunk) {
        chunks_[chunk].listedBefore = listed;
        const std::size_t end = chunk + 1 < chunks_.size() ? chunks_[chunk + 1].firstFinding : store_.Size();
        for (std::size_t i = chunks_[chunk].firstFinding; i < end; ++i) listed += Listed(i) ? 1 : 0;
    }
    listedTotal_ = listed;
}

bool TextFindings::Listed(std::size_t stored) const {
    return !CategorySet(store_[stored].categories).Without(leftOut_).Empty();
}

std::size_t TextFindings::ChunkOfFinding(std::size_t stored) const {
    // The last chunk whose findings start at or before it; empty chunks share their start.
    const auto after =
        std::upper_bound(chunks_.begin(), chunks_.end(), stored,
                         [](std::size_t i, const Chunk& chunk) { return i < chunk.firstFinding; });
    return static_cast<std::size_t>(after - chunks_.begin()) - 1;
}

std::size_t TextFindings::UnitOf(std::size_t stored, std::size_t chunk) const {
    return chunk * kChunkUnits + store_[stored].offset;
}

std::size_t TextFindings::OrdinalOf(std::size_t stored, std::size_t chunk) const {
    std::size_t ordinal = chunks_[chunk].listedBefore;
    for (std::size_t i = chunks_[chunk].firstFinding; i < stored; ++i) ordinal += Listed(i) ? 1 : 0;
    return ordinal;
}

ListedFinding TextFindings::Describe(std::size_t stored, std::size_t chunk) const {
    const std::size_t unit = UnitOf(stored, chunk);
    const char16_t first = text_[unit];
    const char16_t second = unit + 1 < text_.size() ? text_[unit + 1] : u'\0';
    char32_t codePoint = first;
    std::size_t length = 1;
    if (IsHighSurrogate(first) && IsLowSurrogate(second)) {
        codePoint = unicode::JoinSurrogates(first, second);
        length = 2;
    } else if (first == u'\r' && second == u'\n') {
        length = 2;
    }
    return {OrdinalOf(stored, chunk),
            unit,
            length,
            codePoint,
            CategorySet(store_[stored].categories).Without(leftOut_),
            PositionOf(unit)};
}

ListedFinding TextFindings::At(std::size_t n) const {
    const auto after =
        std::upper_bound(chunks_.begin(), chunks_.end(), n,
                         [](std::size_t i, const Chunk& chunk) { return i < chunk.listedBefore; });
    const auto chunk = static_cast<std::size_t>(after - chunks_.begin()) - 1;
    std::size_t ordinal = chunks_[chunk].listedBefore;
    std::size_t i = chunks_[chunk].firstFinding;
    for (;; ++i) {
        if (!Listed(i)) continue;
        if (ordinal == n) break;
        ++ordinal;
    }
    return Describe(i, chunk);
}

std::u16string TextFindings::RowText(std::size_t n) const {
    const ListedFinding finding = At(n);
    return FindingRow(finding.position, finding.codePoint, finding.categories);
}

std::optional<ListedFinding> TextFindings::Next(std::size_t from) {
    SettleUnits();
    std::size_t chunk = from / kChunkUnits;
    while (true) {
        for (; chunk < chunks_.size(); ++chunk) {
            if (chunks_[chunk].present.Without(leftOut_).Empty()) continue;
            const std::size_t end =
                chunk + 1 < chunks_.size() ? chunks_[chunk + 1].firstFinding : store_.Size();
            for (std::size_t i = chunks_[chunk].firstFinding; i < end; ++i) {
                if (UnitOf(i, chunk) >= from && Listed(i)) return Describe(i, chunk);
            }
        }
        if (UnitsDone()) return std::nullopt;
        // On into what is not scanned yet; the chunk being scanned is looked at again.
        chunk = chunks_.size() - 1;
        ScanUnits(kChunkUnits * 64);
    }
}

std::optional<ListedFinding> TextFindings::Previous(std::size_t before) {
    ScanUpTo(std::min(before, text_.size()));
    if (before == 0 || store_.Size() == 0) return std::nullopt;
    std::size_t chunk = std::min((before - 1) / kChunkUnits, chunks_.size() - 1);
    bool lastChunk = true;
    while (true) {
        if (lastChunk || !chunks_[chunk].present.Without(leftOut_).Empty()) {
            const std::size_t end =
                chunk + 1 < chunks_.size() ? chunks_[chunk + 1].firstFinding : store_.Size();
            for (std::size_t i = end; i > chunks_[chunk].firstFinding; --i) {
                if (UnitOf(i - 1, chunk) < before && Listed(i - 1)) return Describe(i - 1, chunk);
            }
        }
        if (chunk == 0) return std::nullopt;
        --chunk;
        lastChunk = false;
    }
}

TextPosition TextFindings::PositionOf(std::size_t unit) const {
    // From the last chunk whose state at its start holds (an update may have made the later ones void).
    std::size_t chunk =
        std::min(unit / kChunkUnits, unitsUnchanged_ == kNone ? chunks_.size() - 1 : KeptChunk());
    if (chunks_[chunk].start.index > unit && chunk > 0) --chunk;
    ScanState state = chunks_[chunk].start;
    PlaceSink sink{unit, {}};
    ScanFindings(table_, text_, 0, unit + 1, true, state, sink);
    return sink.position;
}

LineEndForm TextFindings::FormBefore(std::size_t unit) const {
    const ScanState& state = UnitState();
    if (state.form != LineEndForm::None && state.index <= unit) return state.form;
    // The first LF, alone or after a CR, sets the form; the scan knows it once past it.
    const std::size_t from = state.form == LineEndForm::None ? std::min<std::size_t>(state.index, unit) : 0;
    const std::size_t lf = text_.substr(0, unit).find(u'\n', from);
    if (lf == std::u16string_view::npos) return LineEndForm::None;
    return lf > 0 && text_[lf - 1] == u'\r' ? LineEndForm::CrLf : LineEndForm::Lf;
}

CategorySet TextFindings::CategoriesOfUnit(std::size_t unit) const {
    if (unit >= text_.size()) return {};
    const char16_t here = text_[unit];
    if (unit > 0 && ((IsLowSurrogate(here) && IsHighSurrogate(text_[unit - 1])) ||
                     (here == u'\n' && text_[unit - 1] == u'\r'))) {
        --unit;  // the second unit of a pair or of a CR LF
    }
    const char16_t first = text_[unit];
    const char16_t next = unit + 1 < text_.size() ? text_[unit + 1] : u'\0';
    const std::uint16_t entry = table_.Entry(first);
    if ((entry & UnitFindingTable::kContextBit) == 0) return CategorySet(entry);
    if (IsHighSurrogate(first)) {
        if (!IsLowSurrogate(next)) return FindingCategory::LoneSurrogate;
        return table_.PairCategories(unicode::JoinSurrogates(first, next));
    }
    if (first == u'\r' && next != u'\n') return FindingCategory::LineEnd;
    // An LF alone or a CR LF: a finding where the text's first line end is of the other form.
    const LineEndForm form = FormBefore(unit);
    const LineEndForm own = first == u'\r' ? LineEndForm::CrLf : LineEndForm::Lf;
    return form != LineEndForm::None && form != own ? CategorySet(FindingCategory::LineEnd) : CategorySet();
}

const MixUp* TextFindings::MixUpAt(std::size_t unit) const {
    // The last span that starts at or before the unit; spans do not overlap.
    const std::span<const MixUp> mixUps = MixUps();
    const auto after = std::partition_point(mixUps.begin(), mixUps.end(),
                                            [&](const MixUp& mixUp) { return mixUp.first <= unit; });
    if (after == mixUps.begin() || (after - 1)->end <= unit) return nullptr;
    return &*(after - 1);
}

CategorySet TextFindings::FoundAt(std::size_t unit) const {
    const CategorySet categories = CategoriesOfUnit(unit);
    return MixUpAt(unit) != nullptr ? categories | FindingCategory::MixUp : categories;
}

std::u16string TextFindings::ListRowText(std::size_t row) const {
    if (row < ListedMixUps()) {
        const MixUp& mixUp = mixUps_[row];
        return MixUpRow(PositionOf(mixUp.first), text_, 0, mixUp);
    }
    return RowText(row - ListedMixUps());
}

std::size_t TextFindings::ListRowUnit(std::size_t row) const {
    return row < ListedMixUps() ? mixUps_[row].first : At(row - ListedMixUps()).unit;
}

std::optional<std::size_t> TextFindings::NextStop(std::size_t from) {
    const std::optional<ListedFinding> finding = Next(from);
    if (leftOut_.Has(FindingCategory::MixUp)) return finding ? std::optional(finding->unit) : std::nullopt;
    // A mix-up that starts before that finding, or at it (one stop for both).
    const std::size_t upTo = finding ? finding->unit + 1 : text_.size();
    ScanMixUpsTo(upTo);
    const auto next = std::partition_point(mixUps_.begin(), mixUps_.end(),
                                           [&](const MixUp& mixUp) { return mixUp.first < from; });
    if (next != mixUps_.end() && next->first < upTo) return next->first;
    return finding ? std::optional(finding->unit) : std::nullopt;
}

std::optional<std::size_t> TextFindings::PreviousStop(std::size_t before) {
    const std::optional<ListedFinding> finding = Previous(before);
    if (leftOut_.Has(FindingCategory::MixUp)) return finding ? std::optional(finding->unit) : std::nullopt;
    ScanMixUpsTo(before);
    const auto after = std::partition_point(mixUps_.begin(), mixUps_.end(),
                                            [&](const MixUp& mixUp) { return mixUp.first < before; });
    if (after != mixUps_.begin() && (!finding || (after - 1)->first > finding->unit))
        return (after - 1)->first;
    return finding ? std::optional(finding->unit) : std::nullopt;
}

std::size_t TextFindings::MemoryBytes() const {
    std::size_t mixUps = mixUps_.capacity() * sizeof(MixUp) + mixUpStops_.capacity() * sizeof(std::size_t);
    for (const MixUp& mixUp : mixUps_) {
        if (mixUp.repaired.capacity() > std::u16string().capacity()) {  // beyond the string's own room
            mixUps += (mixUp.repaired.capacity() + 1) * sizeof(char16_t);
        }
    }
    return store_.MemoryBytes() + chunks_.capacity() * sizeof(Chunk) + mixUps;
}

}  // namespace glyphery::findings
