// glyphery-list from its arguments to its exit status, over C streams that the platform's main
// opens: the portable part of the program.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "listing/code_page.h"

namespace glyphery::cli {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

struct ListEnvironment {
    // Opens a named file for reading in binary mode; null with errno set when it cannot.
    UniqueFile (*open)(const std::string& name);
    std::FILE* input;                // standard input, in binary mode
    std::FILE* output;               // standard output, in binary mode
    std::FILE* errors;               // standard error
    const CodePage* activeCodePage;  // the page by the window's own rule
};

inline constexpr int kExitClean = 0;
inline constexpr int kExitFindings = 1;
inline constexpr int kExitTrouble = 2;

// Runs the program on `arguments` (those after its name, in UTF-8) and returns its exit status:
// 2 when an option was bad or an input could not be read, else 1 when --check found anything,
// else 0.
int RunList(const std::vector<std::string>& arguments, const ListEnvironment& environment);

}  // namespace glyphery::cli
