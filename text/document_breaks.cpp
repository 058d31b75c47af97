// A raw text in the form a document shows it, every line break one character.
#include "text/document_breaks.h"

namespace glyphery {

DocumentForm ToDocumentForm(std::u16string_view raw, const DocumentBreaks& breaks) {
    DocumentForm form;
    form.chars.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char16_t unit = raw[i];
        if (unit == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') {
            form.crlf.push_back(form.chars.size());
            form.chars.push_back(breaks.paragraph);
            ++i;
        } else {
            form.chars.push_back(breaks.IsBreak(unit) ? breaks.paragraph : unit);
        }
    }
    return form;
}

}  // namespace glyphery
