// Gives the Linux build's in-memory registry the System Information entry: the first desktop
// system-information tool found on the PATH takes the place of the Windows tool. Its strings
// are UTF-8, as Linux file names are, so a path goes in as the bytes it was found as and
// comes out unchanged, whatever the ANSI code page of the listing can spell.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "listing/code_page.h"
#include "registry/in_memory_registry.h"

namespace glyphery {

// The tools looked for, in order of preference.
std::span<const std::string_view> SystemInfoToolNames();

// The code page the Linux registry's names and strings are in, for its readers (GetKeyValue,
// StartSysInfo): UTF-8, whatever the active ANSI code page is.
const CodePage& SystemInfoRegistryCodePage();

// Sets HKLM "SOFTWARE\Microsoft\Shared Tools\MSINFO" value "PATH" (REG_SZ, the path's own
// bytes with a terminating zero) to the full path `findOnPath` gives for the first tool of
// SystemInfoToolNames() it finds, skipping a path that is not well-formed UTF-8, which the
// launcher could not name. When there is none, neither System Information entry is set.
void FillSystemInfoEntries(
    InMemoryRegistry& registry,
    const std::function<std::optional<std::string>(std::string_view name)>& findOnPath);

// The full path of the executable ordinary file `name` in a folder of `searchPath` (entries
// separated by ':'), first match wins. Empty and relative entries are skipped, so the current
// folder is never searched; a name that is empty, "." / "..", or holds '/' finds nothing.
std::optional<std::string> FindExecutableInSearchPath(std::string_view name, std::string_view searchPath);

// FindExecutableInSearchPath over the PATH environment variable.
std::optional<std::string> FindExecutableOnPath(std::string_view name);

}  // namespace glyphery
