// The categories of finding: what in a text a user debugging it wants to see, each with the
// name an option gives it (--check, --allow) and the names the window and the summaries show.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glyphery::findings {

// In the order every list of them follows: a mix-up (a span, not a unit) first, then what the
// character is, then how the code page fares with it, then what only the command line sees.
enum class FindingCategory : std::uint8_t {
    MixUp,          // a span that is the bytes of a text in one encoding decoded as another
    Bidi,           // a bidirectional control (Bidi_Control)
    Invisible,      // a format character or a default ignorable one that is no bidi control
    Control,        // a C0 or C1 control other than TAB, CR and LF
    LineEnd,        // NEL, LS, PS, a lone CR, or a line end of another form than the text's first
    Space,          // a space separator other than U+0020 and U+3000
    Unassigned,     // unassigned in the database, a noncharacter, or private use
    LoneSurrogate,  // a surrogate that is not half of a pair
    NoMapping,      // no exact code in the code page, and no best fit either
    BestFit,        // no exact code in the code page, but the system writes another character
    Invalid,        // input bytes that do not decode (the command line only)
};
inline constexpr std::size_t kCategoryCount = 11;

// A set of categories, one bit each.
class CategorySet {
public:
    constexpr CategorySet() = default;
    constexpr explicit CategorySet(std::uint16_t bits) : bits_(bits & kAllBits) {}
    // A set of one: a category can stand where a set is asked for.
    constexpr CategorySet(FindingCategory category)
        : bits_(static_cast<std::uint16_t>(1u << static_cast<unsigned>(category))) {}

    static constexpr CategorySet All() { return CategorySet(kAllBits); }

    constexpr std::uint16_t Bits() const { return bits_; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr bool Has(FindingCategory category) const { return (bits_ & CategorySet(category).bits_) != 0; }
    constexpr bool Intersects(CategorySet other) const { return (bits_ & other.bits_) != 0; }
    constexpr CategorySet Without(CategorySet other) const {
        return CategorySet(static_cast<std::uint16_t>(bits_ & ~other.bits_));
    }
    constexpr CategorySet operator|(CategorySet other) const {
        return CategorySet(static_cast<std::uint16_t>(bits_ | other.bits_));
    }
    constexpr CategorySet operator&(CategorySet other) const {
        return CategorySet(static_cast<std::uint16_t>(bits_ & other.bits_));
    }
    constexpr CategorySet& operator|=(CategorySet other) { return *this = *this | other; }
    friend constexpr bool operator==(CategorySet, CategorySet) = default;

private:
    static constexpr std::uint16_t kAllBits = (1u << kCategoryCount) - 1;
    std::uint16_t bits_ = 0;
};

// Every category, in the order above.
inline constexpr std::array<FindingCategory, kCategoryCount> kAllCategories = {
    FindingCategory::MixUp,      FindingCategory::Bidi,          FindingCategory::Invisible,
    FindingCategory::Control,    FindingCategory::LineEnd,       FindingCategory::Space,
    FindingCategory::Unassigned, FindingCategory::LoneSurrogate, FindingCategory::NoMapping,
    FindingCategory::BestFit,    FindingCategory::Invalid};

// What a category is called: its option name ("bidi") and its display names, one and many
// ("bidi control", "bidi controls").
struct CategoryNames {
    std::string_view option;
    std::string_view singular;
    std::string_view plural;
};
const CategoryNames& NamesOf(FindingCategory category);

// The category with this option name, or nullopt.
std::optional<FindingCategory> CategoryByOption(std::string_view option);

// A comma-separated list of option names ("bidi,best-fit") as a set; nullopt with the first
// unknown name in `unknown` when one is not a category. An empty item is unknown.
std::optional<CategorySet> ParseCategoryList(std::string_view list, std::string* unknown = nullptr);

// The option names of the set, in order, joined by `separator`: "bidi, no-mapping".
std::string OptionNames(CategorySet set, std::string_view separator = ", ");

// The option names of every category but those of `leftAside`, joined by ", ", for help texts
// and error messages.
std::string OptionList(CategorySet leftAside = {});

}  // namespace glyphery::findings
