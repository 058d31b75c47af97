// libFuzzer target: GetKeyValue reading an arbitrary value (any type, 0 to 4,100 bytes) from the
// in-memory registry behind a wrapper that may lie about sizes, truncate, fail or throw. Every
// call is recorded; the result must follow the reader's documented rules (written out again
// below), the reader must not touch buffer bytes it was not given, and every key it opened
// must be closed once.
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "listing/table_code_page.h"
#include "registry/get_key_value.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/test_registry.h"

namespace {

using namespace glyphery;
using glyphery::fuzz::FuzzBytes;
using glyphery::fuzz::Shown;

enum class OpenFault { Honest, Throws, Fails, BogusHandle, NoHandle, kCount };
enum class QueryFault { Honest, WrongSize, Truncated, SuccessAnyway, OtherStatus, Throws, OtherType, kCount };
enum class CloseFault { Honest, Throws, Fails, kCount };

template <class E>
E Pick(FuzzBytes& in) {
    return static_cast<E>(in.Byte() % static_cast<unsigned>(E::kCount));
}

struct OpenCall {
    RegistryKey root = 0;
    std::string subKey;
    std::uint32_t options = 0;
    std::uint32_t access = 0;
    bool succeeded = false;  // returned kErrorSuccess without throwing
    RegistryKey handle = 0;  // what the caller's variable held when the call returned
};

struct QueryCall {
    RegistryKey key = 0;
    std::string valueName;
    bool reservedGiven = false;
    bool typeGiven = false;
    std::uint8_t* data = nullptr;
    std::uint32_t sizeIn = 0;
    bool threw = false;
    long status = 0;
    std::uint32_t type = 0;
    std::uint32_t sizeOut = 0;
    std::string given;  // the bytes the reader may read: data[0, sizeOut) when that fits and succeeded
};

// A RegistryApi over a TestRegistry that does what `faults` say and records every call.
class LyingRegistry final : public RegistryApi {
public:
    long OpenKeyEx(RegistryKey root, const char* subKey, std::uint32_t options, std::uint32_t access,
                   RegistryKey* result) override {
        OpenCall call{root, subKey != nullptr ? subKey : "<null>", options, access};
        opens.push_back(call);
        long status = kErrorSuccess;
        switch (openFault) {
            case OpenFault::Throws:
                throw std::runtime_error("open failed");
            case OpenFault::Fails:
                status = number == 0 ? kErrorAccessDenied : static_cast<long>(number);
                break;
            case OpenFault::BogusHandle:
                *result = bogusHandle;
                break;
            case OpenFault::NoHandle:
                break;  // success, and the caller's handle left as it was
            default:
                status = inner.OpenKeyEx(root, subKey, options, access, result);
        }
        opens.back().succeeded = status == kErrorSuccess;
        opens.back().handle = result != nullptr ? *result : 0;
        return status;
    }

    long QueryValueEx(RegistryKey key, const char* valueName, std::uint32_t* reserved, std::uint32_t* type,
                      std::uint8_t* data, std::uint32_t* dataSize) override {
        QueryCall call;
        call.key = key;
        call.valueName = valueName != nullptr ? valueName : "<null>";
        call.reservedGiven = reserved != nullptr;
        call.typeGiven = type != nullptr;
        call.data = data;
        call.sizeIn = dataSize != nullptr ? *dataSize : 0;
        queries.push_back(call);
        FUZZ_CHECK(data != nullptr && dataSize != nullptr && type != nullptr,
                   "the reader gives a buffer, its size and a type");

        long status = kErrorSuccess;
        if (queryFault == QueryFault::Truncated) {
            // Reads the value in full, but hands over only its first bytes.
            std::vector<std::uint8_t> whole(call.sizeIn);
            status = inner.QueryValueEx(key, valueName, reserved, type, whole.data(), dataSize);
            if (status == kErrorSuccess) {
                const std::size_t copied = std::min<std::size_t>(truncateTo, *dataSize);
                std::copy(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(copied), data);
            }
        } else {
            status = inner.QueryValueEx(key, valueName, reserved, type, data, dataSize);
        }
        switch (queryFault) {
            case QueryFault::WrongSize:
                if (status == kErrorSuccess) *dataSize = number;
                break;
            case QueryFault::SuccessAnyway:
                status = kErrorSuccess;  // kErrorMoreData or another failure, called a success
                break;
            case QueryFault::OtherStatus:
                status = static_cast<long>(number);
                break;
            case QueryFault::OtherType:
                *type = number;
                break;
            default:
                break;
        }

        QueryCall& done = queries.back();
        done.status = status;
        done.type = *type;
        done.sizeOut = *dataSize;
        const bool fits = status == kErrorSuccess && done.sizeOut <= call.sizeIn;
        const std::uint32_t givenSize = fits ? done.sizeOut : 0;
        done.given.assign(reinterpret_cast<const char*>(data), givenSize);
        // Whatever the reader was not given, it must not read.
        ASAN_POISON_MEMORY_REGION(data + givenSize, call.sizeIn - givenSize);
        if (queryFault == QueryFault::Throws) {
            done.threw = true;
            throw std::runtime_error("query failed");
        }
        return status;
    }

