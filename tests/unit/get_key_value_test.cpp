// GetKeyValue over the in-memory registry: every value type, the byte count edge cases, the
// failures, and that the key is opened read-only and always closed again.
#include "registry/get_key_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "listing/table_code_page.h"
#include "tests/support/test_registry.h"

namespace glyphery {
namespace {

// Checks GetKeyValue against registries held in memory. Each table row fills a TestRegistry, makes
// one read, and compares the result, the output text, the access asked for and the handles left
// open. The later tests put a forwarding registry or code page in between, which works as usual
// except at one chosen point. Output strings that start with leftover text show up a failure path
// that forgets to clear them.
constexpr char kKeyPath[] = "SOFTWARE\\Glyphery Test";
// The same path as kKeyPath in UTF-16. Tests store under the bytes and read by the units, so the
// two must change together or the read finds no key.
constexpr char16_t kKeyName[] = u"SOFTWARE\\Glyphery Test";
constexpr char kValueName[] = "Tool";
constexpr char16_t kValueNameText[] = u"Tool";

// Taking unsigned char lets a row write 0xE9 in braces, which would be a narrowing error for a
// signed char. Zeros inside the list are kept, since the length comes from the range.
std::string Bytes(std::initializer_list<unsigned char> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// One row of the table. A row with storeValue but not storeKey would still get its key, because
// SetValue creates missing keys, but that key would not be read-only.
struct ValueCase {
    // Becomes the test's name through the generator at the end of the table, so it must be unique
    // and made of characters a C++ identifier can hold.
    const char* name;
    int codePage;
    bool storeKey;    // the key exists
    bool storeValue;  // the value exists in it
    std::uint32_t type;
    std::string bytes;
    bool expectedOk;
    std::u16string expectedText;
    // Defaulted and last, so that a row can stop at expectedText. A row that sets its own path
    // must set both members to the same key: byte 0xE9 in 1252 goes with U+00E9.
    std::string keyPath = kKeyPath;     // where the value is stored, ANSI bytes
    std::u16string keyName = kKeyName;  // what the reader is asked for
};

// googletest finds this by argument-dependent lookup and shows the row's name in a failure instead
// of a dump of the struct's bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class GetKeyValueTable : public testing::TestWithParam<ValueCase> {};

TEST_P(GetKeyValueTable, ReadsAsTheRegistryHoldsIt) {
    const ValueCase& c = GetParam();
    const CodePage* page = FindTableCodePage(c.codePage);
    ASSERT_NE(page, nullptr);

    TestRegistry registry;
    if (c.storeKey) {
        ASSERT_TRUE(registry.CreateKey(kHkeyLocalMachine, c.keyPath));
        // As an ordinary user sees HKEY_LOCAL_MACHINE: reading works, asking to write fails.
        ASSERT_TRUE(registry.SetReadOnly(kHkeyLocalMachine, c.keyPath));
    }
    // Works on a key already marked read-only: the mark limits the access OpenKeyEx grants, not
    // the calls a test uses to fill the registry.
    if (c.storeValue) {
        ASSERT_TRUE(registry.SetValue(kHkeyLocalMachine, c.keyPath, kValueName, c.type, c.bytes));
    }

    std::u16string value = u"left over from before";
    const bool ok = GetKeyValue(registry, *page, kHkeyLocalMachine, c.keyName, kValueNameText, value);

    EXPECT_EQ(ok, c.expectedOk);
    EXPECT_EQ(value, c.expectedText);
    // An assertion that stops the test, since the next line indexes the first entry. The missing
    // key counts as well: the request is recorded even when the open finds nothing.
    ASSERT_EQ(registry.RequestedAccess().size(), 1u);
    EXPECT_EQ(registry.RequestedAccess()[0], kKeyRead);
    EXPECT_EQ(registry.OpenHandleCount(), 0u);
}

const std::string kTools = "C:\\Tools";
// Two characters of two bytes each. The last trail byte, 0x7B, is "{" in ASCII, so decoding byte
// by byte would give a different text.
const std::string kNihon = Bytes({0x93, 0xFA, 0x96, 0x7B});  // 日本 in Shift-JIS

// One terminating zero is dropped if present and not demanded if absent. A DWORD must be exactly
// four bytes, lowest first: 78 56 34 12 is 0x12345678, read as 305419896, and FF FF FF FF is
// 4294967295, not -1. Up to 1024 stored bytes are read, the zero included, so 1024 letters without
// a zero pass while the same letters with one make 1025 and fail. No data at all is an empty
// string and a success, unlike a type that is not read.
INSTANTIATE_TEST_SUITE_P(
    Values, GetKeyValueTable,
    testing::Values(
        ValueCase{"SzWithZero", 1252, true, true, kRegSz, kTools + '\0', true, u"C:\\Tools"},
        ValueCase{"SzWithoutZero", 1252, true, true, kRegSz, kTools, true, u"C:\\Tools"},
        ValueCase{"SzEmptyWithZero", 1252, true, true, kRegSz, std::string(1, '\0'), true, u""},
        ValueCase{"SzDecodedFromCodePage", 1252, true, true, kRegSz, Bytes({'C', 'a', 'f', 0xE9, 0}), true,
                  u"Caf\u00E9"},
        ValueCase{"DoubleByteWithZero", 932, true, true, kRegSz, kNihon + '\0', true, u"\u65E5\u672C"},
        ValueCase{"DoubleByteWithoutZero", 932, true, true, kRegSz, kNihon, true, u"\u65E5\u672C"},
        ValueCase{"DwordZero", 1252, true, true, kRegDword, Bytes({0, 0, 0, 0}), true, u"0"},
        ValueCase{"Dword256", 1252, true, true, kRegDword, Bytes({0x00, 0x01, 0x00, 0x00}), true, u"256"},
        ValueCase{"DwordLeastSignificantFirst", 1252, true, true, kRegDword, Bytes({0x78, 0x56, 0x34, 0x12}),
                  true, u"305419896"},
        ValueCase{"DwordAllOnesIsUnsigned", 1252, true, true, kRegDword, Bytes({0xFF, 0xFF, 0xFF, 0xFF}),
                  true, u"4294967295"},
        ValueCase{"DwordOfThreeBytes", 1252, true, true, kRegDword, Bytes({1, 2, 3}), false, u""},
        ValueCase{"DwordOfEightBytes", 1252, true, true, kRegDword, Bytes({1, 0, 0, 0, 0, 0, 0, 0}), false,
                  u""},
        ValueCase{"ZeroLengthData", 1252, true, true, kRegSz, "", true, u""},
        ValueCase{"ExpandSzIsNotRead", 1252, true, true, kRegExpandSz,
                  "%SystemRoot%\\x.exe" + std::string(1, '\0'), false, u""},
        ValueCase{"BinaryIsNotRead", 1252, true, true, kRegBinary, Bytes({'a', 'b', 0}), false, u""},
        ValueCase{"MultiSzIsNotRead", 1252, true, true, kRegMultiSz, std::string("a\0b\0\0", 5), false, u""},
        ValueCase{"Exactly1024BytesWithoutZero", 1252, true, true, kRegSz, std::string(1024, 'x'), true,
                  std::u16string(1024, u'x')},
        ValueCase{"Exactly1024BytesWithZero", 1252, true, true, kRegSz, std::string(1023, 'x') + '\0', true,
                  std::u16string(1023, u'x')},
        ValueCase{"MoreThan1024Bytes", 1252, true, true, kRegSz, std::string(1024, 'x') + '\0', false, u""},
        ValueCase{"MissingKey", 1252, false, false, kRegSz, "", false, u""},
        ValueCase{"MissingValue", 1252, true, false, kRegSz, "", false, u""},
        ValueCase{"KeyNameGivenInCodePage", 1252, true, true, kRegSz, "found" + std::string(1, '\0'), true,
                  u"found", Bytes({'S', 'o', 'f', 't', '\\', 'C', 'a', 'f', 0xE9}), u"Soft\\Caf\u00E9"}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// Forwards to an in-memory registry, then misbehaves in the query as a faulty registry might.
class FaultyRegistry : public RegistryApi {
public:
    enum class Fault { ClaimsTooManyBytes, Throws };
    // Stores a good value, creating its key on the way, so a read that fails does so because of
    // the fault and not for want of data.
    explicit FaultyRegistry(Fault fault) : fault_(fault) {
        inner.SetValue(kHkeyLocalMachine, kKeyPath, kValueName, kRegSz, "C:\\Tools" + std::string(1, '\0'));
    }

    long OpenKeyEx(RegistryKey root, const char* subKey, std::uint32_t options, std::uint32_t sam,
                   RegistryKey* result) override {
        return inner.OpenKeyEx(root, subKey, options, sam, result);
    }
    long QueryValueEx(RegistryKey key, const char* name, std::uint32_t* reserved, std::uint32_t* type,
                      std::uint8_t* data, std::uint32_t* size) override {
        // Thrown after OpenKeyEx has handed out a handle, so the reader has a key to close while
        // the exception passes.
        if (fault_ == Fault::Throws) {
            throw std::runtime_error("registry failure");
        }
        // The inner query fills the buffer with the real 9 bytes and its success status is kept.
        // Only the count becomes 5000, so a reader that checks the status alone would take far
        // more than the buffer holds.
        const long status = inner.QueryValueEx(key, name, reserved, type, data, size);
        *size = 5000;
        return status;
    }
    long CloseKey(RegistryKey key) override { return inner.CloseKey(key); }

    // Public so that tests can ask for the open handle count, which RegistryApi's three calls here
    // do not give.
    TestRegistry inner;

private:
    Fault fault_;
};

TEST(GetKeyValueFaults, ByteCountBeyondTheBufferIsAFailureAndTheKeyIsClosed) {
    FaultyRegistry registry(FaultyRegistry::Fault::ClaimsTooManyBytes);
    std::u16string value = u"stale";
    EXPECT_FALSE(
        GetKeyValue(registry, *FindTableCodePage(1252), kHkeyLocalMachine, kKeyName, kValueNameText, value));
    EXPECT_EQ(value, u"");
    EXPECT_EQ(registry.inner.OpenHandleCount(), 0u);
}

TEST(GetKeyValueFaults, RegistryThatThrowsIsAFailureAndTheKeyIsClosed) {
    FaultyRegistry registry(FaultyRegistry::Fault::Throws);
    std::u16string value = u"stale";
    EXPECT_FALSE(
        GetKeyValue(registry, *FindTableCodePage(1252), kHkeyLocalMachine, kKeyName, kValueNameText, value));
    EXPECT_EQ(value, u"");
    EXPECT_EQ(registry.inner.OpenHandleCount(), 0u);
}

TEST(GetKeyValueFaults, NameWithAZeroInsideIsRefusedNotShortened) {
    TestRegistry registry;
    // The bait: a name cut at its zero would be "SOFTWARE", and reading Tool there would succeed
    // with this text. The length 23 passed below keeps the zero and what follows it in the name.
    registry.SetValue(kHkeyLocalMachine, "SOFTWARE", "Tool", kRegSz, "wrong key" + std::string(1, '\0'));
    std::u16string value;
    EXPECT_FALSE(GetKeyValue(registry, *FindTableCodePage(1252), kHkeyLocalMachine,
                             std::u16string(u"SOFTWARE\0\\Glyphery Test", 23), kValueNameText, value));
    EXPECT_EQ(value, u"");
    EXPECT_EQ(registry.OpenHandleCount(), 0u);
}

// Code page 1252 whose conversions the system refused: the names, or the value's bytes.
class RefusingCodePage final : public CodePage {
public:
    enum class Refuses { Names, Values };
    explicit RefusingCodePage(Refuses refuses) : refuses_(refuses) {}
    int Number() const override { return 1252; }
    std::int16_t CodeOf(char16_t unit) const override { return inner_.CodeOf(unit); }
    // Encode and Decode keep working whatever is refused, so a reader that called them in place of
    // the Try forms would succeed and fail the test.
    std::string Encode(std::u16string_view text) const override { return inner_.Encode(text); }
    std::u16string Decode(std::string_view bytes) const override { return inner_.Decode(bytes); }
    // An empty optional differs from an empty string, which would be a usable name for the root
    // key or its default value.
    std::optional<std::string> TryEncode(std::u16string_view text) const override {
        if (refuses_ == Refuses::Names) return std::nullopt;
        return inner_.Encode(text);
    }
    std::optional<std::u16string> TryDecode(std::string_view bytes) const override {
        if (refuses_ == Refuses::Values) return std::nullopt;
        return inner_.Decode(bytes);
    }

private:
    Refuses refuses_;
    const CodePage& inner_ = *FindTableCodePage(1252);
};

// A name the code page failed to convert is no name at all: the root key is never opened in
// its place (the root's default value is there to be read if it were), and bytes it failed to
// convert are no empty value.
TEST(GetKeyValueFaults, ConversionTheCodePageRefusesIsAFailure) {
    TestRegistry registry;
    registry.SetValue(kHkeyLocalMachine, "", "", kRegSz, "the root's own" + std::string(1, '\0'));
    registry.SetValue(kHkeyLocalMachine, kKeyPath, kValueName, kRegSz, "tool" + std::string(1, '\0'));

    std::u16string value = u"stale";
    EXPECT_FALSE(GetKeyValue(registry, RefusingCodePage(RefusingCodePage::Refuses::Names), kHkeyLocalMachine,
                             kKeyName, kValueNameText, value));
    EXPECT_EQ(value, u"");
    EXPECT_TRUE(registry.RequestedAccess().empty()) << "a key was opened with a name that failed to convert";
    // Empty names go through the conversion too: a shortcut that skipped it for empty text would
    // open the root here.
    EXPECT_FALSE(GetKeyValue(registry, RefusingCodePage(RefusingCodePage::Refuses::Names), kHkeyLocalMachine,
                             u"", u"", value));
    EXPECT_TRUE(registry.RequestedAccess().empty());

    value = u"stale";
    // Here the names convert, so the key is opened and the value read before decoding fails. The
    // handle must be closed on this path as well.
    EXPECT_FALSE(GetKeyValue(registry, RefusingCodePage(RefusingCodePage::Refuses::Values), kHkeyLocalMachine,
                             kKeyName, kValueNameText, value));
    EXPECT_EQ(value, u"");
    EXPECT_EQ(registry.OpenHandleCount(), 0u);

    // The same reads with conversions that work.
    EXPECT_TRUE(
        GetKeyValue(registry, *FindTableCodePage(1252), kHkeyLocalMachine, kKeyName, kValueNameText, value));
    EXPECT_EQ(value, u"tool");
}

}  // namespace
}  // namespace glyphery
