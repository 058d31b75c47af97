// glyphery-list on Linux: arguments and file names as they come (UTF-8), input read as it comes,
// the active code page from the locale as the window takes it.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/list_command.h"
#include "platform/active_code_page.h"

namespace {

glyphery::cli::UniqueFile OpenForReading(const std::string& name) {
    return glyphery::cli::UniqueFile(std::fopen(name.c_str(), "rb"));
}

// What is there: read(2) gives a pipe's bytes as they arrive and a file's a block at a time.
std::size_t ReadSome(std::FILE* file, unsigned char* bytes, std::size_t size, int& error) {
    const int descriptor = ::fileno(file);
    while (true) {
        const ssize_t read = ::read(descriptor, bytes, size);
        if (read >= 0) return static_cast<std::size_t>(read);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // An input left non-blocking by whoever started us: wait for bytes instead.
            pollfd wanted{descriptor, POLLIN, 0};
            ::poll(&wanted, 1, -1);
            continue;
        }
        error = errno;
        return 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const glyphery::cli::ListEnvironment environment{
        &OpenForReading, &ReadSome, stdin, stdout, stderr, &glyphery::platform::ActiveCodePage()};
    return glyphery::cli::RunList(arguments, environment);
}
