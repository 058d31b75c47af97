// The in-memory registry with what only the tests need: keys removed while open, keys an
// ordinary user may only read, and a look at what was stored, asked for and left open.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "registry/in_memory_registry.h"

namespace glyphery {

class TestRegistry final : public InMemoryRegistry {
public:
    // Removes the key with its values and every key below it; handles still open on them
    // then answer kErrorKeyDeleted. False when there was no such key. A root stays.
    bool RemoveKey(RegistryKey root, std::string_view keyPath) {
        const std::optional<std::string> folded = FoldPath(keyPath);
        if (!folded || folded->empty() || !Keys().contains({root, *folded})) {
            return false;
        }
        const std::string below = *folded + '\\';
        const auto removed = [&](const KeyId& id) {
            return id.first == root && (id.second == *folded || id.second.starts_with(below));
        };
        std::erase_if(Keys(), [&](const auto& entry) { return removed(entry.first); });
        std::erase_if(readOnly_, removed);
        return true;
    }

    // A key an ordinary user may read but not change, like most of HKEY_LOCAL_MACHINE:
    // opening it asking for any right beyond kKeyRead fails with kErrorAccessDenied.
    bool SetReadOnly(RegistryKey root, std::string_view keyPath, bool readOnly = true) {
        if (!HasKey(root, keyPath)) {
            return false;
        }
        const KeyId id{root, *FoldPath(keyPath)};
        if (readOnly) {
            readOnly_.insert(id);
        } else {
            readOnly_.erase(id);
        }
        return true;
    }

    bool HasKey(RegistryKey root, std::string_view keyPath) const {
        return std::as_const(*this).FindKey(root, keyPath) != nullptr;
    }

    std::optional<StoredValue> GetValue(RegistryKey root, std::string_view keyPath,
                                        std::string_view valueName) const {
        const KeyData* data = std::as_const(*this).FindKey(root, keyPath);
        if (data == nullptr) {
            return std::nullopt;
        }
        const auto found = data->values.find(FoldName(valueName));
        if (found == data->values.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    // Handles opened and not yet closed.
    std::size_t OpenHandleCount() const { return HandleCount(); }

    // The access mask of every OpenKeyEx call, in call order, failed calls included.
    const std::vector<std::uint32_t>& RequestedAccess() const { return requestedAccess_; }

    long OpenKeyEx(RegistryKey root, const char* subKey, std::uint32_t options, std::uint32_t samDesired,
                   RegistryKey* result) override {
        requestedAccess_.push_back(samDesired);
        if (result != nullptr && options == 0) {
            const std::optional<KeyId> target = OpenTarget(root, subKey);
            if (target && readOnly_.contains(*target) && (samDesired & ~(kKeyRead | kWow64ViewFlags)) != 0) {
                *result = 0;
                return kErrorAccessDenied;
            }
        }
        return InMemoryRegistry::OpenKeyEx(root, subKey, options, samDesired, result);
    }

private:
    // KEY_WOW64_64KEY and KEY_WOW64_32KEY choose a registry view; they ask for no right.
    static constexpr std::uint32_t kWow64ViewFlags = 0x0100 | 0x0200;

    std::set<KeyId> readOnly_;
    std::vector<std::uint32_t> requestedAccess_;
};

}  // namespace glyphery
