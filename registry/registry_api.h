// The registry as the program reads it: open, query, close, with the shapes of the Windows ANSI calls.
#pragma once

#include <cstdint>

namespace glyphery {

// A key handle: one of the predefined roots below, or a handle an open call returned.
using RegistryKey = std::uintptr_t;

inline constexpr RegistryKey kHkeyClassesRoot = 0x80000000u;
inline constexpr RegistryKey kHkeyCurrentUser = 0x80000001u;
inline constexpr RegistryKey kHkeyLocalMachine = 0x80000002u;
inline constexpr RegistryKey kHkeyUsers = 0x80000003u;

// Access rights.
inline constexpr std::uint32_t kKeyQueryValue = 0x0001;
inline constexpr std::uint32_t kKeyRead = 0x20019;  // standard read, query value, enumerate, notify
inline constexpr std::uint32_t kKeyAllAccessSansDelete = 0x2003F;

// Value types.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

// Status codes, as the Windows calls return them.
inline constexpr long kErrorSuccess = 0;
inline constexpr long kErrorFileNotFound = 2;
inline constexpr long kErrorAccessDenied = 5;
inline constexpr long kErrorInvalidHandle = 6;
inline constexpr long kErrorInvalidParameter = 87;
inline constexpr long kErrorMoreData = 234;

class RegistryApi {
public:
    virtual ~RegistryApi() = default;

    // Opens `subKey` (bytes in the active ANSI code page) under `root`; kErrorSuccess on success.
    virtual long OpenKeyEx(RegistryKey root, const char* subKey, std::uint32_t options,
                           std::uint32_t samDesired, RegistryKey* result) = 0;

    // Reads value `valueName` of an open key. On entry *dataSize is the buffer's size in bytes;
    // on success it holds the size of the data (a string's terminating zero included when the
    // data has one). Data longer than the buffer fails with kErrorMoreData.
    virtual long QueryValueEx(RegistryKey key, const char* valueName, std::uint32_t* reserved,
                              std::uint32_t* type, std::uint8_t* data, std::uint32_t* dataSize) = 0;

    virtual long CloseKey(RegistryKey key) = 0;
};

}  // namespace glyphery
