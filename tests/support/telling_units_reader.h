// Reads the telling units (tests/support/telling_units.txt) into cases: the code page, the
// units and the findings expected of them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/telling_units.h"

namespace glyphery::testing_support {

// Splits the embedded text into lines and each line at its bars into four fields: the code page,
// the units in hexadecimal, the findings as unit:line:column:categories, and a note. Blank lines
// and lines starting with # give no case. A line with another number of fields still gives one, so
// a mistyped line shows up among the results instead of dropping out.
struct ExpectedFinding {
    std::size_t unit;
    std::uint64_t line;
    std::uint64_t column;
    std::string categories;  // option names, comma-separated, in the order of the categories
};

struct TellingCase {
    int codePage;
    std::u16string units;
    std::vector<ExpectedFinding> findings;
    std::string note;
    int sourceLine;
};

// The result is a view into `text` and lasts no longer than it. A \r is cut at the end alone,
// where getline leaves it when lines end in \r\n.
inline std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Every case; a line that cannot be read gives a case with codePage 0 and the line as its note.
inline std::vector<TellingCase> TellingCases() {
    std::vector<TellingCase> cases;
    std::istringstream lines{std::string(kTellingUnits)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string_view text = Trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        std::vector<std::string_view> fields;
        std::string_view rest = text;
        // Each turn takes the field before the next bar; what follows the last bar is added after
        // the loop. A fourth bar, even inside the note, makes five fields, and the line is
        // refused.
        for (std::size_t bar; (bar = rest.find('|')) != std::string_view::npos; rest.remove_prefix(bar + 1)) {
            fields.push_back(Trimmed(rest.substr(0, bar)));
        }
        fields.push_back(Trimmed(rest));
        TellingCase telling{0, {}, {}, std::string(text), number};
        if (fields.size() != 4) {
            cases.push_back(telling);
            continue;
        }
        telling.codePage = std::atoi(std::string(fields[0]).c_str());
        telling.note = std::string(fields[3]);
        std::istringstream units{std::string(fields[1])};
        for (std::string hex; units >> hex;) {
            telling.units.push_back(static_cast<char16_t>(std::stoul(hex, nullptr, 16)));
        }
        std::istringstream findings{std::string(fields[2])};
        for (std::string item; findings >> item;) {
            ExpectedFinding expected{};
            std::size_t a = item.find(':'), b = item.find(':', a + 1), c = item.find(':', b + 1);
            if (c == std::string::npos) {
                telling.codePage = 0;
                break;
            }
            expected.unit = std::stoul(item.substr(0, a));
            expected.line = std::stoull(item.substr(a + 1, b - a - 1));
            expected.column = std::stoull(item.substr(b + 1, c - b - 1));
            expected.categories = item.substr(c + 1);
            telling.findings.push_back(expected);
        }
        cases.push_back(std::move(telling));
    }
    return cases;
}

}  // namespace glyphery::testing_support
