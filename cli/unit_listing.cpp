// The per-unit output of glyphery-list. The plain listing writes each unit's line from a table
// filled on first use; the other forms run the core's scan over each block and write each unit
// from its constant parts, made once, and the few numbers that change.
#include "cli/unit_listing.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "findings/finding_text.h"
#include "listing/character_line.h"
#include "listing/row_look.h"
#include "listing/unit_verdict.h"
#include "listing/utf8_code_page.h"
#include "unicode/character_names.h"
#include "unicode/utf16.h"

namespace glyphery::cli {
namespace {

using findings::CategorySet;
using findings::FindingCategory;
using findings::ScannedUnit;
using findings::TextPosition;

using unicode::IsSurrogate;

// The 24 characters hold the longest value, 20 digits, so the conversion cannot run out of room
// and its error is not looked at.
void AppendNumber(std::string& out, std::uint64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

char* Put(char* at, std::string_view bytes) {
    std::memcpy(at, bytes.data(), bytes.size());
    return at + bytes.size();
}

// A literal whose size the compiler knows, copied as such.
template <std::size_t Size>
char* PutLiteral(char* at, const char (&literal)[Size]) {
    std::memcpy(at, literal, Size - 1);
    return at + Size - 1;
}

// Collects the digits from the lowest up, then writes them in reverse. `width` is a minimum and at
// most 8: 0x41 in width 4 gives 0041, while 0x1F600 gives its five digits.
void AppendHex(std::string& out, unsigned value, int width) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    char digits[8];
    int count = 0;
    do {
        digits[count++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0 || count < width);
    while (count > 0) out.push_back(digits[--count]);
}

void AppendCodePoint(std::string& out, char32_t c) {
    out += "U+";
    AppendHex(out, static_cast<unsigned>(c), 4);
}

// "41", "82 A0": bytes in hex, a space between.
void AppendBytes(std::string& out, const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (i > 0) out.push_back(' ');
        AppendHex(out, bytes[i], 2);
    }
}

// Keeps the output valid UTF-8 whatever the units are: a surrogate pair is written as its one
// character, and a lone surrogate, which UTF-8 cannot hold, as an escape. The quotes are written
// here, so callers add none.
void AppendJsonString(std::string& out, std::u16string_view text) {
    out.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool pair = unicode::IsPairAt(text, i);
        if (unit == u'"' || unit == u'\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(unit));
        } else if (unit == u'\t') {
            out += "\\t";
        } else if (unit == u'\n') {
            out += "\\n";
        } else if (unit == u'\r') {
            out += "\\r";
        } else if (unit < 0x20 || unit == 0x7F || (IsSurrogate(unit) && !pair)) {
            // JSON escapes any unit, a lone surrogate included, as \uXXXX.
            out += "\\u";
            AppendHex(out, unit, 4);
        } else if (pair) {
            AppendWtf8(out, text.substr(i, 2));
            ++i;
        } else {
            AppendWtf8(out, text.substr(i, 1));
        }
    }
    out.push_back('"');
}

// Widens byte by byte, so it is right for ASCII alone; text in UTF-8 would come out as one unit
// for each byte.
void AppendJsonString(std::string& out, std::string_view ascii) {
    const std::u16string wide(ascii.begin(), ascii.end());
    AppendJsonString(out, wide);
}

// The name as the window names a character: the name, else the control alias.
std::string NameOf(char32_t c, bool surrogate) {
    if (surrogate) return {};
    return unicode::DisplayName(c);
}

void AppendReadable(std::string& out, char32_t c) {
    std::u16string readable;
    AppendReadableCharacter(readable, c);
    AppendWtf8(out, readable);
}

}  // namespace

void AppendWtf8(std::string& out, std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // One and two bytes here, the rest by the listing's own encoder.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (c < 0x800) {
            const char two[2] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
            out.append(two, 2);
            continue;
        }
        if (unicode::IsPairAt(text, i)) {
            // A pair becomes one code point and uses up two units; a surrogate without its partner
            // goes to the encoder by itself.
            c = unicode::JoinSurrogates(text[i], text[i + 1]);
            ++i;
        }
        AppendUtf8(out, c);
    }
}

void AppendJsonFileName(std::string& out, std::string_view name) {
    out.push_back('"');
    while (!name.empty()) {
        const std::size_t length =
            WellFormedUtf8Length(reinterpret_cast<const unsigned char*>(name.data()), name.size());
        if (length == 0) {
            out += "\\uDC";
            AppendHex(out, static_cast<unsigned char>(name[0]), 2);
            name.remove_prefix(1);
            continue;
        }
        const unsigned char lead = static_cast<unsigned char>(name[0]);
        if (lead == '"' || lead == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(lead));
        } else if (lead < 0x20 || lead == 0x7F) {
            out += "\\u";
            AppendHex(out, lead, 4);
        } else {
            out.append(name.substr(0, length));
        }
        name.remove_prefix(length);
    }
    out.push_back('"');
}

// --check: each finding of the scan, but the categories --allow takes away.
class UnitListing::CheckSink {
public:
    static constexpr bool kEveryUnit = false;
    explicit CheckSink(UnitListing& listing) : listing_(listing) {}
    void Found(const ScannedUnit& unit) {
        // A unit with several categories is reported for those that --allow leaves, and skipped
        // when none is left.
        const CategorySet categories = unit.categories.Without(listing_.options_.allowed);
        if (!categories.Empty()) listing_.EmitFinding(unit, categories);
    }

private:
    UnitListing& listing_;
};

// --check: the one unit that stands for invalid bytes, whatever the scan makes of U+FFFD.
class UnitListing::InvalidSink {
public:
    static constexpr bool kEveryUnit = true;
    explicit InvalidSink(UnitListing& listing) : listing_(listing) {}
    void Unit(const ScannedUnit& unit) {
        // Taking the entry also moves nextInvalid_ on; without that, Scan would stop at the same
        // unit for ever.
        const InvalidBytes* invalid = listing_.TakeInvalid(unit.index);
        if (invalid == nullptr) return;
        if (listing_.options_.allowed.Has(FindingCategory::Invalid)) {
            // Goes to standard error and leaves found_ alone, so it is not counted as a finding.
            listing_.Diagnose(*invalid);  // allowed, but never silent
        } else {
            listing_.EmitInvalid(unit.position, *invalid, listing_.OffsetOf(unit.index));
        }
    }

private:
    UnitListing& listing_;
};

