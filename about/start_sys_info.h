// Finds the System Information tool through two registry entries and starts it, or says it cannot.
#pragma once

#include <string_view>

#include "about/shell.h"
#include "listing/code_page.h"
#include "registry/registry_api.h"

namespace glyphery {

inline constexpr std::u16string_view kSysInfoPathKey = u"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
inline constexpr std::u16string_view kSysInfoPathValue = u"PATH";
inline constexpr std::u16string_view kSysInfoLocationKey = u"SOFTWARE\\Microsoft\\Shared Tools Location";
inline constexpr std::u16string_view kSysInfoLocationValue = u"MSINFO";
inline constexpr std::u16string_view kSysInfoFileName = u"\\MSINFO32.EXE";
inline constexpr std::u16string_view kSysInfoUnavailable = u"System Information Is Unavailable At This Time";

// Runs for every press of the About box's System Info button.
void StartSysInfo(RegistryApi& registry, const CodePage& page, Shell& shell);

}  // namespace glyphery
