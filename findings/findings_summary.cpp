// The Findings window's summary and status lines.
#include "findings/findings_summary.h"

#include "findings/finding_text.h"
#include "listing/code_page_catalog.h"

namespace glyphery::findings {
namespace {

// Widens each char to one UTF-16 unit without decoding, so it is right only for ASCII text.
void AppendAscii(std::u16string& out, std::string_view ascii) { out.append(ascii.begin(), ascii.end()); }

// A count with its thousands apart: "1,234,567".
void AppendCount(std::u16string& out, std::size_t count) {
    const std::string digits = std::to_string(count);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: "1234567" gets one at i = 1 (six left) and i = 4 (three left). Without i > 0,
        // "123" would begin with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(u',');
        out.push_back(static_cast<char16_t>(digits[i]));
    }
}

void AppendCodePage(std::u16string& out, const CodePage& page) {
    // A page that is not in the catalog gives null here and is shown by its bare number.
    if (const ListedCodePage* listed = FindListedCodePage(page.Number())) {
        AppendAscii(out, CodePageLabel(*listed));
    } else {
        AppendAscii(out, std::to_string(page.Number()));
    }
}

// "bidi controls, ..., unusual spaces and best-fit characters": every category the window
// looks for.
void AppendWhatIsChecked(std::u16string& out) {
    std::size_t shown = 0;
    constexpr std::size_t kChecked = kCategoryCount - 1;  // invalid input is the command line's
    for (const FindingCategory category : kAllCategories) {
        if (category == FindingCategory::Invalid) continue;
        // The last name is joined by " and ", so kChecked must equal the number of categories the
        // loop does not skip.
        if (shown > 0) out += shown + 1 == kChecked ? u" and " : u", ";
        AppendAscii(out, NamesOf(category).plural);
        ++shown;
    }
}

void AppendPlace(std::u16string& out, const TextPosition& place) {
    out += u"line ";
    AppendCount(out, place.line);
    out += u", column ";
    AppendCount(out, place.column);
}

}  // namespace

std::u16string FindingsSummary(const TextFindings& findings, std::size_t units, std::size_t characters,
                               const CodePage& page) {
    std::u16string summary = u"Text: ";
    AppendCount(summary, units);
    summary += units == 1 ? u" unit, " : u" units, ";
    AppendCount(summary, characters);
    summary += characters == 1 ? u" character\n" : u" characters\n";
    summary += u"Code page: ";
    AppendCodePage(summary, page);
    summary.push_back(u'\n');
    // Counts are still partial during a scan, so neither they nor "No findings" may be shown
    // before it is done.
    if (!findings.Done()) {
        summary += u"Looking through the text: ";
        // An empty text counts as 100, which avoids dividing by zero. Multiplying first keeps the
        // fraction, and the result rounds down: 199 of 200 units gives 99.
        AppendCount(summary, units == 0 ? 100 : findings.Scanned() * 100 / units);
        summary += u"% done\n";
        return summary;
    }
    bool any = false;
    for (const FindingCategory category : kAllCategories) {
        const std::size_t count = findings.CountOf(category);
        const std::optional<FindingPlace> first = findings.FirstOf(category);
        if (count == 0 || !first) continue;
        any = true;
        summary += CategorySummary(category, count, first->position);
        // A category left out of the list keeps its line and has set `any`, so hiding it never
        // leads to "No findings".
        if (findings.LeftOut().Has(category)) summary += u" (left out)";
        summary.push_back(u'\n');
    }
    if (!any) {
        summary += u"No findings: looked for ";
        AppendWhatIsChecked(summary);
        summary += u" in code page ";
        AppendAscii(summary, std::to_string(page.Number()));
        summary += u".\n";
    }
    return summary;
}

std::u16string NoFurtherFinding(bool forward, const TextPosition& from) {
    std::u16string status = forward ? u"No finding after " : u"No finding before ";
    AppendPlace(status, from);
    status.push_back(u'.');
    return status;
}

}  // namespace glyphery::findings
