// The per-unit output of glyphery-list. The plain listing writes each unit's line from a table
// filled on first use, so a large input costs one look-up and one copy per unit.
#include "cli/unit_listing.h"

#include <charconv>
#include <optional>

#include "listing/character_line.h"
#include "listing/row_look.h"
#include "listing/unit_verdict.h"
#include "listing/utf8_code_page.h"
#include "unicode/character_names.h"
#include "unicode/character_properties.h"

namespace glyphery::cli {
namespace {

constexpr std::uint8_t kKnown = 0x80;

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

std::uint8_t Bit(Finding finding) { return static_cast<std::uint8_t>(finding); }

void AppendNumber(std::string& out, std::uint64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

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

void AppendJsonString(std::string& out, std::u16string_view text) {
    out.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool pair = IsHigh(unit) && i + 1 < text.size() && IsLow(text[i + 1]);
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

void AppendJsonString(std::string& out, std::string_view ascii) {
    std::u16string wide(ascii.begin(), ascii.end());
    AppendJsonString(out, wide);
}

// The name as the window names a character: the name, else the control alias.
std::string NameOf(char32_t c, bool surrogate) {
    if (surrogate) return {};
    return unicode::DisplayName(c);
}

}  // namespace

void OutputBuffer::Write(const char* bytes, std::size_t size) {
    if (size > 0 && !failed_) failed_ = std::fwrite(bytes, 1, size, stream_) != size;
}

void OutputBuffer::Flush() {
    Write(buffer_.get(), size_);
    size_ = 0;
    if (!failed_) std::fflush(stream_);
}

void AppendWtf8(std::string& out, std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, c);
    }
}

UnitListing::UnitListing(const ListOptions& options, const CodePage& page, OutputBuffer& out,
                         OutputBuffer& diagnostics)
    : options_(options),
      page_(page),
      out_(out),
      diagnostics_(diagnostics),
      slots_(65536),
      lines_(65536),
      findings_(65536),
      findingTexts_(65536) {}

UnitListing::~UnitListing() = default;

void UnitListing::BeginInput(std::string name, std::string encodingName) {
    name_ = std::move(name);
    encodingName_ = std::move(encodingName);
    index_ = 0;
    next_ = {};
    afterCr_ = false;
    highPending_ = false;
}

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

std::uint8_t UnitListing::FindingsOf(char16_t unit) {
    std::uint8_t& findings = findings_[unit];
    if (findings == 0) {
        findings = kKnown;
        if (IsSurrogate(unit)) {
            findings |= Bit(Finding::LoneSurrogate);
        } else {
            const std::optional<UnitVerdict> verdict = JudgeUnit(page_, unit);
            if (verdict && verdict->verdict == Verdict::NoMapping) findings |= Bit(Finding::NoMapping);
            if (verdict && verdict->verdict == Verdict::BestFit) findings |= Bit(Finding::BestFit);
            if (unicode::IsBidiControl(unit)) {
                findings |= Bit(Finding::Bidi);
            } else if (unicode::GeneralCategoryOf(unit) == unicode::GeneralCategory::Cf ||
                       unicode::IsDefaultIgnorable(unit)) {
                findings |= Bit(Finding::Invisible);
            }
        }
    }
    return findings & options_.findings;
}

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
    index_ += block.units.size();
}

void UnitListing::Take(const DecodedBlock& block) {
    if (options_.form == OutputForm::List) {
        ListFast(block);
        return;
    }
    std::size_t nextInvalid = 0;
    for (std::size_t i = 0; i < block.units.size(); ++i) {
        const InvalidBytes* invalid = nullptr;
        if (nextInvalid < block.invalid.size() && block.invalid[nextInvalid].unitIndex == i) {
            invalid = &block.invalid[nextInvalid++];
        }
        const char16_t unit = block.units[i];
        // The common case of --check, a character that is no finding, counted and passed over.
        if (options_.form == OutputForm::Check && invalid == nullptr && !highPending_ && !IsSurrogate(unit) &&
            FindingsOf(unit) == 0) {
            ++index_;
            if (unit == u'\r' || unit == u'\n') {
                Advance(unit);
            } else {
                afterCr_ = false;
                ++next_.column;
            }
            continue;
        }
        Character(block.units[i], block.offsets[i], invalid);
    }
}

void UnitListing::EndInput() {
    if (highPending_) {
        highPending_ = false;
        Emit({high_, high_, false, nullptr, index_++, highOffset_, Advance(high_)});
    }
    out_.Flush();
    diagnostics_.Flush();
}

