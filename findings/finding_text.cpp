// Builds the texts of findings from the names of the database, the verdicts and the categories.
#include "findings/finding_text.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "listing/row_look.h"
#include "listing/unit_verdict.h"
#include "unicode/character_names.h"
#include "unicode/character_properties.h"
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

// Whether a unit of the Basic Multilingual Plane is shown as it is in a quoted text: a plain
// space and a mark are, and every unit whose readable form is the unit itself. Made once, for
// all of them: the texts of mix-ups are mostly such letters, looked up once each.
const std::vector<bool>& ShownAsItIs() {
    static const std::vector<bool> kShown = [] {
        std::vector<bool> shown(0x10000);
        std::u16string readable;
        for (char32_t c = 0; c < 0x10000; ++c) {
            readable.clear();
            AppendReadableCharacter(readable, c);
            const bool itself = readable.size() == 1 && readable[0] == c;
            const bool onCircle = readable.size() == 2 && readable[1] == c;
            shown[c] = c == U' ' || itself || onCircle;
        }
        return shown;
    }();
    return kShown;
}

// A text in quotes, each character in its readable form but a plain space and a mark, which the
// readable form puts on a frame or a dotted circle.
void AppendQuotedReadably(std::u16string& out, std::u16string_view text) {
    const std::vector<bool>& shownAsItIs = ShownAsItIs();
    out.push_back(u'"');
    std::u16string readable;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (shownAsItIs[text[i]] && !unicode::IsSurrogate(text[i])) {
            out.push_back(text[i]);
            continue;
        }
        const bool pair = unicode::IsPairAt(text, i);
        const char32_t c = pair ? unicode::JoinSurrogates(text[i], text[i + 1]) : text[i];
        const std::u16string_view units = text.substr(i, pair ? 2 : 1);
        i += pair ? 1 : 0;
        readable.clear();
        AppendReadableCharacter(readable, c);
        const bool onCircle = readable.size() == units.size() + 1 && readable.substr(1) == units;
        out.append(onCircle ? std::u16string(units) : readable);
    }
    out.push_back(u'"');
}

// A text as it reads, but with each character that cannot be seen in its readable form; a
// combining mark stays on the character before it.
void AppendReadableText(std::u16string& out, std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (unicode::IsPairAt(text, i)) {
            const char32_t c = unicode::JoinSurrogates(text[i], text[i + 1]);
            if (unicode::IsInvisible(c) || (c & 0xFFFE) == 0xFFFE) {
                AppendReadableCharacter(out, c);
            } else {
                out.append(text.substr(i, 2));
            }
            ++i;
        } else if (StandInFor(text[i]).Framed()) {
            AppendReadableCharacter(out, text[i]);
        } else {
            out.push_back(text[i]);
        }
    }
}

}  // namespace

namespace {

// A mix-up's span widened to the words it stands in (to a blank or a line end, at most
// kMixUpContextUnits units each side, never splitting a pair), as offsets into `text`, which
// starts at unit `textStart` of the whole text.
struct MixUpWords {
    std::size_t before = 0;  // the first unit of the words
    std::size_t first = 0;   // the span's first unit
    std::size_t end = 0;     // past the span's last unit
    std::size_t after = 0;   // past the words' last unit
};

MixUpWords WordsOfMixUp(std::u16string_view text, std::size_t textStart, const MixUp& mixUp) {
    const auto ends = [](char16_t unit) {
        return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == 0x0085 ||
               unit == 0x2028 || unit == 0x2029 || unit == 0x3000;
    };
    MixUpWords words;
    words.first = std::clamp(mixUp.first, textStart, textStart + text.size()) - textStart;
    words.end = std::clamp(mixUp.end, mixUp.first, textStart + text.size()) - textStart;
    words.before = words.first;
    while (words.before > 0 && words.first - words.before < kMixUpContextUnits &&
           !ends(text[words.before - 1])) {
        --words.before;
    }
    if (words.before > 0 && unicode::IsPairAt(text, words.before - 1)) --words.before;
    words.after = words.end;
    while (words.after < text.size() && words.after - words.end < kMixUpContextUnits &&
           !ends(text[words.after])) {
        ++words.after;
    }
    if (words.after < text.size() && words.after > 0 && unicode::IsPairAt(text, words.after - 1))
        ++words.after;
    return words;
}

// The words as they were before the mix-up: the span repaired between the same words.
std::u16string RepairedWords(std::u16string_view text, const MixUpWords& words, const MixUp& mixUp) {
    std::u16string was(text.substr(words.before, words.first - words.before));
    was += mixUp.repaired;
    was += text.substr(words.end, words.after - words.end);
    return was;
}

}  // namespace

std::u16string MixUpMessage(std::u16string_view text, std::size_t textStart, const MixUp& mixUp) {
    const MixUpWords words = WordsOfMixUp(text, textStart, mixUp);
    std::u16string message;
    AppendAscii(message, NamesOf(FindingCategory::MixUp).singular);
    message += u": ";
    message += MixUpChainText(mixUp.chain);
    message += u": ";
    AppendQuotedReadably(message, text.substr(words.before, words.after - words.before));
    message += u" was ";
    AppendQuotedReadably(message, RepairedWords(text, words, mixUp));
    return message;
}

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

std::u16string MixUpRow(const TextPosition& position, std::u16string_view text, std::size_t textStart,
                        const MixUp& mixUp) {
    const MixUpWords words = WordsOfMixUp(text, textStart, mixUp);
    std::u16string row = u"Mix-up at line ";
    AppendNumber(row, position.line);
    row += u", column ";
    AppendNumber(row, position.column);
    row += u": ";
    row += MixUpChainText(mixUp.chain);
    row += u": ";
    AppendReadableText(row, text.substr(words.before, words.after - words.before));
    row += u" \u2192 ";
    AppendReadableText(row, RepairedWords(text, words, mixUp));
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