// --details and --json: every unit, a pair's halves and a CR LF's two units each on their own.
class UnitListing::EveryUnitSink {
public:
    static constexpr bool kEveryUnit = true;
    explicit EveryUnitSink(UnitListing& listing) : listing_(listing) {}
    void Unit(const ScannedUnit& unit) {
        if (unit.length == 1) {
            listing_.EmitUnit(unit.index, static_cast<char16_t>(unit.codePoint), unit.codePoint, false,
                              unit.position);
        } else if (unit.codePoint == U'\r') {
            // The LF is given the column after the CR on the same line, as it still belongs to the
            // line it ends.
            listing_.EmitUnit(unit.index, u'\r', U'\r', false, unit.position);
            listing_.EmitUnit(unit.index + 1, u'\n', U'\n', false,
                              {unit.position.line, unit.position.column + 1});
        } else {
            // U+1F600 gives D83D and DE00, with indexes one apart but the same code point and, as
            // it is one character, the same line and column.
            listing_.EmitUnit(unit.index, unicode::HighSurrogateOf(unit.codePoint), unit.codePoint, true,
                              unit.position);
            listing_.EmitUnit(unit.index + 1, unicode::LowSurrogateOf(unit.codePoint), unit.codePoint, true,
                              unit.position);
        }
    }

    // A run is units on one line, one column each, which EmitRun can write without asking about
    // pairs or line ends.
    void Run(const char16_t* units, std::uint64_t index, std::size_t count, const TextPosition& position) {
        listing_.EmitRun(units, index, count, position);
    }

private:
    UnitListing& listing_;
};

// The tables have an entry for each of the 65536 values of a char16_t, so a unit indexes them
// without a check. Those of the JSON, details and check forms are sized only for the form that
// reads them; under another form they are empty and must not be indexed.
UnitListing::UnitListing(const ListOptions& options, const CodePage& page, OutputBuffer& out,
                         OutputBuffer& diagnostics)
    : options_(options),
      page_(page),
      table_(findings::FindingTableFor(page)),
      out_(out),
      diagnostics_(diagnostics),
      slots_(65536),
      lines_(65536) {
    if (options_.form == OutputForm::Json) jsonPieces_.resize(65536);
    if (options_.form == OutputForm::Details) detailsPieces_.resize(65536);
    if (options_.form == OutputForm::Check) {
        findingTexts_.resize(65536);
        findingTextsMade_.resize(65536);
    }
    // Finding mix-ups means holding text back until a segment is complete, so it is switched on
    // only where the result is used: under --unmix, and under --check unless --allow names that
    // category.
    findsMixUps_ = options_.form == OutputForm::Unmix ||
                   (options_.form == OutputForm::Check && !options_.allowed.Has(FindingCategory::MixUp));
}

UnitListing::~UnitListing() = default;

// Starts an input: indexes, line position and held text go back to the beginning, while the tables
// by unit and found_ stay, since they hold for the whole run. It has to come before the first
// Take, because the JSON head and the messages carry the input's name and encoding.
void UnitListing::BeginInput(std::string name, std::string encodingName, bool markSkipped) {
    name_ = std::move(name);
    encodingName_ = std::move(encodingName);
    markSkipped_ = markSkipped;
    // The decoder leaves the mark out of the units, so it is put back here, in its UTF-8 form
    // whatever the input's encoding was, because --unmix writes UTF-8.
    if (options_.form == OutputForm::Unmix && markSkipped_) out_.Append("\xEF\xBB\xBF");
    pending_.units.clear();
    pending_.offsets.clear();
    pending_.invalid.clear();
    pendingBase_ = 0;
    contextUnits_ = 0;
    segmentStart_ = 0;
    mixUps_.clear();
    mixUpMessages_.clear();
    nextMixUp_ = 0;
    jsonHead_.text = "{\"file\":";
    AppendJsonFileName(jsonHead_.text, name_);
    jsonHead_.text += ",\"index\":";
    Pad(jsonHead_);
    state_ = {};
    unitsBefore_ = 0;
    carried_ = false;
}

// An empty string means not made yet; a made line ends in a newline and so is never empty. It
// depends on the unit, the page and --raw alone, so it holds for later inputs too, and the view
// returned stays good because the string is not changed again.
std::string_view UnitListing::CachedLine(char16_t unit) {
    std::string& line = lines_[unit];
    if (line.empty()) {
        if (options_.raw) {
            AppendWtf8(line, FormatCharacterLine(unit, page_));
        } else {
            scratch16_.clear();
            AppendReadableLine(scratch16_, unit, page_);
            AppendWtf8(line, scratch16_);
        }
        line.push_back('\n');
    }
    return line;
}

// A copy of the line in fixed room, which ListFast passes to AppendSlot. Size 0 means not filled
// yet, and kLongLine that the line did not fit and has to be taken from CachedLine.
const UnitListing::LineSlot& UnitListing::Slot(char16_t unit) {
    LineSlot& slot = slots_[unit];
    if (slot.size == 0) {
        const std::string_view line = CachedLine(unit);
        if (line.size() < sizeof slot.bytes) {
            std::memcpy(slot.bytes, line.data(), line.size());
            slot.size = static_cast<std::uint8_t>(line.size());
        } else {
            slot.size = kLongLine;
        }
    }
    return slot;
}

// For one bad byte this gives "glyphery-list: a.txt: byte offset 5: invalid UTF-8 (FF), listed as
// U+FFFD". It waits in a buffer of its own, so its order relative to the listed lines is not kept.
void UnitListing::Diagnose(const InvalidBytes& invalid) {
    std::string text = "glyphery-list: " + name_ + ": byte offset ";
    AppendNumber(text, invalid.offset);
    text += ": invalid " + encodingName_ + " (";
    AppendBytes(text, invalid.bytes.data(), invalid.size);
    text += "), listed as U+FFFD\n";
    diagnostics_.Append(text);
}

