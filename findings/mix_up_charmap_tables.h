// The single-byte pages a mix-up can be read as that are not Windows' own (ISO-8859-1 and -2,
// IBM437, IBM866, Mac Roman, KOI8-R), generated at build time from the C library's character maps
// by tools/generate_charmap_tables.py (see cmake/charmap_tables.cmake), in the Windows tables' layout.
#pragma once

#include <span>
#include <string_view>

#include "listing/table_code_page_data.h"

namespace glyphery::charmap_tables {

struct CharmapTable {
    std::string_view name;  // the character map's own name: "ISO-8859-1", "MACINTOSH"
    // The page, numbered with Windows' identifier for it (28591, 10000); a byte the map does not
    // define decodes to U+FFFD. Never null.
    const code_page_tables::CodePageTableData* data;
};

// The generated pages, in the order the build lists them.
std::span<const CharmapTable> AllCharmapTables();

}  // namespace glyphery::charmap_tables
