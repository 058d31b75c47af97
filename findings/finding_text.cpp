// Builds the texts of findings from the names of the database, the verdicts and the categories.
#include "findings/finding_text.h"

#include <optional>
#include <string_view>

#include "listing/row_look.h"
#include "listing/unit_verdict.h"
#include "unicode/character_names.h"
#include "unicode/utf16.h"

namespace glyphery::findings {
namespace {

void AppendAscii(std::u16string& out, std::string_view ascii) { out.append(ascii.begin(), ascii.end()); }

void AppendNumber(std::u16string& out, std::uint64_t value) { AppendAscii(out, std::to_string(value)); }

void AppendCodePoint(std::u16string& out, char32_t c) { out += unicode::CodePointName(c); }

void AppendBytes(std::u16string& out, const UnitBytes& bytes) {
    for (std::size_t i = 0; i < bytes.size; ++i) {
        if (i > 0) out.push_back(u' ');
        out += unicode::HexDigits(bytes.value[i], 2);
    }
}

}  // namespace

std::u16string CharacterLabel(char32_t c) {
    std::u16string label;
    AppendCodePoint(label, c);
    const bool surrogate = unicode::IsSurrogate(c);
    const std::string name = surrogate ? std::string() : unicode::DisplayName(c);
    if (!name.empty()) {
        label.push_back(u' ');
        AppendAscii(label, name);
    }
    return label;
}

std::u16string FindingMessage(FindingCategory category, const ScannedUnit& unit, const CodePage& page) {
    std::u16string message;
    const std::u16string number = [&] {
        std::u16string text;
        AppendNumber(text, static_cast<std::uint64_t>(page.Number()));
        return text;
    }();
    switch (category) {
        case FindingCategory::NoMapping:
            message = u"no mapping in code page " + number;
            break;
        case FindingCategory::BestFit: {
            message = u"best fit in code page " + number;
            const std::optional<UnitVerdict> verdict =
                unit.codePoint <= 0xFFFF ? JudgeUnit(page, static_cast<char16_t>(unit.codePoint))
                                         : std::nullopt;
            if (verdict && verdict->verdict == Verdict::BestFit) {
                message += u": written as ";
                AppendBytes(message, verdict->written);
                message += u", ";
                AppendCodePoint(message, verdict->writtenStandsFor);
                message.push_back(u' ');
                AppendReadableCharacter(message, verdict->writtenStandsFor);
            }
            break;
        }
        case FindingCategory::LineEnd:
            AppendAscii(message, NamesOf(category).singular);
            if (unit.codePoint == U'\r' && unit.length == 1) {
                message += u": a lone CR";
            } else if (unit.codePoint == U'\r') {
                message += u": CR LF among LF line ends";
            } else if (unit.codePoint == U'\n') {
                message += u": LF among CR LF line ends";
            }
            break;
        default:
            AppendAscii(message, NamesOf(category).singular);
            break;
    }
    return message;
}

std::u16string FindingRow(const TextPosition& position, char32_t c, CategorySet categories) {
    std::u16string row;
    AppendNumber(row, position.line);
    row.push_back(u':');
    AppendNumber(row, position.column);
    row += u"  ";
    row += CharacterLabel(c);
    row += u"  ";
    AppendAscii(row, OptionNames(categories));
    return row;
}

std::u16string CategorySummary(FindingCategory category, std::size_t count, const TextPosition& first) {
    std::u16string line;
    AppendNumber(line, count);
    line.push_back(u' ');
    const CategoryNames& names = NamesOf(category);
    AppendAscii(line, count == 1 ? names.singular : names.plural);
    line += count == 1 ? u" (at line " : u" (first at line ";
    AppendNumber(line, first.line);
    line += u", column ";
    AppendNumber(line, first.column);
    line.push_back(u')');
    return line;
}

}  // namespace glyphery::findings
