// The in-memory registry: keys, typed values and handles, answering as the Windows ANSI calls do.
#include "registry/in_memory_registry.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace glyphery {
namespace {

// Keys live in one map, ordered by root and folded path, and handles in another that stores a
// key's identity and serial rather than a pointer to it. CreateKey and SetValue fill the key map;
// OpenKeyEx resolves a name through OpenTarget and issues a handle, which QueryValueEx looks up
// again on each call, so a removed key is noticed at the next query. CloseKey drops the handle and
// leaves the key alone. Nothing here locks, so threads sharing one registry need their own
// synchronisation.
constexpr RegistryKey kPredefinedRoots[] = {kHkeyClassesRoot, kHkeyCurrentUser, kHkeyLocalMachine,
                                            kHkeyUsers};

}  // namespace

// Bytes outside A to Z stay as they are, whatever the locale, so two names that differ in such a
// byte are different names.
std::string InMemoryRegistry::FoldName(std::string_view name) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return folded;
}

InMemoryRegistry::InMemoryRegistry() {
    for (RegistryKey root : kPredefinedRoots) {
        // Roots take a serial of their own because zero is how CreateKey recognises an entry it
        // has just inserted.
        keys_[{root, std::string()}].serial = nextSerial_++;
    }
}

bool InMemoryRegistry::IsPredefinedRoot(RegistryKey key) {
    return std::find(std::begin(kPredefinedRoots), std::end(kPredefinedRoots), key) !=
           std::end(kPredefinedRoots);
}

// The path in lower case, or nothing when one of its names is empty. "" is the root itself.
std::optional<std::string> InMemoryRegistry::FoldPath(std::string_view path) {
    if (path.empty()) {
        return std::string();
    }
    // An empty name can only show as a leading, trailing or doubled backslash, so these three
    // tests find it without splitting the path.
    if (path.front() == '\\' || path.back() == '\\' || path.find("\\\\") != std::string_view::npos) {
        return std::nullopt;
    }
    return FoldName(path);
}

const InMemoryRegistry::KeyData* InMemoryRegistry::FindKey(RegistryKey root, std::string_view keyPath) const {
    const std::optional<std::string> folded = FoldPath(keyPath);
    if (!folded) {
        return nullptr;
    }
    const auto found = keys_.find({root, *folded});
    return found == keys_.end() ? nullptr : &found->second;
}

InMemoryRegistry::KeyData* InMemoryRegistry::FindKey(RegistryKey root, std::string_view keyPath) {
    // std::as_const selects the const overload; without it this function would call itself
    // forever.
    return const_cast<KeyData*>(std::as_const(*this).FindKey(root, keyPath));
}

const InMemoryRegistry::OpenHandle* InMemoryRegistry::FindHandle(RegistryKey key) const {
    const auto found = handles_.find(key);
    return found == handles_.end() ? nullptr : &found->second;
}

bool InMemoryRegistry::CreateKey(RegistryKey root, std::string_view keyPath) {
    const std::optional<std::string> folded = FoldPath(keyPath);
    if (!IsPredefinedRoot(root) || !folded) {
        return false;
    }
    // Every key above this one exists too, as on Windows.
    for (std::size_t end = 0; end != std::string::npos;) {
        // For "a\b\c" the passes end at 1, 3 and npos, touching "a", "a\b" and the whole path. An
        // empty path gives npos at once and touches only the root.
        end = folded->find('\\', end + 1);
        KeyData& data = keys_[{root, folded->substr(0, end)}];
        // An existing key keeps its serial, so handles already open on it stay valid.
        if (data.serial == 0) {
            data.serial = nextSerial_++;
        }
    }
    return true;
}

bool InMemoryRegistry::SetValue(RegistryKey root, std::string_view keyPath, std::string_view valueName,
                                std::uint32_t type, std::string bytes) {
    // The size is tested first, so a refused value leaves no new keys behind; QueryValueEx reports
    // sizes in 32 bits.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max() || !CreateKey(root, keyPath)) {
        return false;
    }
    FindKey(root, keyPath)->values[FoldName(valueName)] = StoredValue{type, std::move(bytes)};
    return true;
}

