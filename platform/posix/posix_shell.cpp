// File test with stat, and a double-fork launch that reports exec failure through a pipe.
#include "platform/posix/posix_shell.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "listing/utf8_code_page.h"

namespace glyphery {
namespace {

// The UTF-8 form of a path the system can take: not empty, no zero byte inside (which would
// silently name another file), no lone surrogate.
std::optional<std::string> SystemPath(const std::u16string& path) {
    if (path.empty() || path.find(u'\0') != std::u16string::npos) {
        return std::nullopt;
    }
    return Utf16ToUtf8(path);
}

// One file descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.fd_, -1));
        }
        return *this;
    }
    ~Descriptor() { Reset(-1); }

    int Get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

// A pipe whose ends both lie above 0-2, so the child can give 0-2 their own meaning, and are
// closed on exec, so the write end reaching EOF tells the parent the exec succeeded.
bool OpenStatusPipe(Descriptor& readEnd, Descriptor& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    Descriptor ends[2] = {Descriptor(fds[0]), Descriptor(fds[1])};
    for (Descriptor& end : ends) {
        if (end.Get() <= 2) {
            const int moved = ::fcntl(end.Get(), F_DUPFD_CLOEXEC, 3);
            if (moved < 0) {
                return false;
            }
            end.Reset(moved);
        }
    }
    readEnd = std::move(ends[0]);
    writeEnd = std::move(ends[1]);
    return true;
}

[[noreturn]] void ReportAndExit(int statusFd, int error) {
    // Only async-signal-safe calls from here on: the parent may have other threads.
    const ssize_t ignored = ::write(statusFd, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

// Runs in the grandchild: sets up the descriptors and signals, then becomes the program.
[[noreturn]] void BecomeProgram(const char* path, char* const argv[], int statusFd, int maxFd) {
    const int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull < 0) {
        ReportAndExit(statusFd, errno);
    }
    if (devNull != STDIN_FILENO) {
        if (::dup2(devNull, STDIN_FILENO) < 0) {
            ReportAndExit(statusFd, errno);
        }
        ::close(devNull);
    }

    // Keep the status pipe as descriptor 3 (still close-on-exec), close everything above.
    if (statusFd != 3) {
        if (::dup3(statusFd, 3, O_CLOEXEC) < 0) {
            ReportAndExit(statusFd, errno);
        }
        statusFd = 3;
    }
    if (::close_range(4, ~0U, 0) != 0) {
        for (int fd = 4; fd < maxFd; ++fd) {
            ::close(fd);
        }
    }

    // Blocked or ignored signals would carry over into the program; give it a clean start.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        ::sigaction(signal, &standard, nullptr);  // fails harmlessly for SIGKILL and SIGSTOP
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    ::execv(path, argv);
    ReportAndExit(statusFd, errno);
}

int HighestDescriptorLimit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > 65536) {
        return 65536;
    }
    return static_cast<int>(limit.rlim_cur);
}

}  // namespace

PosixShell::PosixShell(MessageSink showMessage) : showMessage_(std::move(showMessage)) {}

bool PosixShell::IsOrdinaryFile(const std::u16string& path) {
    const std::optional<std::string> systemPath = SystemPath(path);
    if (!systemPath) {
        return false;
    }
    const std::size_t slash = systemPath->rfind('/');
    const std::string_view name = slash == std::string::npos
                                      ? std::string_view(*systemPath)
                                      : std::string_view(*systemPath).substr(slash + 1);
    if (name.empty() || name.front() == '.') {
        return false;  // hidden, or a path ending in '/', which names a folder if anything
    }
    struct stat status {};
    return ::stat(systemPath->c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool PosixShell::StartProgram(const std::u16string& path) {
    std::optional<std::string> systemPath = SystemPath(path);
    if (!systemPath) {
        return false;
    }
    // Everything the children need is made before fork: they may not allocate.
    char* const argv[] = {systemPath->data(), nullptr};
    const int maxFd = HighestDescriptorLimit();

    Descriptor readEnd;
    Descriptor writeEnd;
    if (!OpenStatusPipe(readEnd, writeEnd)) {
        return false;
    }

    const pid_t middle = ::fork();
    if (middle < 0) {
        return false;
    }
    if (middle == 0) {
        // The middle child: a new session, then the program's own process, then gone, so
        // the program is adopted by init and never becomes our zombie.
        ::close(readEnd.Get());
        if (::setsid() < 0) {
            ReportAndExit(writeEnd.Get(), errno);
        }
        const pid_t program = ::fork();
        if (program < 0) {
            ReportAndExit(writeEnd.Get(), errno);
        }
        if (program == 0) {
            BecomeProgram(systemPath->c_str(), argv, writeEnd.Get(), maxFd);
        }
        ::_exit(0);
    }

    writeEnd.Reset(-1);
    int middleStatus = 0;
    pid_t waited = -1;
    do {
        waited = ::waitpid(middle, &middleStatus, 0);
    } while (waited < 0 && errno == EINTR);
    // Where SIGCHLD is ignored the system reaps the middle child itself and waitpid finds
    // nothing to wait for; the pipe alone then tells.
    const bool middleDone = waited < 0 || (WIFEXITED(middleStatus) && WEXITSTATUS(middleStatus) == 0);

    // EOF without a word: the exec closed the pipe. An errno value: it failed.
    int error = 0;
    std::size_t received = 0;
    while (received < sizeof error) {
        const ssize_t got =
            ::read(readEnd.Get(), reinterpret_cast<char*>(&error) + received, sizeof error - received);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        received += static_cast<std::size_t>(got);
    }
    return received == 0 && middleDone;
}

void PosixShell::ShowMessage(std::u16string_view text, std::u16string_view caption) {
    if (showMessage_) {
        showMessage_(text, caption);
        return;
    }
    const std::string textBytes = Utf16ToUtf8(text).value_or("?");
    const std::string captionBytes = Utf16ToUtf8(caption).value_or("?");
    std::fprintf(stderr, "%s: %s\n", captionBytes.c_str(), textBytes.c_str());
}

}  // namespace glyphery
