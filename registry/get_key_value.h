// Reads one registry value as text: a string value as it is, a DWORD as its unsigned decimal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "listing/code_page.h"
#include "registry/registry_api.h"

namespace glyphery {

// The largest value, in bytes, GetKeyValue reads; anything longer is a failure.
inline constexpr std::size_t kKeyValueBufferSize = 1024;

// Reads value `SubKeyRef` of key `KeyRoot`\`KeyName`, the names given to the registry in the
// code page `page`. True with the value in `KeyVal` for a REG_SZ (decoded from `page`, one
// terminating zero dropped) or a REG_DWORD (unsigned decimal), and for data of length zero
// (empty). False with `KeyVal` empty for a missing key or value, data over 1024 bytes, any
// other type or any other failure, an exception included. The key is opened read-only and always closed
// again.
bool GetKeyValue(RegistryApi& registry, const CodePage& page, RegistryKey KeyRoot,
                 std::u16string_view KeyName, std::u16string_view SubKeyRef, std::u16string& KeyVal);

}  // namespace glyphery
