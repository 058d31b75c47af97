// The 14 Windows ANSI code pages from our own tables, generated from the published mapping files.
#pragma once

#include <span>

#include "listing/code_page.h"

namespace glyphery {

// The table code page with this number (874, 932, 936, 949, 950, 1250 to 1258), or nullptr.
const CodePage* FindTableCodePage(int number);

// Every code page number the tables hold, ascending.
std::span<const int> TableCodePageNumbers();

}  // namespace glyphery
