// Which ANSI code page Windows gives a locale, from the language, territory and modifier of a
// POSIX locale name: language[_territory][.codeset][@modifier]. The codeset is ignored: the
// ANSI code page depends on the language (and script) alone, whatever the system encodes in.
#include "listing/locale_code_page.h"

#include <array>
#include <cstddef>
#include <string>

namespace glyphery {
namespace {

constexpr int kWesternCodePage = 1252;

// A language's code page, for one territory or script modifier or for all of them ("").
// Names are lower case. Where several rules fit a locale, the one that names the most wins,
// a modifier counting for more than a territory (the script decides the letters).
struct LocaleRule {
    std::string_view language;
    std::string_view territory;
    std::string_view modifier;
    int codePage;
};

constexpr std::array kRules = std::to_array<LocaleRule>({
    // Thai
    {"th", "", "", 874},
    // Japanese
    {"ja", "", "", 932},
    // Chinese: Simplified (China, Singapore, and a bare "zh"), Traditional (Taiwan, Hong Kong, Macao)
    {"zh", "", "", 936},
    {"zh", "tw", "", 950},
    {"zh", "hk", "", 950},
    {"zh", "mo", "", 950},
    // Korean
    {"ko", "", "", 949},
    // Central European, Latin script
    {"bs", "", "", 1250},
    {"cs", "", "", 1250},
    {"hr", "", "", 1250},
    {"hu", "", "", 1250},
    {"pl", "", "", 1250},
    {"ro", "", "", 1250},
    {"sk", "", "", 1250},
    {"sl", "", "", 1250},
    {"sq", "", "", 1250},
    {"sr", "", "latin", 1250},
    {"tk", "", "", 1250},
    // Cyrillic script
    {"az", "", "cyrillic", 1251},
    {"ba", "", "", 1251},
    {"be", "", "", 1251},
    {"bg", "", "", 1251},
    {"bs", "", "cyrillic", 1251},
    {"kk", "", "", 1251},
    {"ky", "", "", 1251},
    {"mk", "", "", 1251},
    {"mn", "", "", 1251},
    {"ru", "", "", 1251},
    {"sah", "", "", 1251},
    {"sr", "", "", 1251},
    {"tg", "", "", 1251},
    {"tt", "", "", 1251},
    {"uk", "", "", 1251},
    {"uz", "", "cyrillic", 1251},
    // Greek
    {"el", "", "", 1253},
    // Turkish, and the Turkic languages Windows writes in its Latin letters
    {"az", "", "", 1254},
    {"tr", "", "", 1254},
    {"uz", "", "", 1254},
    // Hebrew script ("iw" is the old code for Hebrew)
    {"he", "", "", 1255},
    {"iw", "", "", 1255},
    {"yi", "", "", 1255},
    // Arabic script
    {"ar", "", "", 1256},
    {"ckb", "", "", 1256},
    {"fa", "", "", 1256},
    {"pa", "pk", "", 1256},
    {"ps", "", "", 1256},
    {"sd", "", "", 1256},
    {"sd", "", "devanagari", kWesternCodePage},
    {"ug", "", "", 1256},
    {"ur", "", "", 1256},
    // Baltic
    {"et", "", "", 1257},
    {"lt", "", "", 1257},
    {"lv", "", "", 1257},
    // Vietnamese
    {"vi", "", "", 1258},
});

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

struct LocaleParts {
    std::string language;
    std::string territory;
    std::string modifier;
};

// Splits language[_territory][.codeset][@modifier], lower-casing the parts. Tolerates the
// modifier before the codeset, a '-' for the '_', and blanks around the name.
LocaleParts SplitLocale(std::string_view locale) {
    while (!locale.empty() && (locale.front() == ' ' || locale.front() == '\t')) {
        locale.remove_prefix(1);
    }
    while (!locale.empty() && (locale.back() == ' ' || locale.back() == '\t')) {
        locale.remove_suffix(1);
    }
    LocaleParts parts;
    std::string_view rest = locale;
    if (const std::size_t at = rest.find('@'); at != std::string_view::npos) {
        std::string_view modifier = rest.substr(at + 1);
        modifier = modifier.substr(0, modifier.find('.'));
        parts.modifier = AsciiLower(modifier);
        rest = rest.substr(0, at);
    }
    rest = rest.substr(0, rest.find('.'));
    const std::size_t separator = rest.find_first_of("_-");
    parts.language = AsciiLower(rest.substr(0, separator));
    if (separator != std::string_view::npos) {
        parts.territory = AsciiLower(rest.substr(separator + 1));
    }
    // The script modifiers as glibc spells them; accept the ISO 15924 codes too.
    if (parts.modifier == "latn") {
        parts.modifier = "latin";
    } else if (parts.modifier == "cyrl") {
        parts.modifier = "cyrillic";
    }
    return parts;
}

bool IsLanguageCode(std::string_view language) {
    if (language.size() < 2 || language.size() > 8) {
        return false;  // also "C" and "" (the C locale); "POSIX" has no rule either
    }
    for (const char c : language) {
        if (!IsAsciiLetter(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

int AnsiCodePageForLocale(std::string_view locale) {
    const LocaleParts parts = SplitLocale(locale);
    if (!IsLanguageCode(parts.language)) {
        return kWesternCodePage;
    }
    int best = kWesternCodePage;
    int bestScore = -1;
    for (const LocaleRule& rule : kRules) {
        if (rule.language != parts.language) {
            continue;
        }
        if (!rule.territory.empty() && rule.territory != parts.territory) {
            continue;
        }
        if (!rule.modifier.empty() && rule.modifier != parts.modifier) {
            continue;
        }
        const int score = (rule.modifier.empty() ? 0 : 2) + (rule.territory.empty() ? 0 : 1);
        if (score > bestScore) {
            best = rule.codePage;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace glyphery
