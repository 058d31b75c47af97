// StartSysInfo against the real registry and file system: a stand-in tool registered as the
// System Information tool must start once per press, exactly as named; otherwise the message.
#include "about/start_sys_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/active_code_page.h"
#include "platform/win32/system_registry.h"
#include "platform/win32/system_shell.h"
#include "win32_test_support.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

// Each test sets up registry values and files, calls StartSysInfo through Press, and then reads
// two traces: the ".ran" file the started program leaves beside itself, and the messages the shell
// recorded. SetUp clears both registry values first, so a test begins with neither entry and adds
// what it needs. A started program runs on its own, so the tests that expect a start poll for its
// line, while the table of unavailable cases pumps for a fixed time and then checks that no line
// came.
constexpr char kPathKey[] = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr char kLocationKey[] = "SOFTWARE\\Microsoft\\Shared Tools Location";

// A shell whose file test and launch are the system's, with the message recorded, not shown.
class RecordingMessageShell final : public Shell {
public:
    // Forwarded to the system, so the cases with a folder, a hidden file or a wildcard meet the
    // real file system and not a canned answer.
    bool IsOrdinaryFile(const std::u16string& path) override { return system.IsOrdinaryFile(path); }
    bool StartProgram(const std::u16string& path) override { return system.StartProgram(path); }
    // The text is copied into an owned string, because a view need not outlive the call; the
    // second argument is dropped.
    void ShowMessage(std::u16string_view text, std::u16string_view) override { messages.emplace_back(text); }

    SystemShell system{nullptr};
    std::vector<std::u16string> messages;
};

// Copies unit by unit, which works because wchar_t is 16 bits on Windows. No terminating zero is
// added, so callers that write a REG_SZ append it themselves.
std::string Ansi(const std::wstring& text) {
    return platform::ActiveCodePage().Encode(std::u16string(text.begin(), text.end()));
}

// The stand-in's starts so far: one line each, "<show command>|<command line>".
std::vector<std::wstring> StartsOf(const std::wstring& tool) {
    std::vector<std::wstring> lines;
    HANDLE file = ::CreateFileW((tool + L".ran").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    // No file yet counts as no starts, which lets a caller poll before the program has run.
    if (file == INVALID_HANDLE_VALUE) {
        return lines;
    }
    std::wstring content(8192, L'\0');
    DWORD read = 0;
    ::ReadFile(file, content.data(), static_cast<DWORD>(content.size() * sizeof(wchar_t)), &read, nullptr);
    ::CloseHandle(file);
    // The count is in bytes, the string in 16-bit units: 50 bytes read leave 25 units.
    content.resize(read / sizeof(wchar_t));
    std::size_t start = 0;
    // Only lines already ended by a newline count, so a partly written one is ignored: "1|a\n1|b"
    // gives just "1|a".
    for (std::size_t end; (end = content.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
        lines.push_back(content.substr(start, end - start));
    }
    return lines;
}

bool WaitForStarts(const std::wstring& tool, std::size_t count) {
    // At least `count`, so a surplus start ends the wait too; a test that cares about the exact
    // number compares it afterwards.
    return PumpUntil([&] { return StartsOf(tool).size() >= count; }, 10000);
}

// The members are public because the arrange functions in the table below are lambdas outside the
// class and set the entries directly.
class StartSysInfoTest : public testing::Test {
public:
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty());
        // A value already on the machine would otherwise decide the outcome; a failed ASSERT here
        // keeps the test body from running.
        ASSERT_TRUE(pathEntry.Remove());
        ASSERT_TRUE(locationEntry.Remove());
    }

    // Copies the stand-in tool to `name` inside the scratch folder; its full path.
    std::wstring PlaceTool(const std::wstring& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
        const std::wstring target = folder.Path() + L"\\" + name;
        // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a
        // value. The final FALSE lets the copy replace an existing file.
        EXPECT_TRUE(
            ::CopyFileW((ProgramFolder() + L"\\sysinfo_stand_in.exe").c_str(), target.c_str(), FALSE));
        ::SetFileAttributesW(target.c_str(), attributes);
        return target;
    }

    void Press() { StartSysInfo(registry, platform::ActiveCodePage(), shell); }

    // Members are destroyed in reverse order, so the folder outlives the entries whose values name
    // paths inside it.
    ScratchFolder folder;
    ValueOverride pathEntry{HKEY_LOCAL_MACHINE, kPathKey, "PATH"};
    ValueOverride locationEntry{HKEY_LOCAL_MACHINE, kLocationKey, "MSINFO"};
    SystemRegistry registry;
    RecordingMessageShell shell;
};

TEST_F(StartSysInfoTest, PathEntryStartsThatProgramOncePerPressInANormalWindow) {
    // The spaces make the quoting visible in the recorded command line.
    const std::wstring tool = PlaceTool(L"tool with spaces.exe");
    ASSERT_TRUE(pathEntry.Set(REG_SZ, Ansi(tool) + '\0'));
    Press();
    ASSERT_TRUE(WaitForStarts(tool, 1));
    Press();
    ASSERT_TRUE(WaitForStarts(tool, 2));
    const auto starts = StartsOf(tool);
    EXPECT_EQ(starts.size(), 2u);
    // SW_SHOWNORMAL is 1, so the line reads 1|"<folder>\tool with spaces.exe", with the path in
    // quotes and no arguments.
    EXPECT_EQ(starts[0], std::to_wstring(SW_SHOWNORMAL) + L"|\"" + tool + L"\"");
    EXPECT_TRUE(shell.messages.empty());
}