void UnitListing::ListFast(const DecodedBlock& block) {
    std::size_t nextInvalid = 0;
    for (std::size_t i = 0; i < block.units.size(); ++i) {
        // One cursor is enough because the entries ascend by unitIndex, which counts from the
        // block's start. The U+FFFD itself is listed below like other units.
        if (nextInvalid < block.invalid.size() && block.invalid[nextInvalid].unitIndex == i) {
            Diagnose(block.invalid[nextInvalid++]);
        }
        const char16_t unit = block.units[i];
        const LineSlot& slot = Slot(unit);
        if (slot.size != kLongLine) {
            out_.AppendSlot(slot.bytes, slot.size);
        } else {
            out_.Append(CachedLine(unit));
        }
    }
}

// The plain list needs no positions, so it skips the scan. Where mix-ups are looked for, the block
// first joins the held text, because one may run across a block's end; otherwise its units are
// scanned at once and at most one undecided unit is kept.
void UnitListing::Take(const DecodedBlock& block) {
    if (options_.form == OutputForm::List) {
        ListFast(block);
        return;
    }
    if (findsMixUps_) {
        Hold(block);
        TakeReady(false);
        return;
    }
    TakeUnits(block, 0, block.units.size());
}

// Scans the block's units from `from` up to `to`, which is not included. unitsBefore_ counts the
// input's units taken so far, and blockBase_ is the input index of the block's first unit: with
// 1000 taken and `from` 1, it is 999.
void UnitListing::TakeUnits(const DecodedBlock& block, std::size_t from, std::size_t to) {
    if (to <= from) return;
    block_ = &block;
    blockBase_ = unitsBefore_ - from;
    nextInvalid_ = 0;
    while (nextInvalid_ < block.invalid.size() && block.invalid[nextInvalid_].unitIndex < from)
        ++nextInvalid_;
    FindNextInvalid();
    if (carried_) {
        // The unit left over, decided by this block's first.
        const char16_t two[2] = {carriedUnit_, block.units[from]};
        // The scan is given both units but an end after the first: the second is there to be
        // looked at, as a CR needs to know whether an LF follows. Where the two are taken
        // together, state_.index is already past the second one.
        Scan(std::u16string_view(two, 2), unitsBefore_ - 1, unitsBefore_, false);
        carried_ = false;
    }
    const std::u16string_view units = std::u16string_view(block.units).substr(from, to - from);
    Scan(units, unitsBefore_, unitsBefore_ + units.size(), false);
    unitsBefore_ += units.size();
    // The scan stopped short of the last unit because what follows decides it. The unit and its
    // offset are copied, as this block may be gone by the next call.
    if (state_.index < unitsBefore_) {
        carried_ = true;
        carriedUnit_ = units.back();
        carriedOffset_ = block.offsets[to - 1];
    }
    // The block is the caller's, so no pointer to it is kept. With block_ null, the call below
    // leaves no unit for TakeInvalid to match, and OffsetOf gives carriedOffset_.
    block_ = nullptr;
    FindNextInvalid();
}

// An entry's unitIndex counts from its own block's start, so it is moved by the units already
// held: with 100 held, 3 becomes 103. Blocks come in input order, so the entries stay ascending,
// as the searches in them need.
void UnitListing::Hold(const DecodedBlock& block) {
    const std::size_t at = pending_.units.size();
    pending_.units.append(block.units);
    // --unmix writes bytes, not their offsets.
    if (options_.form != OutputForm::Unmix)
        pending_.offsets.insert(pending_.offsets.end(), block.offsets.begin(), block.offsets.end());
    for (InvalidBytes invalid : block.invalid) {
        invalid.unitIndex += at;
        pending_.invalid.push_back(invalid);
    }
}

// Finds the mix-ups of the complete segments in pending_, passes those segments on and keeps the
// rest. pendingBase_ is the input index of pending_.units[0], contextUnits_ the number of units in
// front that were passed on before, and segmentStart_ where judging goes on. With `textEnds` the
// last segment counts as complete too.
void UnitListing::TakeReady(bool textEnds) {
    // The complete segments, judged as the core judges a whole text: the same cuts, and no
    // mix-up across a line end.
    const std::u16string_view units = pending_.units;
    std::size_t start = segmentStart_;
    while (start < units.size()) {
        const std::size_t end = findings::MixUpSegmentEnd(units, start);
        // The break leaves start at the segment's beginning, so the next call judges it afresh
        // with more text; judged now, a mix-up cut by the block's end could be missed.
        if (end == units.size() && !textEnds) break;  // the line may go on
        const std::size_t before = mixUps_.size();
        const std::u16string_view segment = units.substr(start, end - start);
        findings::FindMixUpsInLine(segment, pendingBase_ + start, mixUps_);
        // Comes before the messages are made, so that mixUps_ and mixUpMessages_ match entry for
        // entry.
        DropMixUpsOverInvalid(before);
        if (options_.form == OutputForm::Check) {
            for (std::size_t i = before; i < mixUps_.size(); ++i)
                mixUpMessages_.push_back(findings::MixUpMessage(segment, pendingBase_ + start, mixUps_[i]));
        }
        // A cut at a blank or in a long word is no line end; a CR last is one unit alone,
        // and an LF after it then a line of nothing.
        const findings::LineEnd lineEnd =
            findings::FindLineEnd(units.substr(0, std::min(units.size(), end + 2)), end);
        // With a CR LF at 40 the next segment starts at 42; where no line end sits at the cut, it
        // starts at 40.
        start = end + (lineEnd.position == end ? lineEnd.length : 0);
    }
    segmentStart_ = start;
    if (start <= contextUnits_) return;
    if (options_.form == OutputForm::Unmix) {
        Unmix(contextUnits_, start);
    } else {
        TakeUnits(pending_, contextUnits_, start);
    }
    // Keep the last unit taken, which the line end rule may look back at, and what follows.
    const std::size_t dropped = start - 1;
    // With start 50, 49 units go and unit 49, already taken, becomes unit 0, so the first unit not
    // yet taken is at 1. `units` is a view of this string and must not be read from here on.
    pending_.units.erase(0, dropped);
    if (!pending_.offsets.empty()) {
        pending_.offsets.erase(pending_.offsets.begin(),
                               pending_.offsets.begin() + static_cast<std::ptrdiff_t>(dropped));
    }
    std::size_t kept = 0;
    for (const InvalidBytes& invalid : pending_.invalid) {
        // Entries of units already taken go, the rest move with their units. Compacting in place
        // works because kept cannot pass the entry being read.
        if (invalid.unitIndex < start) continue;
        pending_.invalid[kept] = invalid;
        pending_.invalid[kept++].unitIndex -= dropped;
    }
    pending_.invalid.resize(kept);
    pendingBase_ += dropped;
    contextUnits_ = 1;
    segmentStart_ = 1;
    // nextMixUp_ counts the entries used up while the segments were written. Both lists lose the
    // same number in front, so they still match; under --unmix there are no messages to drop.
    mixUps_.erase(mixUps_.begin(), mixUps_.begin() + static_cast<std::ptrdiff_t>(nextMixUp_));
    if (!mixUpMessages_.empty()) {
        mixUpMessages_.erase(mixUpMessages_.begin(),
                             mixUpMessages_.begin() + static_cast<std::ptrdiff_t>(nextMixUp_));
    }
    nextMixUp_ = 0;
}

