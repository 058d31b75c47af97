// The command line of glyphery-list: what to read, how to decode it, which page to judge it in
// and what to write, parsed into one value; a bad option is an error value, not an exit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/finding_category.h"

namespace glyphery::cli {

// How the input's bytes are read when no byte order mark says otherwise.
struct InputEncoding {
    enum class Kind { Utf8, Utf16Le, Utf16Be, CodePage };
    Kind kind = Kind::Utf8;
    int codePage = 0;  // Kind::CodePage only: one of the 14 table code pages
};

// The list lines, with details, JSON Lines, the findings only, or the input with its mix-ups
// undone.
enum class OutputForm { List, Details, Json, Check, Unmix };

struct ListOptions {
    std::vector<std::string> files;  // "-" is standard input; none means standard input
    InputEncoding encoding;
    std::optional<int> codePage;  // --code-page; the active one when absent
    OutputForm form = OutputForm::List;
    bool raw = false;
    findings::CategorySet allowed;  // --allow: the categories --check does not report
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    ListOptions options;
    std::string error;  // empty when the command line is good
};

// Parses the arguments after the program's name. "--" ends the options. Option names are
// exact; the names of input encodings may be in any case ("UTF-8", "CP932").
ParsedOptions ParseListOptions(const std::vector<std::string>& arguments);

// The text --help prints.
std::string ListUsage();

}  // namespace glyphery::cli