TextPosition UnitListing::Advance(char32_t c) {
    if (c == U'\n' && afterCr_) {  // the LF of a CR LF belongs to the CR's line end
        afterCr_ = false;
        return {next_.line - 1, crColumn_ + 1};
    }
    const TextPosition here = next_;
    afterCr_ = false;
    if (c == U'\r') {
        crColumn_ = next_.column;
        afterCr_ = true;
        ++next_.line;
        next_.column = 1;
    } else if (c == U'\n') {
        ++next_.line;
        next_.column = 1;
    } else {
        ++next_.column;
    }
    return here;
}

void UnitListing::Character(char16_t unit, std::uint64_t offset, const InvalidBytes* invalid) {
    if (highPending_) {
        highPending_ = false;
        if (IsLow(unit)) {
            const char32_t c = 0x10000 + ((static_cast<char32_t>(high_) - 0xD800) << 10) + (unit - 0xDC00);
            const TextPosition position = Advance(c);
            Emit({high_, c, true, nullptr, index_++, highOffset_, position});
            Emit({unit, c, true, nullptr, index_++, offset, position});
            return;
        }
        Emit({high_, high_, false, nullptr, index_++, highOffset_, Advance(high_)});
    }
    if (IsHigh(unit)) {
        highPending_ = true;
        high_ = unit;
        highOffset_ = offset;
        return;
    }
    Emit({unit, unit, false, invalid, index_++, offset, Advance(unit)});
}

// What follows "FILE:LINE:COLUMN: " for each of a character's findings but invalid input, a
// line each: the same for every occurrence of the character.
std::string UnitListing::FindingTexts(char16_t unit, char32_t codePoint, bool pairHalf,
                                      std::uint8_t findings) {
    static constexpr Finding kOrder[] = {Finding::LoneSurrogate, Finding::Bidi, Finding::Invisible,
                                         Finding::NoMapping, Finding::BestFit};
    std::string texts;
    for (const Finding finding : kOrder) {
        if ((findings & Bit(finding)) == 0) continue;
        AppendCodePoint(texts, codePoint);
        const std::string name = NameOf(codePoint, !pairHalf && IsSurrogate(unit));
        if (!name.empty()) texts += " " + name;
        texts += ": ";
        switch (finding) {
            case Finding::LoneSurrogate:
                texts += "lone surrogate";
                break;
            case Finding::Bidi:
                texts += "bidi control";
                break;
            case Finding::Invisible:
                texts += "invisible format character";
                break;
            case Finding::NoMapping:
                texts += "no mapping in code page " + std::to_string(page_.Number());
                break;
            case Finding::BestFit: {
                const std::optional<UnitVerdict> verdict = JudgeUnit(page_, unit);
                texts += "best fit in code page " + std::to_string(page_.Number()) + ": written as ";
                AppendBytes(texts, verdict->written.value.data(), verdict->written.size);
                texts += ", ";
                AppendCodePoint(texts, verdict->writtenStandsFor);
                texts += " ";
                AppendWtf8(texts, std::u16string_view(&verdict->writtenStandsFor, 1));
                break;
            }
            case Finding::Invalid:
                break;
        }
        texts += "\n";
    }
    return texts;
}

void UnitListing::EmitFinding(const Unit& unit, std::uint8_t findings) {
    found_ = true;
    std::string& prefix = scratch_;
    prefix.clear();
    prefix += name_;
    prefix.push_back(':');
    AppendNumber(prefix, unit.position.line);
    prefix.push_back(':');
    AppendNumber(prefix, unit.position.column);
    prefix += ": ";
    if ((findings & Bit(Finding::Invalid)) != 0) {
        out_.Append(prefix);
        std::string text = "invalid " + encodingName_ + " (";
        AppendBytes(text, unit.invalid->bytes.data(), unit.invalid->size);
        text += ") at byte offset ";
        AppendNumber(text, unit.offset);
        text += "\n";
        out_.Append(text);
        return;
    }
    // The texts of a unit, or of a pair's code point, are made once; only so many pairs are
    // kept, so that memory stays bounded whatever the input.
    std::string made;
    const std::string* texts = nullptr;
    if (!unit.pairHalf) {
        std::string& kept = findingTexts_[unit.unit];
        if (kept.empty()) kept = FindingTexts(unit.unit, unit.codePoint, false, findings);
        texts = &kept;
    } else if (const auto kept = pairTexts_.find(unit.codePoint); kept != pairTexts_.end()) {
        texts = &kept->second;
    } else {
        made = FindingTexts(unit.unit, unit.codePoint, true, findings);
        if (pairTexts_.size() < kKeptPairTexts) {
            texts = &pairTexts_.emplace(unit.codePoint, std::move(made)).first->second;
        } else {
            texts = &made;
        }
    }
    std::string_view rest = *texts;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n') + 1;
        out_.Append(prefix);
        out_.Append(rest.substr(0, end));
        rest.remove_prefix(end);
    }
}

