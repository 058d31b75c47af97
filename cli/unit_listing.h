// What glyphery-list writes for the decoded units of one input: the list lines (readable or
// raw), the lines with details, JSON Lines, only the findings of --check with their lines and
// columns, or the input with its mix-ups undone (--unmix); and the diagnostics for invalid input.
// The findings, lines and columns come from the core's one scan, the mix-ups from the core's
// finder, line by line as the lines end; each unit's constant fields are made once, on first use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/decimal_counter.h"
#include "cli/input_decoding.h"
#include "cli/list_options.h"
#include "cli/output_buffer.h"
#include "findings/finding_scan.h"
#include "findings/mix_up.h"
#include "findings/unit_findings.h"
#include "listing/code_page.h"

namespace glyphery::cli {

// Appends UTF-16 as UTF-8; a lone surrogate becomes its three generalised UTF-8 bytes (WTF-8,
// ED A0 80 to ED BF BF), so that no unit is lost.
void AppendWtf8(std::string& out, std::u16string_view text);

// A file name, which is bytes, as a JSON string: its well-formed UTF-8 as it is (with JSON's
// escapes), and each byte that is not part of a well-formed sequence as \uDC80 to \uDCFF, the
// low surrogate U+DC00 plus the byte, from which a reader can get the exact bytes back.
void AppendJsonFileName(std::string& out, std::string_view name);

class UnitListing {
public:
    UnitListing(const ListOptions& options, const CodePage& page, OutputBuffer& out,
                OutputBuffer& diagnostics);
    ~UnitListing();
    UnitListing(const UnitListing&) = delete;
    UnitListing& operator=(const UnitListing&) = delete;

    // `name` is how findings and diagnostics name the input ("-" for standard input);
    // `markSkipped` says it began with a byte order mark, which --unmix writes again.
    void BeginInput(std::string name, std::string encodingName, bool markSkipped);
    void Take(const DecodedBlock& block);
    void EndInput();
    // Writes out what is ready: everything up to the last line that has ended.
    void Flush();

    // Whether --check found anything in any input so far.
    bool Found() const { return found_; }
    // Whether a write failed, after which nothing more is written.
    bool Failed() const { return out_.Failed() || diagnostics_.Failed(); }

private:
    class CheckSink;
    class InvalidSink;
    class EveryUnitSink;

    // A unit's constant text with the part that names its code point marked, so that the two
    // halves of a pair can have their pair's code point and name put in its place.
    // Its text is followed by kPadding bytes, so that it can be copied in blocks of that size.
    struct Pieces {
        std::string text;
        std::uint32_t size = 0;         // of the text without its padding; 0 until made
        std::uint32_t codePointAt = 0;  // where the code point's part begins
        std::uint32_t restAt = 0;       // and where what follows it begins
    };
    // Each piece is followed by this many bytes, so that copying it in blocks of kCopyBlock
    // never reads past its end, and a piece of up to kStraightCopy bytes is copied in as many
    // blocks, always, with no branch.
    static constexpr std::size_t kCopyBlock = 64;
    static constexpr std::size_t kJsonStraight = 4 * kCopyBlock;     // most units' JSON
    static constexpr std::size_t kDetailsStraight = 2 * kCopyBlock;  // most units' details
    static constexpr std::size_t kPadding = kJsonStraight;
    static void Pad(Pieces& pieces);

    void ListFast(const DecodedBlock& block);
    // Takes block.units[from, to), the first of them unit unitsBefore_ of the input.
    void TakeUnits(const DecodedBlock& block, std::size_t from, std::size_t to);
    // --check and --unmix: the units wait in pending_ until the segments they are in are
    // complete, the mix-ups of those are found, and then they are taken.
    void Hold(const DecodedBlock& block);
    void TakeReady(bool textEnds);
    void DropMixUpsOverInvalid(std::size_t from);
    void EmitMixUp(const findings::MixUp& mixUp, std::u16string_view message);
    void Unmix(std::size_t from, std::size_t to);
    void WriteUtf8(const char16_t* units, std::size_t count);
    void Scan(std::u16string_view units, std::uint64_t first, std::uint64_t to, bool textEnds);
    std::uint64_t OffsetOf(std::uint64_t index) const;
    const InvalidBytes* TakeInvalid(std::uint64_t index);
    void Diagnose(const InvalidBytes& invalid);

