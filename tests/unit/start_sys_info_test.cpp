// StartSysInfo over the in-memory registry and a recording shell: which entry is used, what is
// started, and when the "unavailable" message is shown instead.
#include "about/start_sys_info.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "listing/table_code_page.h"
#include "tests/support/test_registry.h"

namespace glyphery {
namespace {

// Registry entries are laid out in memory, StartSysInfo is run against them, and what it did is
// read back from a shell that records its calls. A PATH entry that can be read goes straight to
// StartProgram; otherwise the MSINFO folder is joined with the tool's name, tested as a file and
// then started. When neither way starts a program, one message is expected. The table covers one
// press per case; the single tests after it cover the skipped file test, repeated presses and a
// registry that throws.
constexpr char kPathKey[] = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr char kLocationKey[] = "SOFTWARE\\Microsoft\\Shared Tools Location";
// Built by count, because a string made from the literal "\0" would stop at the zero and be empty.
// Appended to an entry's bytes, it is the stored terminator.
const std::string kZero(1, '\0');

// Names the one shell call that fails by exception in a case, so each failure is seen apart from
// the others.
enum class Throws { Nothing, FileTest, Start, Message };

// Every call is recorded before it may throw, so a call that failed still counts: StartThrows
// expects kTool in starts although StartProgram never returned.
class RecordingShell : public Shell {
public:
    bool IsOrdinaryFile(const std::u16string& path) override {
        fileTests.push_back(path);
        if (throws == Throws::FileTest) throw std::runtime_error("file test failed");
        return files.contains(path);
    }
    bool StartProgram(const std::u16string& path) override {
        starts.push_back(path);
        if (throws == Throws::Start) throw std::runtime_error("start failed");
        // An empty path is refused whatever files holds, which is how an empty PATH entry comes to
        // end in the message.
        return !path.empty() && files.contains(path);
    }
    void ShowMessage(std::u16string_view text, std::u16string_view caption) override {
        // The views are copied into strings, since the text they point to need not outlive the
        // call.
        messages.emplace_back(text, caption);
        if (throws == Throws::Message) throw std::runtime_error("message failed");
    }

