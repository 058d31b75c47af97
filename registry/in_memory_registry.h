// A registry held in memory with the Windows ANSI calls' behaviour: the Linux build's registry,
// and the base of the one the tests fill to show every path of the registry readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "registry/registry_api.h"

namespace glyphery {

// Returned for a handle whose key has been removed since it was opened.
inline constexpr long kErrorKeyDeleted = 1018;

// Keys are a root plus a backslash-separated path of non-empty names; key and value names
// compare without regard to ASCII case, as on Windows. Values are typed bytes, exactly as the
// ANSI calls return them (a string's terminating zero is part of its bytes, or not).
class InMemoryRegistry : public RegistryApi {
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
    bool SetValue(RegistryKey root, std::string_view keyPath, std::string_view valueName, std::uint32_t type,
                  std::string bytes);

    long OpenKeyEx(RegistryKey root, const char* subKey, std::uint32_t options, std::uint32_t samDesired,
                   RegistryKey* result) override;
    long QueryValueEx(RegistryKey key, const char* valueName, std::uint32_t* reserved, std::uint32_t* type,
                      std::uint8_t* data, std::uint32_t* dataSize) override;
    long CloseKey(RegistryKey key) override;

protected:
    // A key's identity: its root and its path folded to lower case.
    using KeyId = std::pair<RegistryKey, std::string>;

    struct KeyData {
        std::uint64_t serial = 0;                   // tells a key from a later one of the same name
        std::map<std::string, StoredValue> values;  // by folded name
    };

    // What a registry built on this one may look into: the names as they are compared, the
    // keys (the roots, with an empty path, always among them), the key an open call would
    // reach, and the handles not yet closed. A key removed from Keys() leaves its handles
    // answering kErrorKeyDeleted.
    static std::string FoldName(std::string_view name);
    static std::optional<std::string> FoldPath(std::string_view path);
    std::map<KeyId, KeyData>& Keys() { return keys_; }
    const KeyData* FindKey(RegistryKey root, std::string_view keyPath) const;
    std::optional<KeyId> OpenTarget(RegistryKey root, const char* subKey) const;
    std::size_t HandleCount() const { return handles_.size(); }

private:
    struct OpenHandle {
        KeyId key;
        std::uint64_t serial = 0;
        std::uint32_t access = 0;
    };

    static bool IsPredefinedRoot(RegistryKey key);

    KeyData* FindKey(RegistryKey root, std::string_view keyPath);
    const OpenHandle* FindHandle(RegistryKey key) const;

    std::map<KeyId, KeyData> keys_;
    std::uint64_t nextSerial_ = 1;
    std::map<RegistryKey, OpenHandle> handles_;
    RegistryKey nextHandle_ = 0x100;
};

}  // namespace glyphery
