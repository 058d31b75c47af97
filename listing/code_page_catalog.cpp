// The 15 known code pages with their names, over the table code pages and the UTF-8 code page.
#include "listing/code_page_catalog.h"

#include <vector>

#include "listing/table_code_page.h"
#include "listing/utf8_code_page.h"

namespace glyphery {
namespace {

struct Name {
    int number;
    std::string_view name;
};

// Ascending by number. A table code page without a name here is left out of the list, which
// the unit tests catch.
constexpr Name kNames[] = {
    {874, "Thai"},
    {932, "Japanese (Shift-JIS)"},
    {936, "Chinese Simplified (GBK)"},
    {949, "Korean (Unified Hangul Code)"},
    {950, "Chinese Traditional (Big5)"},
    {1250, "Central European"},
    {1251, "Cyrillic"},
    {1252, "Western European"},
    {1253, "Greek"},
    {1254, "Turkish"},
    {1255, "Hebrew"},
    {1256, "Arabic"},
    {1257, "Baltic"},
    {1258, "Vietnamese"},
    {kUtf8CodePageNumber, "UTF-8"},
};

const std::vector<ListedCodePage>& TheList() {
    static const std::vector<ListedCodePage> kList = [] {
        std::vector<ListedCodePage> built;
        built.reserve(std::size(kNames));
        for (const Name& name : kNames) {
            const CodePage* page =
                name.number == kUtf8CodePageNumber ? &Utf8CodePage() : FindTableCodePage(name.number);
            if (page != nullptr) {
                built.push_back({name.number, name.name, page});
            }
        }
        return built;
    }();
    return kList;
}

}  // namespace

std::span<const ListedCodePage> ListedCodePages() { return TheList(); }

const ListedCodePage* FindListedCodePage(int number) {
    for (const ListedCodePage& listed : TheList()) {
        if (listed.number == number) {
            return &listed;
        }
    }
    return nullptr;
}

std::string CodePageLabel(const ListedCodePage& listed) {
    return std::to_string(listed.number) + " " + std::string(listed.name);
}

}  // namespace glyphery
