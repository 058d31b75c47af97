// How a text document shows the line breaks of a raw text: which units make a break, the one
// character the document holds for each, and a raw text in that form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace glyphery {

// How a text box's document shows line breaks: CR and LF each make a paragraph break (a CR
// directly followed by an LF makes a single one), as do the `more` units the document's toolkit
// also takes for one; `paragraph` is the character the document holds for a break.
struct DocumentBreaks {
    std::u16string_view more;
    char16_t paragraph = u'\n';
    constexpr bool IsBreak(char16_t unit) const noexcept {
        return unit == u'\r' || unit == u'\n' || more.find(unit) != std::u16string_view::npos;
    }
};

// What a document shows for a raw text: every break becomes `breaks.paragraph` (a CR LF pair
// becomes one), every other unit stays as it is. `crlf` lists, in order, the document positions
// whose break stands for a CR LF pair.
struct DocumentForm {
    std::u16string chars;
    std::vector<std::size_t> crlf;
};
DocumentForm ToDocumentForm(std::u16string_view raw, const DocumentBreaks& breaks);

}  // namespace glyphery
