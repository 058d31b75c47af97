// The verdict for one unit: the table code pages' round trips and best fits, and UTF-8's rules.
#include "listing/unit_verdict.h"

#include "listing/best_fit.h"
#include "listing/utf8_code_page.h"
#include "unicode/utf16.h"

namespace glyphery {
namespace {

using unicode::IsSurrogate;

constexpr UnitBytes OneByte(std::uint8_t byte) { return UnitBytes{1, {byte, 0, 0}}; }

constexpr UnitBytes kDefaultCharacterBytes = OneByte(static_cast<std::uint8_t>(kDefaultCharacterCode));

// A code's bytes: one for 0..255, else the lead and trail bytes of the signed 16-bit value.
UnitBytes BytesOfCode(std::int16_t code) {
    if (code >= 0 && code <= 0xFF) {
        return OneByte(static_cast<std::uint8_t>(code));
    }
    const auto pair = static_cast<std::uint16_t>(code);
    return UnitBytes{2, {static_cast<std::uint8_t>(pair >> 8), static_cast<std::uint8_t>(pair & 0xFF), 0}};
}

// A WCTABLE value's bytes: a single byte below 0x100, else lead * 256 + trail.
UnitBytes BytesOfTableValue(std::uint16_t value) {
    return value <= 0xFF ? OneByte(static_cast<std::uint8_t>(value))
                         : BytesOfCode(static_cast<std::int16_t>(value));
}

UnitVerdict NoMapping(std::int16_t code) {
    return {Verdict::NoMapping, code, kDefaultCharacterBytes, kDefaultCharacterBytes, u'?'};
}

UnitVerdict JudgeInTable(const CodePage& page, char16_t unit) {
    const std::int16_t code = page.CodeOf(unit);
    if (IsSurrogate(unit)) {
        return NoMapping(code);
    }
    if (code != kDefaultCharacterCode || unit == u'?') {
        const UnitBytes bytes = BytesOfCode(code);
        return {Verdict::Exact, code, bytes, bytes, unit};
    }
    const std::optional<std::uint16_t> fit = BestFitOf(page.Number(), unit);
    if (!fit) {
        return NoMapping(code);
    }
    const UnitBytes written = BytesOfTableValue(*fit);
    // One byte, or a lead byte and its trail, decode to exactly one unit.
    const std::u16string back = page.Decode(written.AsString());
    return {Verdict::BestFit, code, kDefaultCharacterBytes, written, back.empty() ? u'?' : back[0]};
}

// A lone surrogate has no UTF-8 form: the system writes U+FFFD's bytes instead.
UnitVerdict JudgeInUtf8(const CodePage& page, char16_t unit) {
    const std::int16_t code = page.CodeOf(unit);
    if (IsSurrogate(unit)) {
        return {Verdict::NoMapping, code, kDefaultCharacterBytes, UnitBytes{3, {0xEF, 0xBF, 0xBD}},
                u'\uFFFD'};
    }
    if (unit >= 0x800) {
        const UnitBytes written{3,
                                {static_cast<std::uint8_t>(0xE0 | (unit >> 12)),
                                 static_cast<std::uint8_t>(0x80 | ((unit >> 6) & 0x3F)),
                                 static_cast<std::uint8_t>(0x80 | (unit & 0x3F))}};
        return {Verdict::ExactTooLong, code, kDefaultCharacterBytes, written, unit};
    }
    const UnitBytes bytes = BytesOfCode(code);
    return {Verdict::Exact, code, bytes, bytes, unit};
}

}  // namespace

std::string_view VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Exact:
            return "exact";
        case Verdict::ExactTooLong:
            return "exact, too long for the code";
        case Verdict::BestFit:
            return "best fit";
        case Verdict::NoMapping:
            return "no mapping";
    }
    return "unknown";
}

std::optional<UnitVerdict> JudgeUnit(const CodePage& page, char16_t unit) {
    if (page.Number() == kUtf8CodePageNumber) {
        return JudgeInUtf8(page, unit);
    }
    if (!HasBestFitTable(page.Number())) {
        return std::nullopt;
    }
    return JudgeInTable(page, unit);
}

}  // namespace glyphery
