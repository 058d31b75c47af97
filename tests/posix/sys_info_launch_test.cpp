// The System Info button on Linux with hostile registry entries: a path with spaces, a folder, an
// empty path, shell metacharacters and wildcards. Each either starts exactly the file it names
// (the file proves it by leaving "<its own path>.ran") or ends in the message; no shell ever
// reads the path and no wildcard is expanded, so no other file runs and nothing else is made.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "about/start_sys_info.h"
#include "listing/utf8_code_page.h"
#include "platform/posix/posix_shell.h"
#include "platform/posix/system_info_registry.h"
#include "tests/support/test_registry.h"

namespace glyphery {
namespace {

namespace fs = std::filesystem;

constexpr char kPathKey[] = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr char kLocationKey[] = "SOFTWARE\\Microsoft\\Shared Tools Location";

// Where the entry sits: the PATH value names the program itself, the MSINFO value names the
// folder that holds "\MSINFO32.EXE" (on Linux the backslash is part of the file's name).
enum class Entry { Path, Location };

struct LaunchCase {
    const char* name;
    Entry entry;
    std::string value;               // "@" stands for the test's folder
    std::vector<std::string> tools;  // helper programs to make, "@" for the folder as above
    std::string expectedRun;         // the one that must run, or "" for the message
};

void PrintTo(const LaunchCase& c, std::ostream* out) { *out << c.name; }

std::string Expand(const std::string& text, const std::string& dir) {
    std::string expanded;
    for (const char c : text) {
        if (c == '@')
            expanded += dir;
        else
            expanded += c;
    }
    return expanded;
}

class SysInfoLaunch : public testing::TestWithParam<LaunchCase> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "glyphery-launch-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        previous_ = fs::current_path();
        fs::current_path(dir_);  // what a shell or a relative path would make lands here
    }
    void TearDown() override {
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // A program at exactly `path` that, when it runs, leaves a marker named after the path it was
    // started by: it takes no arguments, so its own name is all it has.
    static void MakeTool(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n: > \"$0.ran\"\n";
        fs::permissions(path, fs::perms::owner_all);
    }

    // Every marker under the folder, after giving a started program time to leave its own.
    std::vector<std::string> MarkersAfterAWhile(const std::string& awaited) const {
        const auto deadline =
            std::chrono::steady_clock::now() +
            (awaited.empty() ? std::chrono::milliseconds(300) : std::chrono::milliseconds(10000));
        while (std::chrono::steady_clock::now() < deadline) {
            if (!awaited.empty() && fs::exists(awaited + ".ran")) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // anything else that ran
        std::vector<std::string> markers;
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
            const std::string path = entry.path().string();
            if (path.size() > 4 && path.ends_with(".ran")) markers.push_back(path);
        }
        return markers;
    }

    std::string dir_;
    fs::path previous_;
};

TEST_P(SysInfoLaunch, StartsExactlyTheNamedFileOrSaysItIsUnavailable) {
    const LaunchCase& c = GetParam();
    for (const std::string& tool : c.tools) MakeTool(Expand(tool, dir_));
    fs::create_directory(fs::path(dir_) / "folder");

    const CodePage& page = SystemInfoRegistryCodePage();  // as the program reads its registry
    const std::string value = Expand(c.value, dir_);
    TestRegistry registry;
    if (c.entry == Entry::Path) {
        ASSERT_TRUE(registry.SetValue(kHkeyLocalMachine, kPathKey, "PATH", kRegSz, value + '\0'));
    } else {
        ASSERT_TRUE(registry.SetValue(kHkeyLocalMachine, kLocationKey, "MSINFO", kRegSz, value + '\0'));
    }
    std::vector<std::u16string> messages;
    PosixShell shell([&](std::u16string_view text, std::u16string_view) { messages.emplace_back(text); });

    StartSysInfo(registry, page, shell);

    const std::string expectedRun = Expand(c.expectedRun, dir_);
    const std::vector<std::string> markers = MarkersAfterAWhile(expectedRun);
    if (expectedRun.empty()) {
        EXPECT_EQ(messages, std::vector<std::u16string>{std::u16string(kSysInfoUnavailable)});
        EXPECT_EQ(markers, std::vector<std::string>{});
    } else {
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(markers, std::vector<std::string>{expectedRun + ".ran"});
    }
    // Nothing a shell would have made out of the value.
    EXPECT_FALSE(fs::exists(fs::path(dir_) / "pwned"));
    EXPECT_FALSE(fs::exists(fs::path(dir_) / "ran"));
    for (const std::uint32_t access : registry.RequestedAccess()) EXPECT_EQ(access, kKeyRead);
    EXPECT_EQ(registry.OpenHandleCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SysInfoLaunch,
    testing::Values(
        LaunchCase{"PathWithSpaces",
                   Entry::Path,
                   "@/with space/my tool",
                   {"@/with space/my tool", "@/with"},
                   "@/with space/my tool"},
        LaunchCase{"PathNamingAFolder", Entry::Path, "@/folder", {}, ""},
        LaunchCase{"EmptyPath", Entry::Path, "", {"@/tool"}, ""},
        LaunchCase{
            "Semicolon", Entry::Path, "@/a;touch pwned", {"@/a;touch pwned", "@/a"}, "@/a;touch pwned"},
        LaunchCase{
            "CommandSubstitution", Entry::Path, "@/$(touch pwned)", {"@/$(touch pwned)"}, "@/$(touch pwned)"},
        LaunchCase{"Backticks", Entry::Path, "@/`touch pwned`", {"@/`touch pwned`"}, "@/`touch pwned`"},
        LaunchCase{"Pipe", Entry::Path, "@/a|touch pwned", {"@/a|touch pwned", "@/a"}, "@/a|touch pwned"},
        LaunchCase{
            "Ampersands", Entry::Path, "@/a&touch pwned&", {"@/a&touch pwned&", "@/a"}, "@/a&touch pwned&"},
        LaunchCase{"StarNamingItself", Entry::Path, "@/*", {"@/*", "@/tool"}, "@/*"},
        LaunchCase{"StarMatchingAnother", Entry::Path, "@/t*", {"@/tool"}, ""},
        LaunchCase{"QuestionMarkMatchingAnother", Entry::Path, "@/too?", {"@/tool"}, ""},
        LaunchCase{"ShellCommandAfterAMissingFile", Entry::Path, "@/x; touch @/pwned", {"@/x"}, ""},
        LaunchCase{"ShellCommandThatIsAFileName",
                   Entry::Path,
                   "@/x; touch @/pwned",
                   {"@/x; touch @/pwned", "@/x"},
                   "@/x; touch @/pwned"},
        LaunchCase{"FolderWithSpaces",
                   Entry::Location,
                   "@/tools dir",
                   {"@/tools dir\\MSINFO32.EXE"},
                   "@/tools dir\\MSINFO32.EXE"},
        LaunchCase{"FolderWithMetacharacters",
                   Entry::Location,
                   "@/$(touch pwned);|&`x`",
                   {"@/$(touch pwned);|&`x`\\MSINFO32.EXE"},
                   "@/$(touch pwned);|&`x`\\MSINFO32.EXE"},
        LaunchCase{"FolderStar", Entry::Location, "*", {"@/a\\MSINFO32.EXE", "@/sub/MSINFO32.EXE"}, ""},
        LaunchCase{"FolderQuestionMark", Entry::Location, "?", {"@/b\\MSINFO32.EXE", "@/c/MSINFO32.EXE"}, ""},
        LaunchCase{"FolderPathEndingInStar",
                   Entry::Location,
                   "@/*",
                   {"@/x\\MSINFO32.EXE", "@/sub/MSINFO32.EXE"},
                   ""},
        LaunchCase{"FolderPathEndingInQuestionMark",
                   Entry::Location,
                   "@/?",
                   {"@/y\\MSINFO32.EXE", "@/z/MSINFO32.EXE"},
                   ""}),
    [](const testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glyphery

namespace glyphery {
namespace {

// The lookup behind the MSINFO folder entry, on its own: a wildcard in the folder finds no file,
// even with files about that a wildcard would match, while the same names spelled out do.
TEST(SysInfoLookup, WildcardFoldersFindNoFile) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "glyphery-lookup-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    for (const char* name : {"a\\MSINFO32.EXE", "b\\MSINFO32.EXE"}) std::ofstream(dir / name) << "x";
    fs::create_directory(dir / "sub");
    std::ofstream(dir / "sub" / "MSINFO32.EXE") << "x";

    PosixShell shell(nullptr);
    const std::string d = dir.string();
    for (const std::string& folder :
         {std::string("*"), std::string("?"), d + "/*", d + "/?", d + "/[ab]", d + "/s*"}) {
        const std::u16string path = Utf8ToUtf16(folder).value() + std::u16string(kSysInfoFileName);
        EXPECT_FALSE(shell.IsOrdinaryFile(path)) << folder;
    }
    for (const std::string& folder : {std::string("a"), d + "/b"}) {
        const std::u16string path = Utf8ToUtf16(folder).value() + std::u16string(kSysInfoFileName);
        EXPECT_TRUE(shell.IsOrdinaryFile(path)) << folder;
    }
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace glyphery
