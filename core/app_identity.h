// The application's name and version, as the windows and the version resource show them.
#pragma once

#include <string_view>

#include "core/app_version.h"  // generated from core/app_version.h.in

namespace glyphery {

inline constexpr std::u16string_view kAppTitle = u"Glyphery";

}  // namespace glyphery
