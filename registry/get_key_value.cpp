// Reads one registry value as text through the ANSI-shaped RegistryApi.
#include "registry/get_key_value.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace glyphery {
namespace {

// Closes an opened key when the reader leaves, whichever way it leaves.
class OpenedKey {
public:
    OpenedKey(RegistryApi& registry, RegistryKey key) : registry_(registry), key_(key) {}
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;
    ~OpenedKey() {
        try {
            registry_.CloseKey(key_);
        } catch (...) {
            // A failed close loses nothing the caller could use; never throw from here.
        }
    }

private:
    RegistryApi& registry_;
    RegistryKey key_;
};

// A name the registry receives as a zero-terminated byte string; a zero inside it would
// silently shorten the name to another key or value, so such a name is refused. So is a name
// the code page failed to convert: its empty bytes would name the root key itself.
bool EncodeName(const CodePage& page, std::u16string_view name, std::string& bytes) {
    std::optional<std::string> encoded = page.TryEncode(name);
    if (!encoded) {
        return false;
    }
    bytes = std::move(*encoded);
    return bytes.find('\0') == std::string::npos;
}

bool ReadValue(RegistryApi& registry, const CodePage& page, RegistryKey keyRoot, std::u16string_view keyName,
               std::u16string_view valueName, std::u16string& keyVal) {
    std::string keyBytes;
    std::string valueBytes;
    if (!EncodeName(page, keyName, keyBytes) || !EncodeName(page, valueName, valueBytes)) {
        return false;
    }

    RegistryKey key = 0;
    if (registry.OpenKeyEx(keyRoot, keyBytes.c_str(), 0, kKeyRead, &key) != kErrorSuccess) {
        return false;
    }
    const OpenedKey closer(registry, key);

    std::array<std::uint8_t, kKeyValueBufferSize> buffer{};
    std::uint32_t type = kRegNone;
    std::uint32_t size = static_cast<std::uint32_t>(buffer.size());
    if (registry.QueryValueEx(key, valueBytes.c_str(), nullptr, &type, buffer.data(), &size) !=
        kErrorSuccess) {
        return false;  // missing value, more than 1024 bytes (kErrorMoreData), or another failure
    }
    if (size > buffer.size()) {
        return false;  // a registry claiming more than it could have written: trust nothing
    }
    if (size == 0) {
        return true;  // no data at all reads as the empty text
    }

    // One terminating zero is dropped, judged on the bytes so that a double-byte character
    // whose trail byte could look like anything is never cut in two.
    const std::size_t kept = buffer[size - 1] == 0 ? size - 1 : size;

    switch (type) {
        case kRegSz: {
            std::optional<std::u16string> text =
                page.TryDecode(std::string_view(reinterpret_cast<const char*>(buffer.data()), kept));
            if (!text) {
                return false;  // bytes the code page could not convert are not an empty value
            }
            keyVal = std::move(*text);
            return true;
        }
        case kRegDword: {
            if (size != 4) {
                return false;  // not a valid DWORD: a DWORD is exactly four bytes
            }
            const std::uint32_t number =
                static_cast<std::uint32_t>(buffer[0]) | static_cast<std::uint32_t>(buffer[1]) << 8 |
                static_cast<std::uint32_t>(buffer[2]) << 16 | static_cast<std::uint32_t>(buffer[3]) << 24;
            const std::string digits = std::to_string(number);
            keyVal.assign(digits.begin(), digits.end());
            return true;
        }
        default:
            return false;  // REG_EXPAND_SZ, REG_BINARY, REG_MULTI_SZ and the rest are not read
    }
}

}  // namespace

bool GetKeyValue(RegistryApi& registry, const CodePage& page, RegistryKey KeyRoot,
                 std::u16string_view KeyName, std::u16string_view SubKeyRef, std::u16string& KeyVal) {
    KeyVal.clear();
    bool read = false;
    try {
        read = ReadValue(registry, page, KeyRoot, KeyName, SubKeyRef, KeyVal);
    } catch (...) {
        read = false;  // a registry or code page that throws is one more failure to read
    }
    if (!read) {
        KeyVal.clear();
    }
    return read;
}

}  // namespace glyphery