    // Answers both the file test and the start, by exact comparison: case and doubled backslashes
    // count.
    std::set<std::u16string> files;  // existing, startable programs
    Throws throws = Throws::Nothing;
    std::vector<std::u16string> fileTests;
    std::vector<std::u16string> starts;
    std::vector<std::pair<std::u16string, std::u16string>> messages;
};

// The bytes are stored just as given, so the terminator is part of them and can be left out, as
// PathEntryZeroLength does.
struct Entry {
    std::uint32_t type;
    std::string bytes;
};

// An entry of nullopt is not written to the registry at all, unlike an entry that is present but
// empty or of another type.
struct PressCase {
    const char* name;
    std::optional<Entry> pathEntry;      // "PATH" of ...\Shared Tools\MSINFO
    std::optional<Entry> locationEntry;  // "MSINFO" of ...\Shared Tools Location
    std::set<std::u16string> files;
    Throws throws;
    std::vector<std::u16string> expectedStarts;  // every StartProgram call, in order
    bool expectedMessage;
};

// GoogleTest finds this by its name and prints the case's name in a failure instead of a dump of
// its bytes.
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class StartSysInfoTable : public testing::TestWithParam<PressCase> {};

const std::u16string kTool = u"C:\\Tools\\msinfo32.exe";
const std::u16string kFolder = u"C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo";
// Strings here are built in order of definition, so kFolder must stay above this line, as kZero
// must stay above the entries below.
const std::u16string kFolderTool = kFolder + u"\\MSINFO32.EXE";
const Entry kToolEntry{kRegSz, "C:\\Tools\\msinfo32.exe" + kZero};
const Entry kFolderEntry{kRegSz, "C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo" + kZero};

TEST_P(StartSysInfoTable, StartsTheToolOrSaysItIsUnavailable) {
    const PressCase& c = GetParam();
    TestRegistry registry;
    if (c.pathEntry) {
        // Asserted, so that an entry that could not be stored ends the case instead of passing for
        // an absent one.
        ASSERT_TRUE(
            registry.SetValue(kHkeyLocalMachine, kPathKey, "PATH", c.pathEntry->type, c.pathEntry->bytes));
    }
    if (c.locationEntry) {
        ASSERT_TRUE(registry.SetValue(kHkeyLocalMachine, kLocationKey, "MSINFO", c.locationEntry->type,
                                      c.locationEntry->bytes));
    }
    RecordingShell shell;
    shell.files = c.files;
    shell.throws = c.throws;

    // Holds for every case, even the one where ShowMessage itself throws and no further way to
    // report is left.
    EXPECT_NO_THROW(StartSysInfo(registry, *FindTableCodePage(1252), shell));

    // Compares number and order too. In PathEntryFileMissing the folder's tool could be started,
    // so a fallback would show up as a second start after kTool.
    EXPECT_EQ(shell.starts, c.expectedStarts);
    if (c.expectedMessage) {
        // Asserted because messages[0] is read next, which an empty vector does not allow.
        ASSERT_EQ(shell.messages.size(), 1u);
        EXPECT_EQ(shell.messages[0].first, u"System Information Is Unavailable At This Time");
        EXPECT_EQ(shell.messages[0].second, u"Glyphery");
    } else {
        EXPECT_TRUE(shell.messages.empty());
    }
    // Keys must be closed on each way out, including the cases where the shell throws.
    EXPECT_EQ(registry.OpenHandleCount(), 0u);
}

// The two empty PATH entries, a lone terminator and no bytes at all, both count as read: an empty
// path is started, fails, and the folder is not tried. A PATH of type REG_EXPAND_SZ counts as not
// read, so the folder is used. The names become part of the test names, so they must be unique and
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Presses, StartSysInfoTable,
    testing::Values(
        PressCase{"PathEntryStarted",
                  kToolEntry,
                  kFolderEntry,
                  {kTool, kFolderTool},
                  Throws::Nothing,
                  {kTool},
                  false},
        PressCase{"LocationEntryStarted",
                  std::nullopt,
                  kFolderEntry,
                  {kFolderTool},
                  Throws::Nothing,
                  {kFolderTool},
                  false},
        PressCase{"LocationFolderTakenAsStored",
                  std::nullopt,
                  Entry{kRegSz, "D:\\Info\\" + kZero},
                  {u"D:\\Info\\\\MSINFO32.EXE"},
                  Throws::Nothing,
                  {u"D:\\Info\\\\MSINFO32.EXE"},
                  false},
        PressCase{"LocationFileMissing", std::nullopt, kFolderEntry, {}, Throws::Nothing, {}, true},
        PressCase{"BothAbsent", std::nullopt, std::nullopt, {kTool, kFolderTool}, Throws::Nothing, {}, true},
        // The first entry, once read, is the answer: its failure does not fall back.
        PressCase{
            "PathEntryFileMissing", kToolEntry, kFolderEntry, {kFolderTool}, Throws::Nothing, {kTool}, true},
        PressCase{"PathEntryEmptyText",
                  Entry{kRegSz, kZero},
                  kFolderEntry,
                  {kFolderTool},
                  Throws::Nothing,
                  {u""},
                  true},
        PressCase{"PathEntryZeroLength",
                  Entry{kRegSz, ""},
                  kFolderEntry,
                  {kFolderTool},
                  Throws::Nothing,
                  {u""},
                  true},
        PressCase{"PathEntryUnreadableTypeFallsBack",
                  Entry{kRegExpandSz, "C:\\Tools\\msinfo32.exe" + kZero},
                  kFolderEntry,
                  {kTool, kFolderTool},
                  Throws::Nothing,
                  {kFolderTool},
                  false},
        PressCase{"LocationEntryUnreadableType",
                  std::nullopt,
                  Entry{kRegBinary, "C:\\"},
                  {kFolderTool},
                  Throws::Nothing,
                  {},
                  true},
        PressCase{"StartThrows", kToolEntry, std::nullopt, {kTool}, Throws::Start, {kTool}, true},
        PressCase{"FileTestThrows", std::nullopt, kFolderEntry, {kFolderTool}, Throws::FileTest, {}, true},
        PressCase{"MessageThrowsDoesNotEscape", std::nullopt, std::nullopt, {}, Throws::Message, {}, true}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

TEST(StartSysInfo, PathEntryIsStartedWithoutAFileTest) {
    TestRegistry registry;
    registry.SetValue(kHkeyLocalMachine, kPathKey, "PATH", kRegSz, kToolEntry.bytes);
    RecordingShell shell;
    shell.files = {kTool};
    StartSysInfo(registry, *FindTableCodePage(1252), shell);
    // The table checks only starts and messages, so a needless file test on the PATH route would
    // be noticed only here.
    EXPECT_TRUE(shell.fileTests.empty());
    EXPECT_EQ(shell.starts, std::vector<std::u16string>{kTool});
}

TEST(StartSysInfo, EveryPressStartsItOnce) {
    TestRegistry registry;
    registry.SetValue(kHkeyLocalMachine, kLocationKey, "MSINFO", kRegSz, kFolderEntry.bytes);
    RecordingShell shell;
    shell.files = {kFolderTool};
    // Registry and shell are shared by the three presses, so a result remembered from the first,
    // or a handle left open by it, would show in the checks below.
    for (int press = 0; press < 3; ++press) {
        StartSysInfo(registry, *FindTableCodePage(1252), shell);
    }
    EXPECT_EQ(shell.starts, (std::vector<std::u16string>{kFolderTool, kFolderTool, kFolderTool}));
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_EQ(registry.OpenHandleCount(), 0u);
}

// A registry whose every call throws.
class BrokenRegistry : public RegistryApi {
public:
    // Throws instead of returning an error code, so this takes the exception's way to the message,
    // not the absent entry's way that BothAbsent covers.
    long OpenKeyEx(RegistryKey, const char*, std::uint32_t, std::uint32_t, RegistryKey*) override {
        throw std::runtime_error("no registry");
    }
    long QueryValueEx(RegistryKey, const char*, std::uint32_t*, std::uint32_t*, std::uint8_t*,
                      std::uint32_t*) override {
        throw std::runtime_error("no registry");
    }
    long CloseKey(RegistryKey) override { throw std::runtime_error("no registry"); }
};

TEST(StartSysInfo, BrokenRegistryEndsInTheMessage) {
    BrokenRegistry registry;
    RecordingShell shell;
    EXPECT_NO_THROW(StartSysInfo(registry, *FindTableCodePage(1252), shell));
    EXPECT_TRUE(shell.starts.empty());
    ASSERT_EQ(shell.messages.size(), 1u);
    // Compared with the constant, while the table spells the text out, so a changed wording fails
    // there and not here.
    EXPECT_EQ(shell.messages[0].first, kSysInfoUnavailable);
}

}  // namespace
}  // namespace glyphery