TEST_F(StartSysInfoTest, LocationEntryStartsMsinfo32InThatFolder) {
    const std::wstring tool = PlaceTool(L"MSINFO32.EXE");
    // The value holds the folder alone, and PATH stays removed from SetUp, so the file name has to
    // come from StartSysInfo.
    ASSERT_TRUE(locationEntry.Set(REG_SZ, Ansi(folder.Path()) + '\0'));
    Press();
    ASSERT_TRUE(WaitForStarts(tool, 1));
    EXPECT_TRUE(shell.messages.empty());
}

// Each of these ends in the message and starts nothing.
struct UnavailableCase {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Sets up the registry (and files) given the scratch folder's path.
    std::function<void(StartSysInfoTest&, const std::wstring& folder)> arrange;
};

void PrintTo(const UnavailableCase& c, std::ostream* os) { *os << c.name; }

// Adds only the parameter interface, because TestWithParam would bring in a second testing::Test
// base.
class StartSysInfoUnavailable : public StartSysInfoTest,
                                public testing::WithParamInterface<UnavailableCase> {};

TEST_P(StartSysInfoUnavailable, ShowsTheMessageAndStartsNothing) {
    // Placed before arrange runs, since some cases change this file's attributes, and in every
    // case, so that a wrong start of it would leave a trace.
    const std::wstring tool = PlaceTool(L"MSINFO32.EXE");
    GetParam().arrange(*this, folder.Path());
    Press();
    // There is no event to wait for when nothing should happen, so this gives a wrongly started
    // program time to write its line.
    Pump(300);
    EXPECT_TRUE(StartsOf(tool).empty());
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0], u"System Information Is Unavailable At This Time");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartSysInfoUnavailable,
    testing::Values(
        UnavailableCase{"NeitherEntry", [](StartSysInfoTest&, const std::wstring&) {}},
        UnavailableCase{"PathNamesAMissingFile",
                        [](StartSysInfoTest& t, const std::wstring& f) {
                            t.pathEntry.Set(REG_SZ, Ansi(f + L"\\missing.exe") + '\0');
                        }},
        UnavailableCase{
            "PathIsEmpty",
            [](StartSysInfoTest& t, const std::wstring&) { t.pathEntry.Set(REG_SZ, std::string(1, '\0')); }},
        UnavailableCase{
            "PathNamesAFolder",
            [](StartSysInfoTest& t, const std::wstring& f) { t.pathEntry.Set(REG_SZ, Ansi(f) + '\0'); }},
        UnavailableCase{"PathIsAnExpandableString",
                        [](StartSysInfoTest& t, const std::wstring& f) {
                            // The file named here exists, so the value's type alone must lead to
                            // the message.
                            t.pathEntry.Set(REG_EXPAND_SZ, Ansi(f + L"\\MSINFO32.EXE") + '\0');
                        }},
        UnavailableCase{"LocationWithoutTheFile",
                        [](StartSysInfoTest& t, const std::wstring& f) {
                            t.locationEntry.Set(REG_SZ, Ansi(f + L"\\empty") + '\0');
                        }},
        UnavailableCase{"LocationWithAWildcardFolder",
                        [](StartSysInfoTest& t, const std::wstring& f) {
                            // Swaps the folder's last character for a wildcard, as in C:\t\ab1 to
                            // C:\t\ab?, a pattern that matches the real folder holding the tool.
                            t.locationEntry.Set(REG_SZ, Ansi(f.substr(0, f.size() - 1) + L"?") + '\0');
                        }},
        UnavailableCase{"LocationWithAStarFolder",
                        [](StartSysInfoTest& t, const std::wstring& f) {
                            // Keeps the parent and puts a star for the last part: C:\t\ab1 becomes
                            // C:\t\*.
                            const auto slash = f.find_last_of(L'\\');
                            t.locationEntry.Set(REG_SZ, Ansi(f.substr(0, slash) + L"\\*") + '\0');
                        }},
        UnavailableCase{"LocationWithAHiddenFile",
                        [](StartSysInfoTest& t, const std::wstring& f) {
                            ::SetFileAttributesW((f + L"\\MSINFO32.EXE").c_str(), FILE_ATTRIBUTE_HIDDEN);
                            // Folder and file name are both right, so only the attribute set above
                            // can make the tool unavailable.
                            t.locationEntry.Set(REG_SZ, Ansi(f) + '\0');
                        }},
        UnavailableCase{"LocationWithASystemFile",
                        [](StartSysInfoTest& t, const std::wstring& f) {
                            ::SetFileAttributesW((f + L"\\MSINFO32.EXE").c_str(), FILE_ATTRIBUTE_SYSTEM);
                            t.locationEntry.Set(REG_SZ, Ansi(f) + '\0');
                        }}),
    [](const testing::TestParamInfo<UnavailableCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glyphery::win32
