// RegOpenKeyExA, RegQueryValueExA and RegCloseKey, with the program's handle and size types.
#include "platform/win32/system_registry.h"

#include <windows.h>

namespace glyphery::win32 {
namespace {

HKEY ToHkey(RegistryKey key) { return reinterpret_cast<HKEY>(key); }

}  // namespace

long SystemRegistry::OpenKeyEx(RegistryKey root, const char* subKey, std::uint32_t options,
                               std::uint32_t samDesired, RegistryKey* result) {
    if (result == nullptr) {
        return kErrorInvalidParameter;
    }
    // The system writes to a local handle, so after a failure the caller finds 0 in `*result`. A
    // key opened here stays open until CloseKey.
    HKEY opened = nullptr;
    const LONG status = ::RegOpenKeyExA(ToHkey(root), subKey, options, samDesired, &opened);
    *result = status == ERROR_SUCCESS ? reinterpret_cast<RegistryKey>(opened) : 0;
    return status;
}

long SystemRegistry::QueryValueEx(RegistryKey key, const char* valueName, std::uint32_t* reserved,
                                  std::uint32_t* type, std::uint8_t* data, std::uint32_t* dataSize) {
    if (reserved != nullptr) {
        return kErrorInvalidParameter;  // the system's own answer for a reserved argument
    }
    DWORD valueType = 0;
    // In bytes: the buffer's capacity going in, the value's size coming out.
    DWORD size = dataSize != nullptr ? *dataSize : 0;
    const LONG status = ::RegQueryValueExA(ToHkey(key), valueName, nullptr, &valueType, data,
                                           dataSize != nullptr ? &size : nullptr);
    if (type != nullptr) {
        *type = valueType;
    }
    // Copied back whatever the status, since a buffer that is too small still learns the size
    // needed: 10 bytes offered for a 20-byte value return ERROR_MORE_DATA and 20. A null `data`
    // with a size asks for the size alone.
    if (dataSize != nullptr) {
        *dataSize = size;
    }
    return status;
}

long SystemRegistry::CloseKey(RegistryKey key) { return ::RegCloseKey(ToHkey(key)); }

}  // namespace glyphery::win32
