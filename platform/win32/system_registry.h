// The Windows registry through its ANSI calls, behind the program's registry interface.
#pragma once

#include "registry/registry_api.h"

namespace glyphery::win32 {

class SystemRegistry final : public RegistryApi {
public:
    long OpenKeyEx(RegistryKey root, const char* subKey, std::uint32_t options, std::uint32_t samDesired,
                   RegistryKey* result) override;
    long QueryValueEx(RegistryKey key, const char* valueName, std::uint32_t* reserved, std::uint32_t* type,
                      std::uint8_t* data, std::uint32_t* dataSize) override;
    long CloseKey(RegistryKey key) override;
};

}  // namespace glyphery::win32
