// The main window, Form1, as data: its size, caption, controls and menu, in twips.
#pragma once

#include <string_view>

#include "core/window_layout.h"

namespace glyphery {

inline constexpr std::u16string_view kText1InitialText = u"Paste text here";

const WindowLayout& Form1Layout();

}  // namespace glyphery
