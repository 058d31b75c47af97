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

// Reads up to `size` bytes of `file` into `bytes`, as many as are there: from a pipe or a
// terminal what has arrived (waiting only while nothing has), from a file a whole block. Returns
// how many were read, 0 at the end; on an error 0 with the error's errno in `error`.
using ReadSome = std::size_t (*)(std::FILE* file, unsigned char* bytes, std::size_t size, int& error);

struct ListEnvironment {
    // Opens a named file for reading in binary mode; null with errno set when it cannot.
    UniqueFile (*open)(const std::string& name);
    // Reads what is there; null for std::fread, which waits until a block is full.
    ReadSome read;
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
