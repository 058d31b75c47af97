// Parses glyphery-list's command line: long options, with their values after '=' or as the next
// argument, and file names.
#include "cli/list_options.h"

#include <charconv>

#include "listing/code_page_catalog.h"
#include "listing/table_code_page.h"

namespace glyphery::cli {
namespace {

constexpr Finding kFindings[] = {Finding::NoMapping, Finding::BestFit,       Finding::Bidi,
                                 Finding::Invisible, Finding::LoneSurrogate, Finding::Invalid};

std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::string CodePageList() {
    std::string list;
    for (const ListedCodePage& listed : ListedCodePages()) {
        if (!list.empty()) list += ", ";
        list += std::to_string(listed.number);
    }
    return list;
}

}  // namespace

std::string_view FindingName(Finding finding) {
    switch (finding) {
        case Finding::NoMapping:
            return "no-mapping";
        case Finding::BestFit:
            return "best-fit";
        case Finding::Bidi:
            return "bidi";
        case Finding::Invisible:
            return "invisible";
        case Finding::LoneSurrogate:
            return "lone-surrogate";
        case Finding::Invalid:
            return "invalid";
    }
    return "";
}

ParsedOptions ParseListOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    ListOptions& options = parsed.options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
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
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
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
        } else if (name == "--details" || name == "--json" || name == "--check") {
            if (!noValue()) return parsed;
            const OutputForm form = name == "--details" ? OutputForm::Details
                                    : name == "--json"  ? OutputForm::Json
                                                        : OutputForm::Check;
            if (options.form != OutputForm::List && options.form != form) {
                parsed.error = "--details, --json and --check exclude one another";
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
            const std::string& encoding = *value;
            if (encoding == "utf-8" || encoding == "utf8") {
                options.encoding = {InputEncoding::Kind::Utf8, 0};
            } else if (encoding == "utf-16le") {
                options.encoding = {InputEncoding::Kind::Utf16Le, 0};
            } else if (encoding == "utf-16be") {
                options.encoding = {InputEncoding::Kind::Utf16Be, 0};
            } else if (const std::optional<int> number = encoding.rfind("cp", 0) == 0
                                                             ? Number(std::string_view(encoding).substr(2))
                                                             : std::nullopt;
                       number && FindTableCodePage(*number) != nullptr) {
                options.encoding = {InputEncoding::Kind::CodePage, *number};
            } else {
                parsed.error = "unknown input encoding '" + encoding +
                               "' (known: utf-8, utf-16le, utf-16be, cp874, cp932, cp936, cp949, "
                               "cp950, cp1250 to cp1258)";
                return parsed;
            }
        } else if (name == "--allow") {
            if (!takeValue()) return parsed;
            std::string_view rest = *value;
            while (true) {
                const std::size_t comma = rest.find(',');
                const std::string_view item = rest.substr(0, comma);
                bool known = false;
                for (const Finding finding : kFindings) {
                    if (item == FindingName(finding)) {
                        options.findings &= static_cast<std::uint8_t>(~static_cast<std::uint8_t>(finding));
                        known = true;
                    }
                }
                if (!known) {
                    parsed.error = "unknown category '" + std::string(item) +
                                   "' in --allow (known: no-mapping, best-fit, bidi, invisible, "
                                   "lone-surrogate, invalid)";
                    return parsed;
                }
                if (comma == std::string_view::npos) break;
                rest.remove_prefix(comma + 1);
            }
        } else {
            parsed.error = "unknown option '" + name + "'";
            return parsed;
        }
    }
    return parsed;
}

std::string ListUsage() {
    return "Usage: glyphery-list [OPTION]... [FILE]...\n"
           "List every UTF-16 code unit of each FILE on a line of its own, with its code in an\n"
           "ANSI code page, as the Glyphery window lists text. With no FILE, or when FILE is -,\n"
           "read standard input.\n"
           "\n"
           "  --code-page N         judge in code page N (" +
           CodePageList() +
           ");\n"
           "                        default: the active one\n"
           "  --input-encoding ENC  read the input as utf-8 (default), utf-16le, utf-16be or\n"
           "                        cpNNN; a byte order mark always wins\n"
           "  --raw                 write each unit as it is, not its readable stand-in\n"
           "  --details             add code point, name, verdict, UTF-16 index and byte offset\n"
           "  --json                one JSON object per unit (JSON Lines)\n"
           "  --check               write only the findings, FILE:LINE:COLUMN: ...; exit 1 if any\n"
           "  --allow LIST          categories that are no findings: no-mapping, best-fit, bidi,\n"
           "                        invisible, lone-surrogate, invalid (comma-separated)\n"
           "  --help                show this help and exit\n"
           "  --version             show the version and exit\n"
           "\n"
           "Exit status: 0 when all went well, 1 when --check found something, 2 on a bad option\n"
           "or a file that could not be read (the other files are still listed).\n";
}

}  // namespace glyphery::cli
