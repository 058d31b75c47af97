// The verdict in a code page given by its number, through the list of code pages: in a file of
// its own, so that a program that judges only the system's code page links no table code page.
#include "listing/code_page_catalog.h"
#include "listing/unit_verdict.h"

namespace glyphery {

std::optional<UnitVerdict> JudgeUnit(int codePageNumber, char16_t unit) {
    const ListedCodePage* listed = FindListedCodePage(codePageNumber);
    if (listed == nullptr) {
        return std::nullopt;
    }
    return JudgeUnit(*listed->page, unit);
}

}  // namespace glyphery
