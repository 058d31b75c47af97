// glyphery-list on Linux: arguments and file names as they come (UTF-8), the active code page
// from the locale as the window takes it.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/list_command.h"
#include "platform/active_code_page.h"

namespace {

glyphery::cli::UniqueFile OpenForReading(const std::string& name) {
    return glyphery::cli::UniqueFile(std::fopen(name.c_str(), "rb"));
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const glyphery::cli::ListEnvironment environment{&OpenForReading, stdin, stdout, stderr,
                                                     &glyphery::platform::ActiveCodePage()};
    return glyphery::cli::RunList(arguments, environment);
}
