// The System Info button: the tool's path from the registry, a launch, or the "unavailable" message.
#include "about/start_sys_info.h"

#include <string>

#include "core/app_identity.h"
#include "registry/get_key_value.h"

namespace glyphery {
namespace {

// True when the tool was started. The first entry names the program itself and is started
// as it is; the second names the folder the program is in, which must hold it.
bool FindAndStart(RegistryApi& registry, const CodePage& page, Shell& shell) {
    std::u16string path;
    if (GetKeyValue(registry, page, kHkeyLocalMachine, kSysInfoPathKey, kSysInfoPathValue, path)) {
        return shell.StartProgram(path);
    }
    if (!GetKeyValue(registry, page, kHkeyLocalMachine, kSysInfoLocationKey, kSysInfoLocationValue, path)) {
        return false;
    }
    path += kSysInfoFileName;  // the folder exactly as stored: no separator added or removed
    if (!shell.IsOrdinaryFile(path)) {
        return false;
    }
    return shell.StartProgram(path);
}

}  // namespace

void StartSysInfo(RegistryApi& registry, const CodePage& page, Shell& shell) {
    bool started = false;
    try {
        started = FindAndStart(registry, page, shell);
    } catch (...) {
        started = false;  // whatever went wrong, the user hears that the tool is unavailable
    }
    if (started) {
        return;
    }
    try {
        shell.ShowMessage(kSysInfoUnavailable, kAppTitle);
    } catch (...) {
        // Nothing is left to tell the user with; the button press simply ends.
    }
}

}  // namespace glyphery
