// Best fit lookups: a binary search in the generated best fit tables of one code page.
#include "listing/best_fit.h"

#include <algorithm>
#include <cstddef>

#include "listing/table_code_page_data.h"

namespace glyphery {
namespace {

using code_page_tables::BestFitTableData;

// Walks the tables one by one and compares numbers; null tells both callers below that the page
// has no table.
const BestFitTableData* FindBestFits(int codePageNumber) {
    for (const BestFitTableData& table : code_page_tables::AllBestFitTables()) {
        if (table.number == codePageNumber) {
            return &table;
        }
    }
    return nullptr;
}

}  // namespace

// A table with a count of zero still counts here, although BestFitOf finds nothing in it.
bool HasBestFitTable(int codePageNumber) { return FindBestFits(codePageNumber) != nullptr; }

std::optional<std::uint16_t> BestFitOf(int codePageNumber, char16_t unit) {
    const BestFitTableData* table = FindBestFits(codePageNumber);
    if (table == nullptr || table->count == 0) {
        return std::nullopt;
    }
    const char16_t* const end = table->units + table->count;
    // The search relies on units being in ascending order. It stops at the first unit not below
    // the wanted one, which may be a larger neighbour or the end, so both are ruled out next.
    const char16_t* const found = std::lower_bound(table->units, end, unit);
    if (found == end || *found != unit) {
        return std::nullopt;
    }
    // The value arrays run parallel to units, so the position found there indexes them too.
    const auto index = static_cast<std::size_t>(found - table->units);
    return table->pairs != nullptr ? table->pairs[index] : table->single[index];
}

}  // namespace glyphery
