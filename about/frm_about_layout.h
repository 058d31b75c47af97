// The About box as data: its caption, client size and controls in twips, for every front-end.
#pragma once

#include "core/window_layout.h"

namespace glyphery {

// The three labels of the lblDescription array are named "lblDescription(0)" .. "(2)";
// the third one has no text and no place and stays hidden.
const WindowLayout& FrmAboutLayout();

}  // namespace glyphery
