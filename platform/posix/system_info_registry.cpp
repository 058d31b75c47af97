// Finds a desktop system-information tool on the PATH and records it where the launcher looks.
#include "platform/posix/system_info_registry.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "about/start_sys_info.h"
#include "platform/posix/utf8_text.h"

namespace glyphery {
namespace {

constexpr std::string_view kToolNames[] = {"hardinfo2", "hardinfo", "kinfocenter", "lshw-gtk", "cpu-x"};

// The registry's bytes for a path, or nothing when the code page would change it: a path
// with a '?' put in place of a character would only name a file that is not there.
std::optional<std::string> AnsiPath(const CodePage& page, std::string_view utf8Path) {
    const std::optional<std::u16string> text = posix::Utf8ToUtf16(utf8Path);
    if (!text || text->empty() || text->find(u'\0') != std::u16string::npos) {
        return std::nullopt;
    }
    std::string bytes = page.Encode(*text);
    if (page.Decode(bytes) != *text) {
        return std::nullopt;
    }
    bytes += '\0';
    return bytes;
}

std::string Ansi(const CodePage& page, std::u16string_view text) { return page.Encode(text); }

}  // namespace

std::span<const std::string_view> SystemInfoToolNames() { return kToolNames; }

void FillSystemInfoEntries(InMemoryRegistry& registry, const CodePage& page,
                           const std::function<std::optional<std::string>(std::string_view name)>& findOnPath) {
    for (std::string_view name : kToolNames) {
        const std::optional<std::string> found = findOnPath(name);
        if (!found) {
            continue;
        }
        if (const std::optional<std::string> bytes = AnsiPath(page, *found)) {
            registry.SetValue(kHkeyLocalMachine, Ansi(page, kSysInfoPathKey), Ansi(page, kSysInfoPathValue),
                              kRegSz, *bytes);
            return;
        }
    }
}

std::optional<std::string> FindExecutableInSearchPath(std::string_view name, std::string_view searchPath) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    while (true) {
        const std::size_t colon = searchPath.find(':');
        const std::string_view folder = searchPath.substr(0, colon);
        if (!folder.empty() && folder.front() == '/' && folder.find('\0') == std::string_view::npos) {
            std::string candidate(folder);
            if (candidate.back() != '/') {
                candidate += '/';
            }
            candidate += name;
            struct stat status {};
            if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        searchPath.remove_prefix(colon + 1);
    }
}

std::optional<std::string> FindExecutableOnPath(std::string_view name) {
    const char* searchPath = std::getenv("PATH");
    if (searchPath == nullptr) {
        return std::nullopt;
    }
    return FindExecutableInSearchPath(name, searchPath);
}

}  // namespace glyphery
