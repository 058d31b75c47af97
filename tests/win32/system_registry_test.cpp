// GetKeyValue against the real registry: keys the test creates under HKEY_LOCAL_MACHINE and
// removes again, for the same cases as the in-memory registry's table.
#include "platform/win32/system_registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/active_code_page.h"
#include "platform/win32/system_code_page.h"
#include "registry/get_key_value.h"
#include "win32_test_support.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

// The table test writes one raw value into a scratch key, reads it back with GetKeyValue through
// SystemRegistry, and compares both the returned flag and the output string. The single tests
// cover a key that is absent, then call SystemRegistry directly for access rights and buffer
// sizes, and finally swap in a code page that cannot convert the names. Output strings start with
// old text, so a failure that left them untouched would show.
constexpr char kTestKey[] = "SOFTWARE\\Glyphery tests\\GetKeyValue";

// Takes a list of numbers so that zeros and bytes above 0x7F survive; a string built from a plain
// literal would stop at its first zero.
std::string Bytes(std::initializer_list<unsigned char> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

struct RealValueCase {
    const char* name;
    std::optional<DWORD> type;  // nothing: the value is not there
    // A terminating zero is part of these bytes wherever a case wants one, which lets the table
    // hold strings with and without it.
    std::string bytes;
    bool expectedResult;
    // Empty in each case that expects failure, since the output must then be cleared.
    std::u16string expectedValue;
};

void PrintTo(const RealValueCase& c, std::ostream* os) { *os << c.name; }

class RealRegistryTable : public testing::TestWithParam<RealValueCase> {};

TEST_P(RealRegistryTable, ReadsAsTheRegistryHoldsIt) {
    const RealValueCase& c = GetParam();
    ScratchKey key(kTestKey);
    ASSERT_TRUE(key.Ok());
    // Without a type the key still exists and only the value is absent, unlike
    // MissingKeyIsAFailure, where the key itself is not there.
    if (c.type) {
        ASSERT_TRUE(key.SetValue("Value", *c.type, c.bytes));
    }
    SystemRegistry registry;
    std::u16string value = u"left over";
    const bool result = GetKeyValue(registry, platform::ActiveCodePage(), kHkeyLocalMachine,
                                    u"SOFTWARE\\Glyphery tests\\GetKeyValue", u"Value", value);
    EXPECT_EQ(result, c.expectedResult);
    EXPECT_EQ(value, c.expectedValue);
}

const std::string kTools = "C:\\Tools";  // 8 bytes, 9 with its terminating zero

// The limit counts the terminating zero: 1023 letters and a zero make 1024 bytes and are read,
// while 1024 letters and a zero make 1025 and are refused. DWORD bytes 78 56 34 12 are 0x12345678,
// or 305419896 in decimal. The MULTI_SZ case passes its length, 5, to keep the inner zeros. The
// Café case needs an active code page that maps 0xE9 to U+00E9, as 1252 does.
INSTANTIATE_TEST_SUITE_P(
    Values, RealRegistryTable,
    testing::Values(RealValueCase{"SzOfNineBytesWithItsZero", REG_SZ, kTools + '\0', true, u"C:\\Tools"},
                    RealValueCase{"SzOfEightBytesWithoutZero", REG_SZ, kTools, true, u"C:\\Tools"},
                    RealValueCase{"SzEmptyWithZero", REG_SZ, std::string(1, '\0'), true, u""},
                    RealValueCase{"SzDecodedFromTheCodePage", REG_SZ, Bytes({'C', 'a', 'f', 0xE9, 0}), true,
                                  u"Caf\u00E9"},
                    RealValueCase{"DwordZero", REG_DWORD, Bytes({0, 0, 0, 0}), true, u"0"},
                    RealValueCase{"DwordLeastSignificantFirst", REG_DWORD, Bytes({0x78, 0x56, 0x34, 0x12}),
                                  true, u"305419896"},
                    RealValueCase{"DwordAllOnesIsUnsigned", REG_DWORD, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), true,
                                  u"4294967295"},
                    RealValueCase{"ZeroLengthData", REG_SZ, "", true, u""},
                    RealValueCase{"ExpandSzIsNotRead", REG_EXPAND_SZ,
                                  std::string("%SystemRoot%\\x.exe") + '\0', false, u""},
                    RealValueCase{"BinaryIsNotRead", REG_BINARY, Bytes({'a', 'b', 0}), false, u""},
                    RealValueCase{"MultiSzIsNotRead", REG_MULTI_SZ, std::string("a\0b\0\0", 5), false, u""},
                    RealValueCase{"Exactly1024Bytes", REG_SZ, std::string(1023, 'x') + '\0', true,
                                  std::u16string(1023, u'x')},
                    RealValueCase{"MoreThan1024Bytes", REG_SZ, std::string(1024, 'x') + '\0', false, u""},
                    RealValueCase{"MissingValue", std::nullopt, "", false, u""}),
    [](const testing::TestParamInfo<RealValueCase>& info) { return std::string(info.param.name); });