// A mix-up is of text that was read: where the input's own bytes did not decode, the U+FFFD
// that stands for them is no character of a text, and those bytes are kept as they are.
void UnitListing::DropMixUpsOverInvalid(std::size_t from) {
    if (pending_.invalid.empty()) return;
    std::size_t kept = from;
    for (std::size_t i = from; i < mixUps_.size(); ++i) {
        const std::size_t first = static_cast<std::size_t>(mixUps_[i].first - pendingBase_);
        const std::size_t end = static_cast<std::size_t>(mixUps_[i].end - pendingBase_);
        // The first invalid unit at or after the mix-up's start decides: with first 10 and end 14,
        // one at 12 drops it and one at 14 does not, as `end` is not included.
        const auto invalid = std::lower_bound(
            pending_.invalid.begin(), pending_.invalid.end(), first,
            [](const InvalidBytes& bytes, std::size_t unit) { return bytes.unitIndex < unit; });
        if (invalid != pending_.invalid.end() && invalid->unitIndex < end) continue;
        // Entries before `from` are left alone. The test avoids moving an entry onto itself, which
        // could empty it.
        if (kept != i) mixUps_[kept] = std::move(mixUps_[i]);
        ++kept;
    }
    mixUps_.resize(kept);
}

void UnitListing::Flush() {
    out_.Flush();
    diagnostics_.Flush();
}

// TakeReady has to come first, as it may leave a unit carried. That unit, such as a CR at the very
// end, is then scanned with the text declared over, so it no longer waits for what follows.
void UnitListing::EndInput() {
    if (findsMixUps_) TakeReady(true);
    if (carried_) {
        const char16_t one = carriedUnit_;
        Scan(std::u16string_view(&one, 1), unitsBefore_ - 1, unitsBefore_, true);
        carried_ = false;
    }
    out_.Flush();
    diagnostics_.Flush();
}

// `first` is the input index of units[0], and `to` the index to stop before. The forms other than
// --check need one pass. Under --check the pass is cut: with a mix-up at 20, an invalid unit at 40
// and `to` 100, it scans up to 20, writes the mix-up, scans up to 40, writes the invalid unit,
// then scans the rest.
void UnitListing::Scan(std::u16string_view units, std::uint64_t first, std::uint64_t to, bool textEnds) {
    if (options_.form != OutputForm::Check) {
        EveryUnitSink sink(*this);
        findings::ScanFindings(table_, units, first, to, textEnds, state_, sink);
        return;
    }
    CheckSink check(*this);
    // The scan stops at each unit that stands for invalid bytes, which is that finding, and at
    // each mix-up's first unit, whose finding comes before that unit's own.
    while (true) {
        std::uint64_t stop = to;
        bool invalidStop = false;
        if (block_ != nullptr && nextInvalid_ < block_->invalid.size()) {
            const std::uint64_t invalid = blockBase_ + block_->invalid[nextInvalid_].unitIndex;
            if (invalid >= first && invalid < to) {
                stop = invalid;
                invalidStop = true;
            }
        }
        // A mix-up that starts before the next invalid unit takes its place as the stop; that unit
        // is found again on a later round.
        const bool mixUpStop = nextMixUp_ < mixUps_.size() && mixUps_[nextMixUp_].first < to &&
                               mixUps_[nextMixUp_].first <= stop;
        if (mixUpStop) stop = mixUps_[nextMixUp_].first;
        if (!invalidStop && !mixUpStop) break;
        // Brings state_ up to the stop, which EmitMixUp needs for the line and column. Skipped
        // when the scan is already there, as with a mix-up at the first unit.
        if (stop > state_.index) findings::ScanFindings(table_, units, first, stop, textEnds, state_, check);
        if (mixUpStop) {
            EmitMixUp(mixUps_[nextMixUp_], mixUpMessages_[nextMixUp_]);
            ++nextMixUp_;
            continue;
        }
        InvalidSink sink(*this);
        findings::ScanFindings(table_, units, first, stop + 1, textEnds, state_, sink);
    }
    findings::ScanFindings(table_, units, first, to, textEnds, state_, check);
}

void UnitListing::EmitMixUp(const findings::MixUp& mixUp, std::u16string_view message) {
    found_ = true;
    std::string& line = scratch_;
    line.clear();
    AppendPrefix(line, state_.PositionOf(mixUp.first));
    AppendWtf8(line, message);
    line.push_back('\n');
    out_.Append(line);
}

