// A registry held in memory with the Windows ANSI calls' behaviour: the Linux build's registry,
// and the one the tests fill to show every path of the registry readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "registry/registry_api.h"

namespace glyphery {

// Returned for a handle whose key has been removed since it was opened.
inline constexpr long kErrorKeyDeleted = 1018;

// Keys are a root plus a backslash-separated path of non-empty names; key and value names
// compare without regard to ASCII case, as on Windows. Values are typed bytes, exactly as the
// ANSI calls return them (a string's terminating zero is part of its bytes, or not).
class InMemoryRegistry final : public RegistryApi {
public:
    InMemoryRegistry();

    struct StoredValue {
        std::uint32_t type = kRegNone;
        std::string bytes;
    };

    // Creates the key and every missing key above it. False for a root that is not one of
    // the predefined keys or a path with an empty name in it ("A\\\\B", "\\A", "A\\").
    bool CreateKey(RegistryKey root, std::string_view keyPath);

    // Sets (or replaces) a value, creating its key as CreateKey does. An empty name is the
    // key's default value. False, changing nothing, where CreateKey would be false.
    bool SetValue(RegistryKey root, std::string_view keyPath, std::string_view valueName,
                  std::uint32_t type, std::string bytes);

    // Removes the key with its values and every key below it; handles still open on them
    // then answer kErrorKeyDeleted. False when there was no such key. A root stays.
    bool RemoveKey(RegistryKey root, std::string_view keyPath);

    // A key an ordinary user may read but not change, like most of HKEY_LOCAL_MACHINE:
    // opening it asking for any right beyond kKeyRead fails with kErrorAccessDenied.
    bool SetReadOnly(RegistryKey root, std::string_view keyPath, bool readOnly = true);

    bool HasKey(RegistryKey root, std::string_view keyPath) const;
    std::optional<StoredValue> GetValue(RegistryKey root, std::string_view keyPath,
                                        std::string_view valueName) const;

    // Handles opened and not yet closed.
    std::size_t OpenHandleCount() const { return handles_.size(); }

    // The access mask of every OpenKeyEx call, in call order, failed calls included.
    const std::vector<std::uint32_t>& RequestedAccess() const { return requestedAccess_; }

    long OpenKeyEx(RegistryKey root, const char* subKey, std::uint32_t options,
                   std::uint32_t samDesired, RegistryKey* result) override;
    long QueryValueEx(RegistryKey key, const char* valueName, std::uint32_t* reserved,
                      std::uint32_t* type, std::uint8_t* data, std::uint32_t* dataSize) override;
    long CloseKey(RegistryKey key) override;

private:
    // A key's identity: its root and its path folded to lower case.
    using KeyId = std::pair<RegistryKey, std::string>;

    struct KeyData {
        std::uint64_t serial = 0;  // tells a key from a later one of the same name
        std::map<std::string, StoredValue> values;  // by folded name
        bool readOnly = false;
    };

    struct OpenHandle {
        KeyId key;
        std::uint64_t serial = 0;
        std::uint32_t access = 0;
    };

    static bool IsPredefinedRoot(RegistryKey key);
    static std::optional<std::string> FoldPath(std::string_view path);

    const KeyData* FindKey(RegistryKey root, std::string_view keyPath) const;
    KeyData* FindKey(RegistryKey root, std::string_view keyPath);
    const OpenHandle* FindHandle(RegistryKey key) const;

    std::map<KeyId, KeyData> keys_;  // the roots (empty path) always among them
    std::uint64_t nextSerial_ = 1;
    std::map<RegistryKey, OpenHandle> handles_;
    std::vector<std::uint32_t> requestedAccess_;
    RegistryKey nextHandle_ = 0x100;
};

}  // namespace glyphery
