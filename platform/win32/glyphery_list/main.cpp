// glyphery-list.exe: the wide command line in UTF-8 for the portable part, files opened by their
// wide names and read as their bytes come, standard streams in binary mode, and UTF-8 written
// everywhere: to a console whose output code page is set to UTF-8 for the run, and as the same
// bytes to a file or a pipe.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/list_command.h"
#include "platform/active_code_page.h"

namespace {

std::string Utf8Of(const wchar_t* wide) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(size - 1));
    return text;
}

std::wstring WideOf(const std::string& utf8) {
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

glyphery::cli::UniqueFile OpenForReading(const std::string& name) {
    return glyphery::cli::UniqueFile(::_wfopen(WideOf(name).c_str(), L"rb"));
}

// What is there: ReadFile gives a pipe's bytes as they arrive and a file's a block at a time; a
// pipe whose writer is gone has ended.
std::size_t ReadSome(std::FILE* file, unsigned char* bytes, std::size_t size, int& error) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE) {
        error = EBADF;
        return 0;
    }
    DWORD read = 0;
    if (::ReadFile(handle, bytes, static_cast<DWORD>(size), &read, nullptr) != FALSE) return read;
    const DWORD code = ::GetLastError();
    if (code != ERROR_BROKEN_PIPE && code != ERROR_HANDLE_EOF) error = EIO;
    return 0;
}

// The console's output code page set to UTF-8 while the program runs, and put back after.
class Utf8Console {
public:
    Utf8Console() : previous_(::GetConsoleOutputCP()) {
        DWORD mode = 0;
        if (previous_ != 0 && ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
            changed_ = ::SetConsoleOutputCP(CP_UTF8) != FALSE;
        }
    }
    ~Utf8Console() {
        if (changed_) ::SetConsoleOutputCP(previous_);
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT previous_;
    bool changed_ = false;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(Utf8Of(argv[i]));
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    const Utf8Console console;
    const glyphery::cli::ListEnvironment environment{
        &OpenForReading, &ReadSome, stdin, stdout, stderr, &glyphery::platform::ActiveCodePage()};
    const int status = glyphery::cli::RunList(arguments, environment);
    std::fflush(stdout);
    return status;
}