void UnitListing::Emit(const Unit& unit) {
    if (options_.form == OutputForm::Check) {
        std::uint8_t findings = 0;
        if (unit.invalid) {
            findings = Bit(Finding::Invalid) & options_.findings;
            if (findings == 0) Diagnose(*unit.invalid);  // allowed, but never silent
        } else if (unit.pairHalf) {
            // A pair is one character, found once, at its high half; only UTF-8 holds it.
            if (IsHigh(unit.unit) && page_.Number() != kUtf8CodePageNumber) {
                findings = Bit(Finding::NoMapping) & options_.findings;
            }
        } else {
            findings = FindingsOf(unit.unit);
        }
        if (findings != 0) EmitFinding(unit, findings);
        return;
    }
    if (unit.invalid) {
        Diagnose(*unit.invalid);
    }
    const bool surrogateAlone = !unit.pairHalf && IsSurrogate(unit.unit);
    const std::optional<UnitVerdict> verdict = JudgeUnit(page_, unit.unit);
    std::string& text = scratch_;
    text.clear();
    if (options_.form == OutputForm::Details) {
        const std::string_view line = CachedLine(unit.unit);
        text.append(line.substr(0, line.size() - 1));
        text.push_back('\t');
        AppendCodePoint(text, unit.codePoint);
        text.push_back('\t');
        const std::string name = NameOf(unit.codePoint, surrogateAlone);
        text += name.empty() ? std::string("(none)") : name;
        text.push_back('\t');
        if (verdict) {
            text += VerdictName(verdict->verdict);
            if (verdict->verdict == Verdict::BestFit) {
                text += ": ";
                AppendBytes(text, verdict->written.value.data(), verdict->written.size);
                text += " ";
                AppendCodePoint(text, verdict->writtenStandsFor);
                text += " ";
                AppendWtf8(text, std::u16string_view(&verdict->writtenStandsFor, 1));
            }
        }
        text.push_back('\t');
        AppendNumber(text, unit.index);
        text.push_back('\t');
        AppendNumber(text, unit.offset);
        text.push_back('\n');
        out_.Append(text);
        return;
    }
    // JSON Lines: one object per unit.
    text += "{\"file\":";
    AppendJsonString(text, std::string_view(name_));
    text += ",\"index\":";
    AppendNumber(text, unit.index);
    text += ",\"offset\":";
    AppendNumber(text, unit.offset);
    text += ",\"line\":";
    AppendNumber(text, unit.position.line);
    text += ",\"column\":";
    AppendNumber(text, unit.position.column);
    text += ",\"unit\":\"";
    AppendCodePoint(text, unit.unit);
    text += "\",\"code_point\":\"";
    AppendCodePoint(text, unit.codePoint);
    text += "\",\"name\":";
    AppendJsonString(text, std::string_view(NameOf(unit.codePoint, surrogateAlone)));
    text += ",\"code\":";
    const std::int16_t code = page_.CodeOf(unit.unit);
    if (code < 0) text.push_back('-');
    AppendNumber(text, static_cast<std::uint64_t>(code < 0 ? -static_cast<int>(code) : code));
    if (verdict) {
        text += ",\"verdict\":";
        AppendJsonString(text, VerdictName(verdict->verdict));
        text += ",\"written\":\"";
        AppendBytes(text, verdict->written.value.data(), verdict->written.size);
        text += "\",\"written_stands_for\":\"";
        AppendCodePoint(text, verdict->writtenStandsFor);
        text += "\"";
    }
    text += ",\"invalid\":";
    text += unit.invalid != nullptr ? "true" : "false";
    text += ",\"text\":";
    AppendJsonString(text, FormatCharacterLine(unit.unit, page_));
    scratch16_.clear();
    AppendReadableLine(scratch16_, unit.unit, page_);
    text += ",\"readable\":";
    AppendJsonString(text, scratch16_);
    text += "}\n";
    out_.Append(text);
}

}  // namespace glyphery::cli
