// The application's name and version, as the windows and the version resource show them.
#pragma once

#include <string_view>

namespace glyphery {

inline constexpr std::u16string_view kAppTitle = u"Glyphery";
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 0;

}  // namespace glyphery
