// The 14 Windows ANSI code pages from our own tables, generated from the published mapping files.
#pragma once

#include <memory>
#include <span>

#include "listing/code_page.h"

namespace glyphery {

namespace code_page_tables {
struct CodePageTableData;
}  // namespace code_page_tables

// The table code page with this number (874, 932, 936, 949, 950, 1250 to 1258), or nullptr.
const CodePage* FindTableCodePage(int number);

// Every code page number the tables hold, ascending.
std::span<const int> TableCodePageNumbers();

// A code page over other tables of the same layout (the single-byte pages the mix-up finder
// generates from the C library's maps), converting as the 14 do; the tables must outlive it.
std::unique_ptr<CodePage> MakeTableCodePage(const code_page_tables::CodePageTableData& data);

}  // namespace glyphery