    void EmitUnit(std::uint64_t index, char16_t unit, char32_t codePoint, bool pairHalf,
                  const findings::TextPosition& position);
    // Units that are no findings, line ends or surrogates, one after the other on one line.
    void EmitRun(const char16_t* units, std::uint64_t index, std::size_t count,
                 const findings::TextPosition& position);
    void EmitJson(std::uint64_t index, char16_t unit, char32_t codePoint, bool pairHalf,
                  const findings::TextPosition& position, std::uint64_t offset, const InvalidBytes* invalid);
    void EmitJsonSlowly(const Pieces& pieces, std::uint64_t index, char32_t codePoint, bool pairHalf,
                        const findings::TextPosition& position, std::uint64_t offset,
                        const InvalidBytes* invalid);
    void EmitDetails(std::uint64_t index, char16_t unit, char32_t codePoint, bool pairHalf,
                     std::uint64_t offset);
    void EmitFinding(const findings::ScannedUnit& unit, findings::CategorySet categories);
    void EmitInvalid(const findings::TextPosition& position, const InvalidBytes& invalid,
                     std::uint64_t offset);
    void AppendPrefix(std::string& out, const findings::TextPosition& position) const;

    std::string_view CachedLine(char16_t unit);
    const Pieces& JsonPieces(char16_t unit) {
        const Pieces& pieces = jsonPieces_[unit];
        return pieces.size != 0 ? pieces : MakeJsonPieces(unit);
    }
    const Pieces& DetailsPieces(char16_t unit) {
        const Pieces& pieces = detailsPieces_[unit];
        return pieces.size != 0 ? pieces : MakeDetailsPieces(unit);
    }
    const Pieces& MakeJsonPieces(char16_t unit);
    const Pieces& MakeDetailsPieces(char16_t unit);
    const std::string& CodePointPart(char32_t codePoint, bool json);
    std::string FindingTexts(const findings::ScannedUnit& unit, findings::CategorySet categories) const;

    const ListOptions& options_;
    const CodePage& page_;
    const findings::UnitFindingTable& table_;
    OutputBuffer& out_;
    OutputBuffer& diagnostics_;
    std::string name_;
    std::string encodingName_;
    Pieces jsonHead_;  // {"file":"...","index":
    // The numbers of the unit written last, in digits.
    DecimalCounter index_;
    DecimalCounter offset_;
    DecimalCounter line_;
    DecimalCounter column_;
    bool found_ = false;

    // Per input: the scan, the units before the current block, and a unit left over from the
    // block before (a CR or a high surrogate, which the next unit decides).
    findings::ScanState state_;
    std::uint64_t unitsBefore_ = 0;
    bool carried_ = false;
    char16_t carriedUnit_ = 0;
    std::uint64_t carriedOffset_ = 0;
    // The block being taken: its first unit's index, the next of its invalid bytes and the
    // index of the unit that stands for them (kNoUnit when none is left).
    static constexpr std::uint64_t kNoUnit = ~std::uint64_t{0};
    const DecodedBlock* block_ = nullptr;
    std::uint64_t blockBase_ = 0;
    std::size_t nextInvalid_ = 0;
    std::uint64_t nextInvalidUnit_ = kNoUnit;
    void FindNextInvalid();

    // Per unit, filled on first use: the list line with its line end (in a slot of 32 bytes,
    // the last its size, when it fits), and the constant parts of the other forms.
    struct LineSlot {
        char bytes[31];
        std::uint8_t size;  // 0 until filled; kLongLine when the line is only in lines_
    };
    static constexpr std::uint8_t kLongLine = 0xFF;
    const LineSlot& Slot(char16_t unit);
    std::vector<LineSlot> slots_;
    std::vector<std::string> lines_;
    std::vector<Pieces> jsonPieces_;
    std::vector<Pieces> detailsPieces_;
    std::vector<std::string> findingTexts_;  // of a unit alone; "" until made
    std::vector<bool> findingTextsMade_;
    // The parts of the first pairs' code points, and their findings' texts: only so many are
    // kept, so that memory stays bounded whatever the input.
    static constexpr std::size_t kKeptPairTexts = 4096;
    std::unordered_map<char32_t, std::string> jsonCodePoints_;
    std::unordered_map<char32_t, std::string> detailsCodePoints_;
    std::unordered_map<char32_t, std::string> pairFindingTexts_;
    std::string scratch_;
    std::u16string scratch16_;

    // Mix-ups: whether they are looked for, the units not taken yet (the first of them, when
    // contextUnits_ is 1, taken already and kept for the line end rule, which looks one unit
    // back), the input's index of pending_'s first unit, where in pending_ the next segment
    // starts, and the mix-ups found and not yet written.
    bool findsMixUps_ = false;
    bool markSkipped_ = false;
    DecodedBlock pending_;
    std::uint64_t pendingBase_ = 0;
    std::size_t contextUnits_ = 0;
    std::size_t segmentStart_ = 0;
    std::vector<findings::MixUp> mixUps_;
    std::vector<std::u16string> mixUpMessages_;  // --check: what each says, made in its segment
    std::size_t nextMixUp_ = 0;
};

}  // namespace glyphery::cli