// Works with indexes into pending_, hence the subtractions of pendingBase_. Plain stretches and
// mix-ups alternate: with `from` 1, `to` 30 and a mix-up whose first is 10 and end 15, it writes
// units 1 to 9, the repaired text, then units 15 to 29.
void UnitListing::Unmix(std::size_t from, std::size_t to) {
    // Units as UTF-8, a unit of invalid bytes as those bytes, a mix-up as what it was.
    const std::u16string_view units = pending_.units;
    std::size_t invalid = 0;
    while (invalid < pending_.invalid.size() && pending_.invalid[invalid].unitIndex < from) ++invalid;
    std::size_t i = from;
    while (i < to) {
        std::size_t stop = to;
        const findings::MixUp* mixUp = nullptr;
        if (nextMixUp_ < mixUps_.size() && mixUps_[nextMixUp_].first - pendingBase_ < to) {
            mixUp = &mixUps_[nextMixUp_];
            stop = static_cast<std::size_t>(mixUp->first - pendingBase_);
        }
        while (i < stop) {
            // The stretch up to the next invalid unit or the stop; it is empty where two invalid
            // units are neighbours.
            const std::size_t next =
                invalid < pending_.invalid.size() && pending_.invalid[invalid].unitIndex < stop
                    ? pending_.invalid[invalid].unitIndex
                    : stop;
            WriteUtf8(units.data() + i, next - i);
            i = next;
            if (i < stop) {
                const InvalidBytes& bytes = pending_.invalid[invalid++];
                out_.Append(std::string_view(reinterpret_cast<const char*>(bytes.bytes.data()), bytes.size));
                ++i;
            }
        }
        if (mixUp != nullptr) {
            WriteUtf8(mixUp->repaired.data(), mixUp->repaired.size());
            // Skips the units the repair replaces. None of them stands for invalid bytes, since
            // DropMixUpsOverInvalid took such mix-ups out, so the invalid cursor stays in step.
            i = static_cast<std::size_t>(mixUp->end - pendingBase_);
            ++nextMixUp_;
        }
    }
    unitsBefore_ += to - from;
}

