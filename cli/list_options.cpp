// Parses glyphery-list's command line: long options, with their values after '=' or as the next
// argument, and file names.
#include "cli/list_options.h"

#include <charconv>

#include "listing/code_page_catalog.h"
#include "listing/table_code_page.h"

namespace glyphery::cli {
namespace {

// Succeeds only when a number fills the whole text: from_chars takes no leading space or plus
// sign, and its end must be the text's end. So "932" gives 932, while "932x", "" and a number too
// large for int give nothing. A minus sign passes here; the callers look the number up among the
// code pages, which turns such values away.
std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Built from the catalog, so the help and the --code-page error need no second list kept in step
// with it.
std::string CodePageList() {
    std::string list;
    for (const ListedCodePage& listed : ListedCodePages()) {
        if (!list.empty()) list += ", ";
        list += std::to_string(listed.number);
    }
    return list;
}

// Changes A to Z alone, whatever the locale, which is enough because the names compared with are
// ASCII.
std::string Lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

// The hyphen may be left out of "utf-8" but not of the two UTF-16 names, and plain "utf-16", which
// gives no byte order, is unknown.
std::optional<InputEncoding> EncodingNamed(std::string_view name) {
    const std::string lowered = Lowered(name);
    if (lowered == "utf-8" || lowered == "utf8") return InputEncoding{InputEncoding::Kind::Utf8, 0};
    if (lowered == "utf-16le") return InputEncoding{InputEncoding::Kind::Utf16Le, 0};
    if (lowered == "utf-16be") return InputEncoding{InputEncoding::Kind::Utf16Be, 0};
    if (lowered.rfind("cp", 0) == 0) {
        // For "cp932" the text after the prefix gives 932, which must also be a table code page;
        // being a page that --code-page accepts is not enough here.
        const std::optional<int> number = Number(std::string_view(lowered).substr(2));
        if (number && FindTableCodePage(*number) != nullptr)
            return InputEncoding{InputEncoding::Kind::CodePage, *number};
    }
    return std::nullopt;
}

// `words` after `lead` (the option and its padding, kHelpIndent wide), wrapped so that no line
// of the help is wider than kHelpWidth.
constexpr std::size_t kHelpIndent = 24;
constexpr std::size_t kHelpWidth = 79;
std::string HelpEntry(std::string_view lead, std::string_view words) {
    std::string entry(lead);
    // Pads the option to the column where the words start. A lead longer than kHelpIndent would be
    // cut here, so a new option's lead has to fit in it.
    entry.resize(kHelpIndent, ' ');
    std::size_t lineStart = 0;
    bool first = true;
    while (!words.empty()) {
        const std::size_t space = words.find(' ');
        const std::string_view word = words.substr(0, space);
        // The line so far, a space and the word must fit: at 70 columns a word of 8 makes 79 and
        // stays, one of 9 goes to the next line. A word is not split.
        if (!first && entry.size() - lineStart + 1 + word.size() > kHelpWidth) {
            entry += "\n";
            lineStart = entry.size();
            entry.append(kHelpIndent, ' ');
        } else if (!first) {
            entry += " ";
        }
        entry += word;
        first = false;
        words = space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
    }
    return entry + "\n";
}

}  // namespace

// Goes through the arguments once and returns at the first bad one, with the options read so far
// left in the result, so callers test error before they use options. A bad option after --help is
// still an error, since --help sets a flag and the loop goes on.
ParsedOptions ParseListOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    ListOptions& options = parsed.options;
    bool optionsEnded = false;
    bool allowGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" and an empty argument count as file names, and after "--" so does whatever
        // follows, even "--raw".
        if (optionsEnded || argument == "-" || argument.size() < 2 || argument[0] != '-') {
            options.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = argument;
        std::optional<std::string> value;
        // The first '=' divides, so a value may hold more of them. "--raw=" has an empty value,
        // which is still a value and is refused by noValue.
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        // Moves i past a value taken from the next argument, so that the loop does not read it
        // again. That argument is taken whatever it looks like: "--code-page --raw" complains
        // about the code page '--raw'.
        const auto takeValue = [&]() -> bool {
            if (value) return true;
            if (i + 1 >= arguments.size()) {
                parsed.error = "option " + name + " needs a value";
                return false;
            }
            value = arguments[++i];
            return true;
        };
        const auto noValue = [&]() -> bool {
            if (value) parsed.error = "option " + name + " takes no value";
            return !value;
        };
        if (name == "--help" || name == "-h") {
            if (!noValue()) return parsed;
            options.help = true;
        } else if (name == "--version") {
            if (!noValue()) return parsed;
            options.version = true;
        } else if (name == "--raw") {
            if (!noValue()) return parsed;
            options.raw = true;
        } else if (name == "--details" || name == "--json" || name == "--check" || name == "--unmix") {
            if (!noValue()) return parsed;
            const OutputForm form = name == "--details" ? OutputForm::Details
                                    : name == "--json"  ? OutputForm::Json
                                    : name == "--check" ? OutputForm::Check
                                                        : OutputForm::Unmix;
            // List means that no form was chosen yet, so a first choice passes, and so does the
            // same one given twice; "--json --check" fails in either order.
            if (options.form != OutputForm::List && options.form != form) {
                parsed.error = "--details, --json, --check and --unmix exclude one another";
                return parsed;
            }
            options.form = form;
        } else if (name == "--code-page") {
            if (!takeValue()) return parsed;
            const std::optional<int> number = Number(*value);
            if (!number || FindListedCodePage(*number) == nullptr) {
                parsed.error = "unknown code page '" + *value + "' (known: " + CodePageList() + ")";
                return parsed;
            }
            options.codePage = *number;
        } else if (name == "--input-encoding") {
            if (!takeValue()) return parsed;
            const std::optional<InputEncoding> encoding = EncodingNamed(*value);
            if (!encoding) {
                parsed.error = "unknown input encoding '" + *value +
                               "' (known: utf-8, utf-16le, utf-16be, cp874, cp932, cp936, cp949, "
                               "cp950, cp1250 to cp1258)";
                return parsed;
            }
            options.encoding = *encoding;
        } else if (name == "--allow") {
            if (!takeValue()) return parsed;
            std::string unknown;
            const std::optional<findings::CategorySet> allowed =
                findings::ParseCategoryList(*value, &unknown);
            if (!allowed) {
                parsed.error =
                    "unknown category '" + unknown + "' in --allow (known: " + findings::OptionList() + ")";
                return parsed;
            }
            // Repeated --allow options add up, while for --code-page and --input-encoding the last
            // one counts.
            options.allowed |= *allowed;
            allowGiven = true;
        } else {
            parsed.error = "unknown option '" + name + "'";
            return parsed;
        }
    }
    // Waits for the end of the loop because --check may come after --allow. With --help or
    // --version nothing is listed, and the rule is waived.
    if (allowGiven && options.form != OutputForm::Check && !options.help && !options.version) {
        parsed.error = "--allow is for --check, which was not given";
    }
    return parsed;
}

