// Lines and segments, the scanner that goes through a long text a piece at a time, and the
// repair of a whole text.
#include <algorithm>
#include <vector>

#include "findings/mix_up.h"
#include "listing/table_code_page_data.h"
#include "unicode/utf16.h"

namespace glyphery::findings {
namespace {

bool IsLineEndUnit(char16_t unit) {
    return unit == u'\n' || unit == u'\r' || unit == 0x0085 || unit == 0x2028 || unit == 0x2029;
}

// Whether ISO-8859-1 or -2 gives the unit for a byte of a UTF-8 sequence before its last: U+0085
// after it is a byte of a mixed-up character too (х is D1 85, … is E2 80 A6), not a line end.
bool IsLeadOfNextLine(char16_t unit) {
    static const std::vector<bool> kLeads = [] {
        std::vector<bool> built(0x10000);
        for (const MixUpPage page : {MixUpPage::Iso8859Part1, MixUpPage::Iso8859Part2}) {
            const code_page_tables::CodePageTableData& data = *MixUpPageTable(page);
            for (int byte = 0x80; byte <= 0xF4; ++byte) built[data.single[byte]] = true;
        }
        return built;
    }();
    return kLeads[unit];
}

bool IsLineEndAt(std::u16string_view text, std::size_t i) {
    const char16_t unit = text[i];
    if (unit > u'\r' && unit != 0x0085 && (unit & 0xFFFE) != 0x2028) return false;
    if (!IsLineEndUnit(unit)) return false;
    return unit != 0x0085 || i == 0 || !IsLeadOfNextLine(text[i - 1]);
}

std::size_t LineEndLength(std::u16string_view text, std::size_t position) {
    if (position >= text.size() || !IsLineEndAt(text, position)) return 0;
    return text[position] == u'\r' && position + 1 < text.size() && text[position + 1] == u'\n' ? 2 : 1;
}

}  // namespace

LineEnd FindLineEnd(std::u16string_view text, std::size_t position) {
    for (std::size_t i = position; i < text.size(); ++i) {
        if (IsLineEndAt(text, i)) return LineEnd{i, LineEndLength(text, i)};
    }
    return LineEnd{text.size(), 0};
}

std::size_t MixUpSegmentEnd(std::u16string_view text, std::size_t start) {
    const std::size_t limit = std::min(text.size(), start + kMixUpSegmentUnits);
    for (std::size_t i = start; i < limit; ++i) {
        const char16_t unit = text[i];
        if (unit > u'\r' && unit != 0x0085 && (unit & 0xFFFE) != 0x2028) continue;
        if (IsLineEndAt(text, i)) return i;
    }
    if (limit == text.size() || IsLineEndAt(text, limit)) return limit;
    for (std::size_t i = limit; i > start + 1; --i) {
        if (text[i - 1] == u' ' || text[i - 1] == u'\t') return i;
    }
    // No blank: cut anywhere, but not between the halves of a pair.
    return unicode::IsPairAt(text, limit - 1) ? limit - 1 : limit;
}

bool MixUpScanner::Scan(std::u16string_view text, std::size_t units, std::vector<MixUp>& out) {
    std::size_t looked = 0;
    while (position_ < text.size() && looked < units) {
        const std::size_t end = MixUpSegmentEnd(text, position_);
        FindMixUpsInLine(text.substr(position_, end - position_), position_, out);
        const std::size_t next = end + LineEndLength(text, end);
        looked += next - position_;
        position_ = next;
    }
    return position_ >= text.size();
}

std::vector<MixUp> FindMixUps(std::u16string_view text) {
    std::vector<MixUp> mixUps;
    MixUpScanner scanner;
    scanner.Scan(text, text.size() + 1, mixUps);
    return mixUps;
}

std::u16string RepairMixUps(std::u16string_view text, std::span<const MixUp> mixUps) {
    std::u16string repaired;
    repaired.reserve(text.size());
    std::size_t position = 0;
    for (const MixUp& mixUp : mixUps) {
        if (mixUp.first < position || mixUp.end > text.size() || mixUp.end < mixUp.first) continue;
        repaired.append(text.substr(position, mixUp.first - position));
        repaired.append(mixUp.repaired);
        position = mixUp.end;
    }
    repaired.append(text.substr(position));
    return repaired;
}

std::u16string RepairMixUps(std::u16string_view text) {
    const std::vector<MixUp> mixUps = FindMixUps(text);
    return RepairMixUps(text, mixUps);
}

}  // namespace glyphery::findings
