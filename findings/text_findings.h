// The findings of a whole text, for the window: counted in slices off the path of a key, listed
// as a virtual list, stepped through (F8, Shift+F8), asked about one unit, and kept up to date
// as the text changes, redoing only what a change can have touched. The mix-ups (spans, not
// units) are found by a scan of their own that keeps pace with the units' scan.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "findings/finding_category.h"
#include "findings/finding_scan.h"
#include "findings/mix_up.h"
#include "findings/unit_findings.h"
#include "listing/code_page.h"

namespace glyphery::findings {

// Where a category was first found.
struct FindingPlace {
    std::size_t unit;
    TextPosition position;
};

// One finding of the list.
struct ListedFinding {
    std::size_t ordinal;     // its row in the list of findings
    std::size_t unit;        // the unit it is reported at: a pair's high half, a CR LF's CR
    std::size_t length;      // 2 for a pair and a CR LF, else 1
    char32_t codePoint;      // the pair's for a pair
    CategorySet categories;  // those that are not left out
    TextPosition position;
};

class TextFindings {
public:
    // The units scanned at a time for one chunk of the text: a chunk keeps the scan's state at
    // its start, which is where an update starts again, and bounds what a place costs to find.
    static constexpr std::size_t kChunkUnits = 4096;

    explicit TextFindings(const CodePage& page);

    // The text to find in, valid and unchanged until the next Update (the listing's own copy
    // serves). Its first `unchanged` units are those of the text given before, as the caller
    // vouches (the listing's Update returns that many): the findings that depend on them alone
    // are kept, the rest is dropped and scanned again by ScanSome.
    void Update(std::u16string_view text, std::size_t unchanged = 0);

    // Scans at least `budget` more units for the units' findings and `mixUpBudget` more for the
    // mix-ups (which cost more a unit), or what is left (one more at the end of a slice when a
    // pair or a CR LF straddles it, the rest of a line's segment for the mix-ups); true once the
    // whole text is scanned for both.
    bool ScanSome(std::size_t budget, std::size_t mixUpBudget);
    bool ScanSome(std::size_t budget) { return ScanSome(budget, budget); }
    bool Done() const { return UnitsDone() && MixUpsDone(); }
    // How far both scans have come.
    std::size_t Scanned() const {
        return std::min(static_cast<std::size_t>(UnitState().index), KeptMixUps().position);
    }

    // How often each category was found in the part scanned, whatever is left out, and where first.
    std::size_t CountOf(FindingCategory category) const {
        if (category == FindingCategory::MixUp) return KeptMixUps().mixUps;
        return unitsUnchanged_ == kNone ? counts_[Index(category)] : KeptCountOf(category);
    }
    std::optional<FindingPlace> FirstOf(FindingCategory category) const;

    // Categories left out of the list and of the steps, as --allow leaves them out: a finding
    // none of whose categories is left in is not listed.
    void SetLeftOut(CategorySet leftOut);
    CategorySet LeftOut() const { return leftOut_; }

    // The list of the units' findings (those scanned so far), in the order of the text. n < Count().
    std::size_t Count() const {
        return unitsUnchanged_ == kNone ? listedTotal_ : chunks_[KeptChunk()].listedBefore;
    }
    ListedFinding At(std::size_t n) const;
    // Its row: "14:3  U+202E RIGHT-TO-LEFT OVERRIDE  bidi".
    std::u16string RowText(std::size_t n) const;

    // The mix-ups found so far, in the order of the text, left out or not; once the scan is done,
    // every mix-up of the text.
    std::span<const MixUp> MixUps() const { return {mixUps_.data(), KeptMixUps().mixUps}; }
    bool MixUpsDone() const { return KeptMixUps().position >= text_.size(); }
    // A number that changes whenever mix-ups are found or dropped (for the marks to be drawn again).
    std::uint64_t MixUpChanges() const { return mixUpChanges_; }
    // The mix-up found so far whose span holds unit `unit`, if any (left out or not).
    const MixUp* MixUpAt(std::size_t unit) const;

    // The window's list of findings: the mix-ups first (unless left out), then the units'
    // findings, each part in the order of the text. row < ListRowCount().
    std::size_t ListRowCount() const { return ListedMixUps() + Count(); }
    // "Mix-up at line 3, column 7: UTF-8 read as 1252: Ã¡ → á" for a mix-up, RowText for the rest.
    std::u16string ListRowText(std::size_t row) const;
    // The unit a row goes to: a mix-up's first unit, a finding's unit.
    std::size_t ListRowUnit(std::size_t row) const;

    // How many mix-ups and listed findings at the start of each part of the list have stayed as
    // they were since the last ListLooked (dropped by no update, left out or not): the rows the
    // window's list can keep.
    struct ListKept {
        std::size_t mixUps;
        std::size_t findings;
    };
    ListKept KeptSinceListLooked() const {
        return {std::min(mixUpsLow_, KeptMixUps().mixUps), std::min(findingsLow_, Count())};
    }
    void ListLooked() {
        mixUpsLow_ = kNone;
        findingsLow_ = kNone;
    }

    // The stops of F8 and Shift+F8, in the order of the text: the first unit of each listed mix-up
    // and each listed finding's unit. The first stop at unit `from` or after it, and the last one
    // before unit `before`; both scan on as far as they need to.
    std::optional<std::size_t> NextStop(std::size_t from);
    std::optional<std::size_t> PreviousStop(std::size_t before);