TEST(RealRegistry, MissingKeyIsAFailure) {
    SystemRegistry registry;
    std::u16string value = u"left over";
    EXPECT_FALSE(GetKeyValue(registry, platform::ActiveCodePage(), kHkeyLocalMachine,
                             u"SOFTWARE\\Glyphery tests\\No such key", u"Value", value));
    EXPECT_EQ(value, u"");
}

TEST(RealRegistry, KeyOpenedForReadingCannotBeWritten) {
    ScratchKey key(kTestKey);
    ASSERT_TRUE(key.Ok());
    SystemRegistry registry;
    RegistryKey opened = 0;
    ASSERT_EQ(registry.OpenKeyEx(kHkeyLocalMachine, kTestKey, 0, kKeyRead, &opened), kErrorSuccess);
    const char data[] = "x";
    // Goes past the wrapper to the system with the same handle. ScratchKey could create this key,
    // so the refusal comes from the read-only access asked for at opening.
    EXPECT_EQ(::RegSetValueExA(reinterpret_cast<HKEY>(opened), "Written", 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(data), 2),
              ERROR_ACCESS_DENIED);
    // The handle is a plain number that closes nothing by itself, so it is closed by hand.
    EXPECT_EQ(registry.CloseKey(opened), kErrorSuccess);
}

TEST(RealRegistry, TooSmallABufferAsksForMoreAndGivesTheSize) {
    ScratchKey key(kTestKey);
    ASSERT_TRUE(key.Ok() && key.SetValue("Value", REG_SZ, kTools + '\0'));
    SystemRegistry registry;
    RegistryKey opened = 0;
    ASSERT_EQ(registry.OpenKeyEx(kHkeyLocalMachine, kTestKey, 0, kKeyRead, &opened), kErrorSuccess);
    std::uint8_t small[4] = {};
    // Goes in as the room available, 4 bytes, and comes back as the room needed: 8 letters and a
    // zero, 9 bytes. The type is filled in as well, although the data did not fit.
    std::uint32_t size = sizeof small;
    std::uint32_t type = 0;
    EXPECT_EQ(registry.QueryValueEx(opened, "Value", nullptr, &type, small, &size), kErrorMoreData);
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(type, kRegSz);
    EXPECT_EQ(registry.CloseKey(opened), kErrorSuccess);
}

// A conversion the system refuses (here: to a code page it does not have) is a failure the
// caller sees, never an empty name that opens HKEY_LOCAL_MACHINE itself.
TEST(RealRegistry, NameTheSystemCannotConvertIsAFailureNotTheRootKey) {
    const SystemCodePage missing(54321);
    // The Try forms report the refusal as nullopt, while the plain forms put in one substitute for
    // each unit or byte: eight question marks for "SOFTWARE", two U+FFFD for "ab".
    EXPECT_EQ(missing.TryEncode(u"SOFTWARE"), std::nullopt);
    EXPECT_EQ(missing.TryDecode("SOFTWARE"), std::nullopt);
    EXPECT_EQ(missing.Encode(u"SOFTWARE"), "????????");
    EXPECT_EQ(missing.Decode("ab"), u"\uFFFD\uFFFD");
    EXPECT_EQ(missing.TryEncode(u""), std::string());  // nothing to convert is no failure

    // The key and a readable value really exist, so the failure below can only come from the code
    // page.
    ScratchKey key(kTestKey);
    ASSERT_TRUE(key.Ok());
    ASSERT_TRUE(key.SetValue("Value", REG_SZ, std::string("tool\0", 5)));
    SystemRegistry registry;
    std::u16string value = u"stale";
    EXPECT_FALSE(GetKeyValue(registry, missing, kHkeyLocalMachine, u"SOFTWARE\\Glyphery tests\\GetKeyValue",
                             u"Value", value));
    EXPECT_EQ(value, u"");
    // The same read through the active code page works.
    EXPECT_TRUE(GetKeyValue(registry, platform::ActiveCodePage(), kHkeyLocalMachine,
                            u"SOFTWARE\\Glyphery tests\\GetKeyValue", u"Value", value));
    // The same names and value now succeed, which shows that the setup was sound and that the
    // earlier failure left nothing behind.
    EXPECT_EQ(value, u"tool");
}

}  // namespace
}  // namespace glyphery::win32
