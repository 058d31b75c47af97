// Gives the Linux build's in-memory registry the System Information entry: the first desktop
// system-information tool found on the PATH takes the place of the Windows tool.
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

// Sets HKLM "SOFTWARE\Microsoft\Shared Tools\MSINFO" value "PATH" (REG_SZ, bytes in `page`
// with their terminating zero) to the full path `findOnPath` gives for the first tool of
// SystemInfoToolNames() it finds, skipping a path that is not UTF-8 or that `page` cannot
// hold exactly. When there is none, neither System Information entry is set.
void FillSystemInfoEntries(InMemoryRegistry& registry, const CodePage& page,
                           const std::function<std::optional<std::string>(std::string_view name)>& findOnPath);

// The full path of the executable ordinary file `name` in a folder of `searchPath` (entries
// separated by ':'), first match wins. Empty and relative entries are skipped, so the current
// folder is never searched; a name that is empty, "." / "..", or holds '/' finds nothing.
std::optional<std::string> FindExecutableInSearchPath(std::string_view name, std::string_view searchPath);

// FindExecutableInSearchPath over the PATH environment variable.
std::optional<std::string> FindExecutableOnPath(std::string_view name);

}  // namespace glyphery
