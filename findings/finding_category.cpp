// The names of the categories, and the lists of them that options take.
#include "findings/finding_category.h"

namespace glyphery::findings {
namespace {

// Rows are looked up by the enum's numeric value, so they must keep FindingCategory's order:
// BestFit is 9 and reads the tenth row. Swapped rows still compile but give categories each
// other's names.
constexpr std::array<CategoryNames, kCategoryCount> kNames = {{
    {"mix-up", "mix-up", "mix-ups"},
    {"bidi", "bidi control", "bidi controls"},
    {"invisible", "invisible character", "invisible characters"},
    {"control", "control character", "control characters"},
    {"line-end", "unusual line end", "unusual line ends"},
    {"space", "unusual space", "unusual spaces"},
    {"unassigned", "unassigned code point", "unassigned code points"},
    {"lone-surrogate", "lone surrogate", "lone surrogates"},
    {"no-mapping", "character with no mapping", "characters with no mapping"},
    {"best-fit", "best-fit character", "best-fit characters"},
    {"invalid", "invalid byte sequence", "invalid byte sequences"},
}};

}  // namespace

const CategoryNames& NamesOf(FindingCategory category) { return kNames[static_cast<std::size_t>(category)]; }

// Matches the whole name, case included; an empty option equals no row and gives nullopt.
std::optional<FindingCategory> CategoryByOption(std::string_view option) {
    for (const FindingCategory category : kAllCategories) {
        if (NamesOf(category).option == option) return category;
    }
    return std::nullopt;
}

std::optional<CategorySet> ParseCategoryList(std::string_view list, std::string* unknown) {
    CategorySet set;
    while (true) {
        const std::size_t comma = list.find(',');
        // Without a comma left, find gives npos and substr takes the whole rest, so the last item
        // needs no special case. An empty list is thus one empty item, and fails.
        const std::string_view item = list.substr(0, comma);
        const std::optional<FindingCategory> category = CategoryByOption(item);
        if (!category) {
            if (unknown != nullptr) *unknown = std::string(item);
            return std::nullopt;
        }
        // A repeated name sets the same bit again, so duplicates are accepted.
        set |= *category;
        if (comma == std::string_view::npos) return set;
        // After "bidi," the list is empty but the loop runs once more, so a trailing comma is
        // refused.
        list.remove_prefix(comma + 1);
    }
}

std::string OptionNames(CategorySet set, std::string_view separator) {
    std::string names;
    // Walking the fixed order makes "best-fit,bidi", once parsed, come out as "bidi, best-fit".
    for (const FindingCategory category : kAllCategories) {
        if (!set.Has(category)) continue;
        if (!names.empty()) names += separator;
        names += NamesOf(category).option;
    }
    return names;
}

std::string OptionList(CategorySet leftAside) { return OptionNames(CategorySet::All().Without(leftAside)); }

}  // namespace glyphery::findings