// Encodes up to 16384 units at a time into the buffer's own room. A unit takes at most 3 bytes,
// and a pair 4 for its two, so 3 bytes a unit are enough: 49152 for a full chunk, under the 65536
// that Room can give.
void UnitListing::WriteUtf8(const char16_t* units, std::size_t count) {
    constexpr std::size_t kChunk = OutputBuffer::kBlock / 4;
    while (count > 0) {
        std::size_t size = std::min(count, kChunk);
        // A high surrogate at the chunk's end waits for the next chunk; `size > 1` keeps the chunk
        // from shrinking to nothing, which would loop for ever.
        if (size < count && unicode::IsHighSurrogate(units[size - 1]) && size > 1)
            --size;  // keep a pair whole
        char* at = out_.Room(3 * size);
        std::size_t i = 0;
        while (i < size) {
            // Runs of one width at a time: a script's letters come in runs, and each run's loop
            // has one branch that holds until the script changes.
            while (i + 4 <= size) {
                std::uint64_t four;
                std::memcpy(&four, units + i, sizeof four);
                // The mask covers the bits above 7F in each of the four 16-bit units, so one test
                // passes four ASCII units, in either byte order.
                if ((four & 0xFF80FF80FF80FF80ULL) != 0) break;
                at[0] = static_cast<char>(units[i]);
                at[1] = static_cast<char>(units[i + 1]);
                at[2] = static_cast<char>(units[i + 2]);
                at[3] = static_cast<char>(units[i + 3]);
                at += 4;
                i += 4;
            }
            while (i < size && units[i] < 0x80) *at++ = static_cast<char>(units[i++]);
            while (i < size && units[i] >= 0x80 && units[i] < 0x800) {
                const char16_t c = units[i++];
                at[0] = static_cast<char>(0xC0 | (c >> 6));
                at[1] = static_cast<char>(0x80 | (c & 0x3F));
                at += 2;
            }
            while (i < size && units[i] >= 0x800 && !unicode::IsSurrogate(units[i])) {
                const char16_t c = units[i++];
                at[0] = static_cast<char>(0xE0 | (c >> 12));
                at[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                at[2] = static_cast<char>(0x80 | (c & 0x3F));
                at += 3;
            }
            // A unit of another width is left to the runs above on the next round; only a
            // surrogate goes on from here.
            if (i >= size || !unicode::IsSurrogate(units[i])) continue;
            if (unicode::IsHighSurrogate(units[i]) && i + 1 < size && unicode::IsLowSurrogate(units[i + 1])) {
                // D83D DE00 joins to U+1F600 and gives F0 9F 98 80.
                const char32_t c = unicode::JoinSurrogates(units[i], units[i + 1]);
                at[0] = static_cast<char>(0xF0 | (c >> 18));
                at[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                at[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                at[3] = static_cast<char>(0x80 | (c & 0x3F));
                at += 4;
                i += 2;
                continue;
            }
            // A lone surrogate, as its three WTF-8 bytes.
            const char16_t c = units[i++];
            at[0] = static_cast<char>(0xE0 | (c >> 12));
            at[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            at[2] = static_cast<char>(0x80 | (c & 0x3F));
            at += 3;
        }
        out_.Commit(at);
        units += size;
        count -= size;
    }
}

// Holds the next entry ready as one input index, so that TakeInvalid costs a single comparison for
// ordinary units. It has to be called again after a change of block_, blockBase_ or nextInvalid_.
void UnitListing::FindNextInvalid() {
    nextInvalidUnit_ = block_ != nullptr && nextInvalid_ < block_->invalid.size()
                           ? blockBase_ + block_->invalid[nextInvalid_].unitIndex
                           : kNoUnit;
}

inline std::uint64_t UnitListing::OffsetOf(std::uint64_t index) const {
    // Without a block, or before its first unit, the index can mean only the carried unit, whose
    // offset was saved.
    if (block_ == nullptr || index < blockBase_) return carriedOffset_;
    return block_->offsets[static_cast<std::size_t>(index - blockBase_)];
}

// Gives an entry once and moves on to the next, so it has to be asked in ascending order: a
// skipped index would leave the cursor waiting there and later entries unseen. The pointer leads
// into the block.
inline const InvalidBytes* UnitListing::TakeInvalid(std::uint64_t index) {
    if (index != nextInvalidUnit_) return nullptr;
    const InvalidBytes* invalid = &block_->invalid[nextInvalid_++];
    FindNextInvalid();
    return invalid;
}

inline void UnitListing::EmitUnit(std::uint64_t index, char16_t unit, char32_t codePoint, bool pairHalf,
                                  const TextPosition& position) {
    // Reported on standard error in both forms; JSON also marks the unit in its own line, while
    // its details row looks like that of a U+FFFD in the input.
    const InvalidBytes* invalid = TakeInvalid(index);
    if (invalid != nullptr) Diagnose(*invalid);
    const std::uint64_t offset = OffsetOf(index);
    if (options_.form == OutputForm::Json) {
        EmitJson(index, unit, codePoint, pairHalf, position, offset, invalid);
    } else {
        EmitDetails(index, unit, codePoint, pairHalf, offset);
    }
}

// The part of a unit's JSON or details that names its code point: "U+0041","name":"LATIN
// CAPITAL LETTER A" in JSON, U+0041\tLATIN CAPITAL LETTER A in the details.
namespace {

std::string JsonCodePointPart(char32_t c, bool surrogate) {
    std::string part;
    AppendCodePoint(part, c);
    part += "\",\"name\":";
    AppendJsonString(part, std::string_view(NameOf(c, surrogate)));
    return part;
}

std::string DetailsCodePointPart(char32_t c, bool surrogate) {
    std::string part;
    AppendCodePoint(part, c);
    part.push_back('\t');
    const std::string name = NameOf(c, surrogate);
    part += name.empty() ? std::string("(none)") : name;
    return part;
}

}  // namespace

// Serves pairs, whose code points have no entry in the tables by unit. Once kKeptPairTexts are
// kept, further texts are made in scratch_, so the reference may hold only until scratch_ is next
// written: copy it before then. A kept text stays put, since an unordered_map does not move its
// elements.
const std::string& UnitListing::CodePointPart(char32_t codePoint, bool json) {
    std::unordered_map<char32_t, std::string>& kept = json ? jsonCodePoints_ : detailsCodePoints_;
    if (const auto found = kept.find(codePoint); found != kept.end()) return found->second;
    scratch_ = json ? JsonCodePointPart(codePoint, false) : DetailsCodePointPart(codePoint, false);
    if (kept.size() >= kKeptPairTexts) return scratch_;
    return kept.emplace(codePoint, scratch_).first->second;
}

// Must be the last change to the text: size notes its real length, and the zero bytes after it are
// there only for block copies to read.
void UnitListing::Pad(Pieces& pieces) {
    pieces.size = static_cast<std::uint32_t>(pieces.text.size());
    pieces.text.append(kPadding, '\0');
}

namespace {

// Copies `size` bytes of a padded piece in blocks: the source has the padding after them, and
// the destination room for it. Up to Straight bytes take the same straight copy every time.
template <std::size_t Block, std::size_t Straight>
char* CopyInBlocks(char* at, const char* source, std::size_t size) {
    // Copies past `size` on purpose; the extra bytes are overwritten by what is written next or
    // lie beyond Commit. With Block and Straight 32, a size of 70 copies 96 bytes, so 26 more must
    // be readable after the piece.
    if (size <= Straight) {
        std::memcpy(at, source, Straight);
    } else {
        for (std::size_t i = 0; i < size; i += Block) std::memcpy(at + i, source + i, Block);
    }
    return at + size;
}

// Copies `size` bytes, at least kBlock of them, in whole blocks, the last one ending where the
// bytes end: no byte past them is read or written.
template <std::size_t Block>
char* CopyOverlapping(char* at, const char* source, std::size_t size) {
    std::size_t i = 0;
    // With Block 32 and 70 bytes it copies 0 to 31, 32 to 63, then 38 to 69, some of them twice. A
    // size below Block would make the last start wrap below zero.
    for (; i + Block < size; i += Block) std::memcpy(at + i, source + i, Block);
    std::memcpy(at + size - Block, source + size - Block, Block);
    return at + size;
}

}  // namespace

// Makes what follows the column number in a unit's JSON line, to the line's end. From codePointAt
// to restAt stand the code point and name, which EmitJson replaces for half of a pair; the rest
// depends on the unit and the page alone.
const UnitListing::Pieces& UnitListing::MakeJsonPieces(char16_t unit) {
    Pieces& pieces = jsonPieces_[unit];
    std::string& text = pieces.text;
    text = ",\"unit\":\"";
    AppendCodePoint(text, unit);
    text += "\",\"code_point\":\"";
    pieces.codePointAt = static_cast<std::uint32_t>(text.size());
    text += JsonCodePointPart(unit, IsSurrogate(unit));
    pieces.restAt = static_cast<std::uint32_t>(text.size());
    text += ",\"code\":";
    const std::int16_t code = page_.CodeOf(unit);
    text += std::to_string(code);
    // These three keys are there only for a unit with a verdict, so a reader has to expect lines
    // without them.
    if (const std::optional<UnitVerdict> verdict = JudgeUnit(page_, unit)) {
        text += ",\"verdict\":";
        AppendJsonString(text, VerdictName(verdict->verdict));
        text += ",\"written\":\"";
        AppendBytes(text, verdict->written.value.data(), verdict->written.size);
        text += "\",\"written_stands_for\":\"";
        AppendCodePoint(text, verdict->writtenStandsFor);
        text += "\"";
    }
    // EmitJsonSlowly searches for this key and value, so the spelling must be the same in both
    // places.
    text += ",\"invalid\":false,\"text\":";
    AppendJsonString(text, FormatCharacterLine(unit, page_));
    scratch16_.clear();
    AppendReadableLine(scratch16_, unit, page_);
    text += ",\"readable\":";
    AppendJsonString(text, scratch16_);
    text += "}\n";
    Pad(pieces);
    return pieces;
}

inline void UnitListing::EmitJson(std::uint64_t index, char16_t unit, char32_t codePoint, bool pairHalf,
                                  const TextPosition& position, std::uint64_t offset,
                                  const InvalidBytes* invalid) {
    const Pieces& pieces = JsonPieces(unit);
    // The 32 covers the three field names between the numbers, 10, 8 and 10 bytes.
    constexpr std::size_t kNumbers = 4 * DecimalCounter::kPutBytes + 32;
    const std::string* middle = pairHalf ? &CodePointPart(codePoint, true) : nullptr;
    const std::size_t size =
        jsonHead_.size + kNumbers + pieces.size + 3 * kPadding + (middle != nullptr ? middle->size() : 0);
    // Room gives at most one buffer, so a longer line, as with a very long file name, is built as
    // a string instead; so is that of invalid bytes, whose text is changed.
    if (invalid != nullptr || size > OutputBuffer::kBlock) {
        EmitJsonSlowly(pieces, index, codePoint, pairHalf, position, offset, invalid);
        return;
    }
    // The common case: the head, four numbers and the unit's constant part, in blocks.
    index_.Set(index);
    offset_.Set(offset);
    line_.Set(position.line);
    column_.Set(position.column);
    char* at = out_.Room(size);
    at = CopyInBlocks<kCopyBlock, kCopyBlock>(at, jsonHead_.text.data(), jsonHead_.size);
    at = index_.Put(at);
    at = PutLiteral(at, ",\"offset\":");
    at = offset_.Put(at);
    at = PutLiteral(at, ",\"line\":");
    at = line_.Put(at);
    at = PutLiteral(at, ",\"column\":");
    at = column_.Put(at);
    if (middle != nullptr) {
        // A pair's half: its unit's parts about the pair's code point and name.
        const std::string_view text(pieces.text.data(), pieces.size);
        // For the low half of U+1F600: "unit" as U+DE00, then U+1F600 with its name, then the code
        // and what follows for DE00.
        at = Put(at, text.substr(0, pieces.codePointAt));
        at = Put(at, *middle);
        at = Put(at, text.substr(pieces.restAt));
    } else {
        at = pieces.size >= kCopyBlock
                 ? CopyOverlapping<kCopyBlock>(at, pieces.text.data(), pieces.size)
                 : CopyInBlocks<kCopyBlock, kCopyBlock>(at, pieces.text.data(), pieces.size);
    }
    out_.Commit(at);
}

// The unit of invalid bytes, or a line too long for the buffer's room.
void UnitListing::EmitJsonSlowly(const Pieces& pieces, std::uint64_t index, char32_t codePoint, bool pairHalf,
                                 const TextPosition& position, std::uint64_t offset,
                                 const InvalidBytes* invalid) {
    // Taken without its padding, whose zero bytes would otherwise land in the output.
    std::string line(jsonHead_.text, 0, jsonHead_.size);
    AppendNumber(line, index);
    line += ",\"offset\":";
    AppendNumber(line, offset);
    line += ",\"line\":";
    AppendNumber(line, position.line);
    line += ",\"column\":";
    AppendNumber(line, position.column);
    const std::string_view text(pieces.text.data(), pieces.size);
    std::size_t restStart = 0;
    if (pairHalf) {
        line.append(text.substr(0, pieces.codePointAt)).append(CodePointPart(codePoint, true));
        restStart = pieces.restAt;
    }
    std::string rest(text.substr(restStart));
    if (invalid != nullptr) {
        // Only U+FFFD stands for invalid bytes: its constant part, with "invalid" true.
        const std::size_t at = rest.find("\"invalid\":false");
        // 15 is the length of the text searched for. The match is the key itself, since a quote
        // inside a string value is escaped and cannot give these characters.
        rest.replace(at, 15, "\"invalid\":true");
    }
    line += rest;
    out_.Append(line);
}

// Writes units that stand alone, with index and column one up for each. The fast loop does what
// EmitJson does, with the work that is the same for the whole run taken out of it; whatever it
// leaves, the last loop hands to EmitUnit.
void UnitListing::EmitRun(const char16_t* units, std::uint64_t index, std::size_t count,
                          const TextPosition& position) {
    std::size_t k = 0;
    // The offsets are read straight from the block, so a run that starts at a carried unit before
    // it cannot come this way.
    if (options_.form == OutputForm::Json && block_ != nullptr && index >= blockBase_) {
        // JSON in one loop, up to a unit of invalid bytes or one whose line is too long for
        // the buffer's room, which take the way of any unit.
        const std::uint64_t* offsets = block_->offsets.data() + (index - blockBase_);
        // With index 100, count 50 and the next invalid unit at 120, this is 20; units 120 to 149
        // then go through EmitUnit.
        const std::size_t plainEnd = nextInvalidUnit_ >= index && nextInvalidUnit_ - index < count
                                         ? static_cast<std::size_t>(nextInvalidUnit_ - index)
                                         : count;
        // The line, constant through the run, with the names about it, once.
        char lineField[64] = {};
        std::memcpy(lineField, ",\"line\":", 8);
        char* lineEnd = std::to_chars(lineField + 8, lineField + 40, position.line).ptr;
        std::memcpy(lineEnd, ",\"column\":", 10);
        const std::size_t lineSize = static_cast<std::size_t>(lineEnd + 10 - lineField);
        constexpr std::size_t kNumbers = 4 * DecimalCounter::kPutBytes + 32;
        for (; k < plainEnd; ++k) {
            const Pieces& pieces = JsonPieces(units[k]);
            const std::size_t size = jsonHead_.size + kNumbers + pieces.size + 3 * kPadding;
            if (size > OutputBuffer::kBlock) break;
            index_.Set(index + k);
            offset_.Set(offsets[k]);
            column_.Set(position.column + k);
            char* at = out_.Room(size);
            at = CopyInBlocks<kCopyBlock, kCopyBlock>(at, jsonHead_.text.data(), jsonHead_.size);
            at = index_.Put(at);
            at = PutLiteral(at, ",\"offset\":");
            at = offset_.Put(at);
            // 32 bytes hold the two field names, 18 bytes, and a line number of up to 14 digits; a
            // longer one needs the second copy. The bytes past lineSize are overwritten by the
            // column.
            std::memcpy(at, lineField, 32);
            if (lineSize > 32) std::memcpy(at + 32, lineField + 32, 32);
            at += lineSize;
            at = column_.Put(at);
            at = pieces.size >= kCopyBlock
                     ? CopyOverlapping<kCopyBlock>(at, pieces.text.data(), pieces.size)
                     : CopyInBlocks<kCopyBlock, kCopyBlock>(at, pieces.text.data(), pieces.size);
            out_.Commit(at);
        }
    }
    for (; k < count; ++k)
        EmitUnit(index + k, units[k], units[k], false, {position.line, position.column + k});
}

// A details row up to its index: the list line, the code point, the name and the verdict, with a
// tab after each. The first comes from CachedLine and so follows --raw.
const UnitListing::Pieces& UnitListing::MakeDetailsPieces(char16_t unit) {
    Pieces& pieces = detailsPieces_[unit];
    std::string& text = pieces.text;
    const std::string_view line = CachedLine(unit);
    text.append(line.substr(0, line.size() - 1));
    text.push_back('\t');
    pieces.codePointAt = static_cast<std::uint32_t>(text.size());
    text += DetailsCodePointPart(unit, IsSurrogate(unit));
    pieces.restAt = static_cast<std::uint32_t>(text.size());
    text.push_back('\t');
    if (const std::optional<UnitVerdict> verdict = JudgeUnit(page_, unit)) {
        text += VerdictName(verdict->verdict);
        // A best fit also says what is written instead: the bytes, the code point they stand for
        // and that character in readable form.
        if (verdict->verdict == Verdict::BestFit) {
            text += ": ";
            AppendBytes(text, verdict->written.value.data(), verdict->written.size);
            text += " ";
            AppendCodePoint(text, verdict->writtenStandsFor);
            text += " ";
            AppendReadable(text, verdict->writtenStandsFor);
        }
    }
    text.push_back('\t');
    Pad(pieces);
    return pieces;
}

inline void UnitListing::EmitDetails(std::uint64_t index, char16_t unit, char32_t codePoint, bool pairHalf,
                                     std::uint64_t offset) {
    const Pieces& pieces = DetailsPieces(unit);
    index_.Set(index);
    offset_.Set(offset);
    const std::string_view text(pieces.text.data(), pieces.size);
    const std::string_view middle =
        pairHalf ? std::string_view(CodePointPart(codePoint, false)) : std::string_view();
    // Counts two numbers, the tab and newline about the second, and the padding that the block
    // copy may write into.
    char* at = out_.Room(pieces.size + middle.size() + 2 * DecimalCounter::kPutBytes + 2 + kPadding);
    if (pairHalf) {
        at = Put(at, text.substr(0, pieces.codePointAt));
        at = Put(at, middle);
        at = Put(at, text.substr(pieces.restAt));
    } else {
        at = CopyInBlocks<kCopyBlock, kDetailsStraight>(at, pieces.text.data(), pieces.size);
    }
    at = index_.Put(at);
    *at++ = '\t';
    at = offset_.Put(at);
    *at++ = '\n';
    out_.Commit(at);
}

// Gives "a.txt:3:7: ". The name is written as it is, without the escapes it gets in JSON.
void UnitListing::AppendPrefix(std::string& out, const TextPosition& position) const {
    out += name_;
    out.push_back(':');
    AppendNumber(out, position.line);
    out.push_back(':');
    AppendNumber(out, position.column);
    out += ": ";
}

// What follows "FILE:LINE:COLUMN: " for each of a finding's categories, a line each.
std::string UnitListing::FindingTexts(const ScannedUnit& unit, CategorySet categories) const {
    const std::u16string label = findings::CharacterLabel(unit.codePoint);
    std::string texts;
    // The order of kAllCategories settles the order of the lines, which EmitFinding takes apart
    // again at the newlines.
    for (const FindingCategory category : findings::kAllCategories) {
        if (!categories.Has(category)) continue;
        AppendWtf8(texts, label);
        texts += ": ";
        AppendWtf8(texts, findings::FindingMessage(category, unit, page_));
        texts += "\n";
    }
    return texts;
}

void UnitListing::EmitFinding(const ScannedUnit& unit, CategorySet categories) {
    found_ = true;
    // The texts of a unit alone, or of a pair's code point, are made once; a line end's depend
    // on the units about it and are made each time.
    std::string made;
    const std::string* texts = &made;
    const bool lineEnd = unit.codePoint == U'\r' || unit.codePoint == U'\n';
    if (lineEnd) {
        made = FindingTexts(unit, categories);
    } else if (unit.length == 1) {
        const auto value = static_cast<char16_t>(unit.codePoint);
        if (!findingTextsMade_[value]) {
            findingTexts_[value] = FindingTexts(unit, categories);
            findingTextsMade_[value] = true;
        }
        texts = &findingTexts_[value];
    } else if (const auto kept = pairFindingTexts_.find(unit.codePoint); kept != pairFindingTexts_.end()) {
        texts = &kept->second;
    } else {
        made = FindingTexts(unit, categories);
        // Once the map is full, the text stays in `made` for this one call, which bounds the
        // memory for input with many different pairs.
        if (pairFindingTexts_.size() < kKeptPairTexts) {
            texts = &pairFindingTexts_.emplace(unit.codePoint, std::move(made)).first->second;
        }
    }
    std::string& prefix = scratch_;
    prefix.clear();
    AppendPrefix(prefix, unit.position);
    std::string_view rest = *texts;
    while (!rest.empty()) {
        // Each text ends in a newline, so find succeeds; without one, npos + 1 would be 0, the
        // rest would not shrink and the loop would not end.
        const std::size_t end = rest.find('\n') + 1;
        out_.Append(prefix);
        out_.Append(rest.substr(0, end));
        rest.remove_prefix(end);
    }
}

// Gives, for two bad bytes, "a.txt:3:7: invalid UTF-8 (E3 81) at byte offset 40". Unlike Diagnose
// it writes to the output and counts as a finding.
void UnitListing::EmitInvalid(const TextPosition& position, const InvalidBytes& invalid,
                              std::uint64_t offset) {
    found_ = true;
    std::string text;
    AppendPrefix(text, position);
    text += "invalid " + encodingName_ + " (";
    AppendBytes(text, invalid.bytes.data(), invalid.size);
    text += ") at byte offset ";
    AppendNumber(text, offset);
    text += "\n";
    out_.Append(text);
}

}  // namespace glyphery::cli