std::string ListUsage() {
    return "Usage: glyphery-list [OPTION]... [FILE]...\n"
           "List every UTF-16 code unit of each FILE on a line of its own, with its code in\n"
           "an ANSI code page, as the Glyphery window lists text. With no FILE, or when\n"
           "FILE is -, read standard input.\n"
           "\n" +
           HelpEntry("  --code-page N",
                     "judge in code page N (" + CodePageList() + "); default: the active one") +
           HelpEntry("  --input-encoding ENC",
                     "read the input as utf-8 (default), utf-16le, utf-16be or cpNNN, in any case; a byte "
                     "order mark always wins") +
           HelpEntry("  --raw", "write each unit as it is, not its readable stand-in") +
           HelpEntry("  --details", "add code point, name, verdict, UTF-16 index and byte offset") +
           HelpEntry("  --json", "one JSON object per unit (JSON Lines)") +
           HelpEntry("  --check",
                     "write only the findings, mix-ups among them, FILE:LINE:COLUMN: ...; exit 1 if any") +
           HelpEntry("  --unmix",
                     "write the input as UTF-8 with every mix-up (text decoded with the wrong "
                     "code page) undone, every other byte as it came") +
           HelpEntry("  --allow LIST", "with --check, the categories not to report, comma-separated: " +
                                           findings::OptionList()) +
           HelpEntry("  -h, --help", "show this help and exit") +
           HelpEntry("  --version", "show the version and exit") +
           "\n"
           "Exit status: 0 when all went well, 1 when --check found something, 2 on a bad\n"
           "option, an input that could not be read (the other inputs are still listed) or\n"
           "output that could not be written.\n";
}

}  // namespace glyphery::cli
