// The Findings window's own texts, for both front ends: its title, its buttons and the caption
// of each category's check box.
#pragma once

#include <string>
#include <string_view>

#include "findings/finding_category.h"

namespace glyphery {

inline constexpr std::u16string_view kFindingsWindowTitle = u"Findings";
inline constexpr std::u16string_view kCopyRepairedTextCaption = u"Copy &Repaired Text";

// The check box that shows or leaves out a category: its plural name, capitalised
// ("Bidi controls", "Mix-ups").
std::u16string FindingsCheckBoxCaption(findings::FindingCategory category);

}  // namespace glyphery
