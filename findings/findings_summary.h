// The words of the Findings window: the summary of a text's findings, and what the steps
// through them say when there is no further finding.
#pragma once

#include <cstddef>
#include <string>

#include "findings/finding_scan.h"
#include "findings/text_findings.h"
#include "listing/code_page.h"

namespace glyphery::findings {

// The summary, one fact a line ended by '\n': the text's length in units and characters, the
// code page, then one line for each category found, in order, with its count and first place
// ("2 bidi controls (first at line 14, column 3)"; " (left out)" after one the list leaves out),
// or "No findings" and what was checked. While the text is still being scanned, how far it is.
// `characters`: the text's characters (units less pairs).
std::u16string FindingsSummary(const TextFindings& findings, std::size_t units, std::size_t characters,
                               const CodePage& page);

// What a step past the last finding (or before the first) says, from the place it started:
// "No finding after line 3, column 7." and "No finding before line 3, column 7.".
std::u16string NoFurtherFinding(bool forward, const TextPosition& from);

}  // namespace glyphery::findings
