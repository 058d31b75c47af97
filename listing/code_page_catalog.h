// The code pages the program knows, by number and name: the 14 Windows ANSI code pages of the
// tables and UTF-8 (65001), for choosing a page by number and for showing which one is in use.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "listing/code_page.h"

namespace glyphery {

struct ListedCodePage {
    int number;             // the Windows code page number, e.g. 1252
    std::string_view name;  // what it is for, e.g. "Western European"
    const CodePage* page;   // never null
};

// The 15 code pages, ascending by number (874, 932, 936, 949, 950, 1250 to 1258, 65001).
std::span<const ListedCodePage> ListedCodePages();

// The listed code page with this number, or nullptr.
const ListedCodePage* FindListedCodePage(int number);

// The number and the name, as a list or a title shows them: "1252 Western European".
std::string CodePageLabel(const ListedCodePage& listed);

}  // namespace glyphery