std::optional<InMemoryRegistry::KeyId> InMemoryRegistry::OpenTarget(RegistryKey root,
                                                                    const char* subKey) const {
    // The base is a predefined root, or a key this registry opened earlier.
    KeyId base;
    if (IsPredefinedRoot(root)) {
        base = {root, std::string()};
    } else if (const OpenHandle* handle = FindHandle(root)) {
        base = handle->key;
    } else {
        return std::nullopt;
    }
    std::string path = base.second;
    if (subKey != nullptr && *subKey != '\0') {
        // Under a root there is no separator, since FoldPath refuses a leading backslash. A handle
        // on "software" with "App" gives "software\App".
        if (!path.empty()) {
            path += '\\';
        }
        path += subKey;
    }
    if (FindKey(base.first, path) == nullptr) {
        return std::nullopt;
    }
    return KeyId{base.first, *FoldPath(path)};
}

long InMemoryRegistry::OpenKeyEx(RegistryKey root, const char* subKey, std::uint32_t options,
                                 std::uint32_t samDesired, RegistryKey* result) {
    if (result == nullptr || options != 0) {
        return kErrorInvalidParameter;
    }
    *result = 0;
    // OpenTarget answers nothing both for a bad handle and for a missing key; testing the handle
    // first keeps the two error codes apart.
    if (!IsPredefinedRoot(root) && FindHandle(root) == nullptr) {
        return kErrorInvalidHandle;
    }
    const std::optional<KeyId> target = OpenTarget(root, subKey);
    if (!target) {
        return kErrorFileNotFound;
    }
    const RegistryKey handle = nextHandle_++;
    // The access rights are only recorded here; QueryValueEx enforces them.
    handles_[handle] = OpenHandle{*target, keys_.at(*target).serial, samDesired};
    *result = handle;
    return kErrorSuccess;
}

long InMemoryRegistry::QueryValueEx(RegistryKey key, const char* valueName, std::uint32_t* reserved,
                                    std::uint32_t* type, std::uint8_t* data, std::uint32_t* dataSize) {
    const KeyData* keyData = nullptr;
    if (IsPredefinedRoot(key)) {
        keyData = FindKey(key, "");
    } else if (const OpenHandle* handle = FindHandle(key)) {
        const auto found = keys_.find(handle->key);
        // A key removed and created again under the same name has a new serial, so a handle from
        // before still counts as deleted.
        if (found == keys_.end() || found->second.serial != handle->serial) {
            return kErrorKeyDeleted;
        }
        if ((handle->access & kKeyQueryValue) == 0) {
            return kErrorAccessDenied;
        }
        keyData = &found->second;
    } else {
        return kErrorInvalidHandle;
    }
    if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) {
        return kErrorInvalidParameter;
    }

    const auto found = keyData->values.find(FoldName(valueName == nullptr ? "" : valueName));
    if (found == keyData->values.end()) {
        return kErrorFileNotFound;
    }
    const StoredValue& value = found->second;
    const auto size = static_cast<std::uint32_t>(value.bytes.size());
    if (type != nullptr) {
        *type = value.type;
    }
    if (data == nullptr) {
        if (dataSize != nullptr) {
            *dataSize = size;
        }
        return kErrorSuccess;
    }
    // Data exactly as long as the buffer fits. When it does not, the caller still learns the type
    // and the size needed, and no byte is copied.
    if (size > *dataSize) {
        *dataSize = size;
        return kErrorMoreData;
    }
    std::memcpy(data, value.bytes.data(), size);
    *dataSize = size;
    return kErrorSuccess;
}

long InMemoryRegistry::CloseKey(RegistryKey key) {
    if (IsPredefinedRoot(key)) {
        return kErrorSuccess;  // closing a predefined key does nothing, as on Windows
    }
    // A second close of the same handle erases nothing and is reported as invalid.
    return handles_.erase(key) == 1 ? kErrorSuccess : kErrorInvalidHandle;
}

}  // namespace glyphery
