// The captions of the Findings window's check boxes, from the categories' names.
#include "main_window/findings_window_texts.h"

namespace glyphery {

std::u16string FindingsCheckBoxCaption(findings::FindingCategory category) {
    const std::string_view plural = findings::NamesOf(category).plural;
    std::u16string caption(plural.begin(), plural.end());
    if (!caption.empty() && caption[0] >= u'a' && caption[0] <= u'z')
        caption[0] = static_cast<char16_t>(caption[0] - u'a' + u'A');
    return caption;
}

}  // namespace glyphery
