// The system's active ANSI code page, as each platform determines it.
#pragma once

#include "listing/code_page.h"

namespace glyphery::platform {

// Determined once, on first use, and the same for the rest of the run.
const CodePage& ActiveCodePage();

}  // namespace glyphery::platform
