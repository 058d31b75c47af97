// Finds a desktop system-information tool on the PATH and records it where the launcher looks.
#include "platform/posix/system_info_registry.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>

#include "about/start_sys_info.h"
#include "listing/utf8_code_page.h"

namespace glyphery {
namespace {

constexpr std::string_view kToolNames[] = {"hardinfo2", "hardinfo", "kinfocenter", "lshw-gtk", "cpu-x"};

// A path the launcher can be handed: well-formed UTF-8 (it reads the value as UTF-8 text and
// names the file with the same bytes again) with no zero inside.
bool CanBeRecorded(std::string_view path) {
    return !path.empty() && path.find('\0') == std::string_view::npos && Utf8ToUtf16(path).has_value();
}

// Key and value names, ASCII in every code page, as the registry's bytes.
std::string Name(std::u16string_view text) { return SystemInfoRegistryCodePage().Encode(text); }

}  // namespace

std::span<const std::string_view> SystemInfoToolNames() { return kToolNames; }

const CodePage& SystemInfoRegistryCodePage() { return Utf8CodePage(); }

void FillSystemInfoEntries(
    InMemoryRegistry& registry,
    const std::function<std::optional<std::string>(std::string_view name)>& findOnPath) {
    for (std::string_view name : kToolNames) {
        const std::optional<std::string> found = findOnPath(name);
        if (found && CanBeRecorded(*found)) {
            registry.SetValue(kHkeyLocalMachine, Name(kSysInfoPathKey), Name(kSysInfoPathValue), kRegSz,
                              *found + '\0');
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
