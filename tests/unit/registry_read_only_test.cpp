// The registry is only ever read: every key GetKeyValue and StartSysInfo open, whatever the
// registry holds, is opened asking for exactly KEY_READ (0x20019) and never for a write right.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "about/start_sys_info.h"
#include "listing/table_code_page.h"
#include "registry/get_key_value.h"
#include "tests/support/test_registry.h"

namespace glyphery {
namespace {

// Rights that would let a handle change the key, its values, its security or its owner.
constexpr std::uint32_t kKeySetValue = 0x0002;
constexpr std::uint32_t kKeyCreateSubKey = 0x0004;
constexpr std::uint32_t kKeyCreateLink = 0x0020;
constexpr std::uint32_t kDelete = 0x00010000;
constexpr std::uint32_t kWriteDac = 0x00040000;
constexpr std::uint32_t kWriteOwner = 0x00080000;
constexpr std::uint32_t kMaximumAllowed = 0x02000000;
constexpr std::uint32_t kGenericAll = 0x10000000;
constexpr std::uint32_t kGenericWrite = 0x40000000;
constexpr std::uint32_t kWriteRights = kKeySetValue | kKeyCreateSubKey | kKeyCreateLink | kDelete |
                                       kWriteDac | kWriteOwner | kMaximumAllowed | kGenericAll |
                                       kGenericWrite;

static_assert(kKeyRead == 0x20019);
static_assert((kKeyRead & kWriteRights) == 0);

constexpr char kPathKey[] = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr char kLocationKey[] = "SOFTWARE\\Microsoft\\Shared Tools Location";

// A shell that knows one startable file and starts nothing.
class QuietShell : public Shell {
public:
    bool IsOrdinaryFile(const std::u16string& path) override { return files.contains(path); }
    bool StartProgram(const std::u16string& path) override { return files.contains(path); }
    void ShowMessage(std::u16string_view, std::u16string_view) override { ++messages; }
    std::set<std::u16string> files;
    int messages = 0;
};

struct RegistryState {
    const char* name;
    std::optional<std::string> path;      // REG_SZ bytes of the PATH value, if any
    std::optional<std::string> location;  // REG_SZ bytes of the MSINFO folder value, if any
    bool keysOnly;                        // the keys exist, the values do not
    std::size_t expectedOpens;
};

void PrintTo(const RegistryState& state, std::ostream* out) { *out << state.name; }

class RegistryReadOnly : public testing::TestWithParam<RegistryState> {};

TEST_P(RegistryReadOnly, EveryOpenAsksForExactlyKeyRead) {
    const RegistryState& state = GetParam();
    const CodePage& page = *FindTableCodePage(1252);
    TestRegistry registry;
    if (state.keysOnly) {
        ASSERT_TRUE(registry.CreateKey(kHkeyLocalMachine, kPathKey));
        ASSERT_TRUE(registry.CreateKey(kHkeyLocalMachine, kLocationKey));
    }
    if (state.path) {
        ASSERT_TRUE(registry.SetValue(kHkeyLocalMachine, kPathKey, "PATH", kRegSz, *state.path));
    }
    if (state.location) {
        ASSERT_TRUE(registry.SetValue(kHkeyLocalMachine, kLocationKey, "MSINFO", kRegSz, *state.location));
    }
    // As HKEY_LOCAL_MACHINE is for an ordinary user: asking for more than reading fails.
    for (const char* key : {kPathKey, kLocationKey}) registry.SetReadOnly(kHkeyLocalMachine, key);

    QuietShell shell;
    shell.files = {u"C:\\Tools\\msinfo32.exe", u"C:\\Info\\MSINFO32.EXE"};
    StartSysInfo(registry, page, shell);
    StartSysInfo(registry, page, shell);  // a second press opens the same way
    std::u16string value;
    GetKeyValue(registry, page, kHkeyLocalMachine, kSysInfoPathKey, kSysInfoPathValue, value);
    GetKeyValue(registry, page, kHkeyLocalMachine, kSysInfoLocationKey, kSysInfoLocationValue, value);

    const std::vector<std::uint32_t>& access = registry.RequestedAccess();
    EXPECT_EQ(access.size(), 2 * state.expectedOpens + 2);
    for (std::size_t i = 0; i < access.size(); ++i) {
        EXPECT_EQ(access[i], kKeyRead) << "open " << i;
        EXPECT_EQ(access[i] & kWriteRights, 0u) << "open " << i;
    }
    EXPECT_EQ(registry.OpenHandleCount(), 0u);
}

const std::string kZero(1, '\0');

INSTANTIATE_TEST_SUITE_P(
    States, RegistryReadOnly,
    testing::Values(RegistryState{"NoEntries", std::nullopt, std::nullopt, false, 2},
                    RegistryState{"KeysWithoutValues", std::nullopt, std::nullopt, true, 2},
                    RegistryState{"PathEntry", "C:\\Tools\\msinfo32.exe" + kZero, std::nullopt, false, 1},
                    RegistryState{"LocationEntry", std::nullopt, "C:\\Info" + kZero, false, 2},
                    RegistryState{"BothEntries", "C:\\Tools\\msinfo32.exe" + kZero, "C:\\Info" + kZero, false,
                                  1},
                    RegistryState{"PathOfNoFile", "C:\\Missing.exe" + kZero, "C:\\Info" + kZero, false, 1}),
    [](const testing::TestParamInfo<RegistryState>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glyphery