    // What unit `unit` was found to be: CategoriesOfUnit, and MixUp where a span found so far
    // holds it.
    CategorySet FoundAt(std::size_t unit) const;

    // The first listed finding reported at unit `from` or after it, and the last one reported
    // before unit `before`; both scan on as far as they need to.
    std::optional<ListedFinding> Next(std::size_t from);
    std::optional<ListedFinding> Previous(std::size_t before);

    // Every category of the finding unit `unit` belongs to, left out or not (the low half of a
    // pair and the LF of a CR LF belong to the unit before); empty for a unit that is no
    // finding. Needs no scan: the unit and its neighbours decide, and for a line end the text's
    // first one.
    CategorySet CategoriesOfUnit(std::size_t unit) const;

    // The place of unit `unit` (a line and a column, as the list of findings counts them); it may
    // scan up to one chunk's units, or the rest of the text where it is not scanned yet.
    TextPosition PlaceOf(std::size_t unit) const { return PositionOf(unit); }

    // The heap the findings take beyond the text: their store, the chunks and the mix-ups.
    std::size_t MemoryBytes() const;

    // The mix-up scan keeps where it stood about every kMixUpStopUnits units, to start again
    // from there after a change further on.
    static constexpr std::size_t kMixUpStopUnits = 16384;

private:
    struct Stored {
        std::uint16_t offset;  // from the start of its chunk
        std::uint16_t categories;
    };
    // The findings, four bytes each, in blocks that never move: no copy as they grow.
    class Store {
    public:
        std::size_t Size() const { return size_; }
        const Stored& operator[](std::size_t i) const { return blocks_[i >> kBlockShift][i & kBlockMask]; }
        void PushBack(Stored stored);
        void Truncate(std::size_t size);
        std::size_t MemoryBytes() const;

    private:
        static constexpr unsigned kBlockShift = 14;
        static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockShift;
        static constexpr std::size_t kBlockMask = kBlockSize - 1;
        std::vector<std::unique_ptr<Stored[]>> blocks_;
        std::size_t size_ = 0;
    };
    struct Chunk {
        ScanState start;           // its state.index may be past the chunk's first unit, when
                                   // the chunk before ended in a pair or a CR LF
        std::size_t firstFinding;  // in the store
        std::size_t listedBefore;  // listed findings in the chunks before
        CategorySet present;       // every category of its findings
    };
    class Recorder;

    static std::size_t Index(FindingCategory category) { return static_cast<std::size_t>(category); }
    std::size_t ChunkOfFinding(std::size_t stored) const;
    std::size_t UnitOf(std::size_t stored, std::size_t chunk) const;
    bool Listed(std::size_t stored) const;
    std::size_t OrdinalOf(std::size_t stored, std::size_t chunk) const;
    ListedFinding Describe(std::size_t stored, std::size_t chunk) const;
    TextPosition PositionOf(std::size_t unit) const;
    void DropFrom(std::size_t chunk);
    void ScanUpTo(std::size_t unit);
    bool UnitsDone() const { return UnitState().index >= text_.size(); }
    // An update only notes how much of the units' findings it keeps, and the next scan or step
    // drops the rest (off the path of a key); until then the answers are those of what is kept:
    // the chunks before KeptChunk(), and the state at its start.
    std::size_t KeptChunk() const {
        return std::min(unitsUnchanged_ == 0 ? 0 : (unitsUnchanged_ - 1) / kChunkUnits, chunks_.size() - 1);
    }
    const ScanState& UnitState() const {
        return unitsUnchanged_ == kNone ? state_ : chunks_[KeptChunk()].start;
    }
    std::size_t KeptCountOf(FindingCategory category) const;
    void SettleUnits();
    bool ScanUnits(std::size_t budget);
    // Scans the mix-ups on until every one that starts before `unit` is found.
    void ScanMixUpsTo(std::size_t unit);
    // What the changes since the last scan keep of the mix-up scan: the stops and the mix-ups
    // before the place it starts again, where nothing before it looked past the unchanged units.
    // An update only notes how much it keeps; the scan drops the rest (off the path of a key).
    struct MixUpsKept {
        std::size_t stops;
        std::size_t mixUps;
        std::size_t position;
    };
    MixUpsKept KeptMixUps() const;
    void SettleMixUps();
    std::size_t ListedMixUps() const {
        return leftOut_.Has(FindingCategory::MixUp) ? 0 : KeptMixUps().mixUps;
    }
    LineEndForm FormBefore(std::size_t unit) const;

    const UnitFindingTable& table_;
    std::u16string_view text_;
    ScanState state_;
    std::vector<Chunk> chunks_;
    Store store_;
    CategorySet leftOut_;
    std::size_t listedTotal_ = 0;
    std::array<std::size_t, kCategoryCount> counts_{};
    std::array<std::size_t, kCategoryCount> firsts_{};  // unit indexes; kNone when not found
    MixUpScanner mixUpScanner_;
    std::vector<MixUp> mixUps_;
    std::vector<std::size_t> mixUpStops_{0};  // where the mix-up scan stood, in order
    std::size_t mixUpsUnchanged_ = kNone;     // the units every update since the scan kept
    std::size_t unitsUnchanged_ = kNone;      // the same for the units' findings
    std::size_t mixUpsLow_ = kNone;           // the fewest mix-ups kept since ListLooked
    std::size_t findingsLow_ = kNone;         // the fewest listed findings kept since ListLooked
    std::uint64_t mixUpChanges_ = 0;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
};

}  // namespace glyphery::findings