    long CloseKey(RegistryKey key) override {
        closes.push_back(key);
        switch (closeFault) {
            case CloseFault::Throws:
                throw std::runtime_error("close failed");
            case CloseFault::Fails:
                inner.CloseKey(key);
                return kErrorInvalidHandle;
            default:
                return inner.CloseKey(key);
        }
    }

    TestRegistry inner;
    OpenFault openFault = OpenFault::Honest;
    QueryFault queryFault = QueryFault::Honest;
    CloseFault closeFault = CloseFault::Honest;
    std::uint32_t number = 0;
    std::uint32_t truncateTo = 0;
    RegistryKey bogusHandle = 0;

    std::vector<OpenCall> opens;
    std::vector<QueryCall> queries;
    std::vector<RegistryKey> closes;
};

// The bytes that decode to '?' on their own, '?' aside: the lead bytes of a double-byte page.
std::vector<char> LoneQuestionBytes(const CodePage& page) {
    std::vector<char> bytes;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != '?' && page.Decode(std::string(1, static_cast<char>(byte))) == u"?") {
            bytes.push_back(static_cast<char>(byte));
        }
    }
    return bytes;
}

std::u16string AsciiText(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// A short name: mostly ASCII, a backslash, '?', a zero, é and あ, now and then any unit.
std::u16string SomeUnits(FuzzBytes& in) {
    constexpr char16_t kUnits[] = {u'A', u'b', u'\\', u' ', u'?', u'\u00E9', u'\0', u'\u3042'};
    std::u16string units;
    for (std::size_t count = in.Byte() % 9; count > 0; --count) {
        const std::uint8_t pick = in.Byte();
        units.push_back(pick < 200 ? kUnits[pick % std::size(kUnits)] : in.Uint16());
    }
    return units;
}

// The reader's rules, from registry/get_key_value.h, applied to what the registry answered.
struct Expected {
    bool ok = false;
    std::u16string text;
};

Expected ExpectedFrom(const QueryCall& query, const CodePage& page) {
    if (query.threw || query.status != kErrorSuccess) return {};
    if (query.sizeOut > kKeyValueBufferSize) return {};  // more than the buffer holds
    if (query.sizeOut == 0) return {true, u""};          // no data: the empty text
    const std::string& bytes = query.given;
    switch (query.type) {
        case kRegSz: {
            const std::size_t kept = bytes.back() == '\0' ? bytes.size() - 1 : bytes.size();
            return {true, page.Decode(std::string_view(bytes).substr(0, kept))};
        }
        case kRegDword: {
            if (bytes.size() != 4) return {};
            std::uint32_t number = 0;
            for (int i = 3; i >= 0; --i)
                number = number << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
            return {true, AsciiText(std::to_string(number))};
        }
        default:
            return {};
    }
}

constexpr RegistryKey kRoots[] = {kHkeyLocalMachine, kHkeyCurrentUser, kHkeyClassesRoot, kHkeyUsers, 0x1234};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    const auto numbers = TableCodePageNumbers();
    const CodePage& page = *FindTableCodePage(numbers[in.Byte() % numbers.size()]);

    // The stored value and the question asked.
    const std::uint8_t layout = in.Byte();
    const bool keyExists = layout & 1;
    const bool valueExists = layout & 2;
    const bool readOnly = layout & 4;
    std::u16string storedKey = u"SOFTWARE\\Glyphery Fuzz";
    std::u16string storedValue = u"Tool";
    std::u16string askedKey = storedKey;
    std::u16string askedValue = storedValue;
    switch (in.Byte() % 6) {
        case 1:
            askedKey = std::u16string(u"SOFTWARE\0\\Glyphery Fuzz", 23);
            break;
        case 2:
            askedValue = std::u16string(u"To\0ol", 5);
            break;
        case 3:
            askedKey = u"software\\GLYPHERY fuzz";
            askedValue = u"TOOL";
            break;
        case 4:
            storedKey = askedKey = SomeUnits(in);
            storedValue = askedValue = SomeUnits(in);
            break;
        case 5:
            storedValue = askedValue = u"";
            break;
        default:
            break;
    }
    const RegistryKey askedRoot = kRoots[in.Byte() % std::size(kRoots)];
    const std::uint8_t typeChoice = in.Byte();
    const std::uint32_t type = typeChoice < 100 ? kRegSz : typeChoice < 150 ? kRegDword : in.Uint32();

    LyingRegistry registry;
    registry.openFault = Pick<OpenFault>(in);
    registry.queryFault = Pick<QueryFault>(in);
    registry.closeFault = Pick<CloseFault>(in);
    registry.number = in.Uint32();
    registry.truncateTo = in.Uint16() % 1100;
    registry.bogusHandle = in.Uint32();

    // 0 to 4,100 bytes: what the input has, then a fill byte; with or without a terminating
    // zero, or with a lone lead byte at the end.
    const std::size_t length = in.Uint16() % 4101;
    const char fill = static_cast<char>(in.Byte());
    const std::uint8_t ending = in.Byte();
    std::string bytes(in.Bytes(length));
    bytes.resize(length, fill);
    const std::vector<char> leads = LoneQuestionBytes(page);
    const char lead = leads.empty() ? '\x81' : leads[ending / 8 % leads.size()];
    switch (ending % 8) {
        case 1:
            if (!bytes.empty()) bytes.back() = '\0';
            break;
        case 2:
            bytes.push_back('\0');
            break;
        case 3:
            if (!bytes.empty()) bytes.back() = lead;
            break;
        case 4:
            bytes += lead;
            bytes += '\0';
            break;
        case 5:
            bytes = std::string(in.Bytes(4));  // a DWORD's four bytes, or fewer
            break;
        default:
            break;
    }

    const std::string keyBytes = page.Encode(storedKey);
    if (keyExists) {
        registry.inner.CreateKey(kHkeyLocalMachine, keyBytes);
        if (valueExists)
            registry.inner.SetValue(kHkeyLocalMachine, keyBytes, page.Encode(storedValue), type, bytes);
        if (readOnly) registry.inner.SetReadOnly(kHkeyLocalMachine, keyBytes);
    }

    std::u16string result = u"left over";
    const bool ok = GetKeyValue(registry, page, askedRoot, askedKey, askedValue, result);
    for (const QueryCall& query : registry.queries) {
        if (query.data != nullptr) ASAN_UNPOISON_MEMORY_REGION(query.data, query.sizeIn);
    }

    const std::string where =
        "code page " + std::to_string(page.Number()) + ", key " + Shown(askedKey) + ", value " +
        Shown(askedValue) + ", type " + std::to_string(type) + ", " + std::to_string(bytes.size()) +
        " bytes, faults " + std::to_string(static_cast<int>(registry.openFault)) + "/" +
        std::to_string(static_cast<int>(registry.queryFault)) + "/" +
        std::to_string(static_cast<int>(registry.closeFault)) + ", result " + Shown(result);
    FUZZ_CHECK(ok || result.empty(), where + ": a failure leaves the text empty");

    // A name whose bytes hold a zero is refused before the registry is asked anything.
    const std::string askedKeyBytes = page.Encode(askedKey);
    const std::string askedValueBytes = page.Encode(askedValue);
    if (askedKeyBytes.find('\0') != std::string::npos || askedValueBytes.find('\0') != std::string::npos) {
        FUZZ_CHECK(registry.opens.empty() && !ok, where);
        return 0;
    }

    FUZZ_CHECK(registry.opens.size() == 1, where + ": one open");
    const OpenCall& open = registry.opens[0];
    FUZZ_CHECK(open.root == askedRoot && open.subKey == askedKeyBytes && open.options == 0, where);
    FUZZ_CHECK(open.access == kKeyRead, where + ": opened with access " + std::to_string(open.access));
    if (!open.succeeded) {
        FUZZ_CHECK(registry.queries.empty() && registry.closes.empty() && !ok, where + ": nothing opened");
        return 0;
    }

    // The opened key is closed exactly once, however the reading went.
    FUZZ_CHECK(registry.closes.size() == 1 && registry.closes[0] == open.handle, where + ": close once");
    if (registry.openFault == OpenFault::Honest && registry.closeFault != CloseFault::Throws) {
        FUZZ_CHECK(registry.inner.OpenHandleCount() == 0, where + ": a handle left open");
    }

    FUZZ_CHECK(registry.queries.size() == 1, where + ": one query");
    const QueryCall& query = registry.queries[0];
    FUZZ_CHECK(query.key == open.handle && query.valueName == askedValueBytes, where);
    FUZZ_CHECK(!query.reservedGiven && query.typeGiven && query.sizeIn == kKeyValueBufferSize, where);

    const Expected expected = ExpectedFrom(query, page);
    FUZZ_CHECK(ok == expected.ok && result == expected.text,
               where + ": expected " + (expected.ok ? "true, " : "false, ") + Shown(expected.text));
    return 0;
}
