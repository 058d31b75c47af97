// The Linux shell and registry filling: literal file tests, launches that run exactly one file
// without a shell and leave no child, and the System Information entry from the PATH.
#include "platform/posix/posix_shell.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "about/start_sys_info.h"
#include "listing/table_code_page.h"
#include "listing/utf8_code_page.h"
#include "platform/posix/locale_environment.h"
#include "platform/posix/system_info_registry.h"
#include "registry/get_key_value.h"
#include "tests/support/test_registry.h"

namespace glyphery {
namespace {

namespace fs = std::filesystem;

std::u16string Text(const std::string& utf8) { return Utf8ToUtf16(utf8).value(); }

// A fresh folder, removed afterwards, made the current folder for the test's duration so that
// anything a stray shell or a relative path might create lands here and can be looked for.
class TempFolder : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "glyphery-posix-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        previous_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    void WriteFile(const fs::path& path, const std::string& content, fs::perms perms) {
        std::ofstream(path) << content;
        fs::permissions(path, perms);
    }

    // A script that records its arguments, stdin, session and one descriptor's fate in `marker`.
    void WriteScript(const fs::path& path, const fs::path& marker, int watchedFd = -1) {
        WriteFile(path,
                  "#!/bin/sh\n"
                  "{ echo \"args=$#\"; echo \"arg0=$0\"; echo \"stdin=$(readlink /proc/$$/fd/0)\";\n"
                  "  echo \"sid=$(cut -d' ' -f6 /proc/$$/stat) pid=$$\";\n"
                  "  if [ -e /proc/$$/fd/" +
                      std::to_string(watchedFd) +
                      " ]; then echo fd=open; else echo fd=closed; fi\n"
                      "} > '" +
                      marker.string() +
                      ".part'\n"
                      "mv '" +
                      marker.string() + ".part' '" + marker.string() + "'\n",
                  fs::perms::owner_all);
    }

    // The marker's text once it appears, or nothing after a few seconds.
    static std::optional<std::string> WaitFor(const fs::path& marker) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (fs::exists(marker)) {
                std::stringstream content;
                content << std::ifstream(marker).rdbuf();
                return content.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    static void ExpectNoChildLeft() {
        int status = 0;
        errno = 0;
        EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }

    fs::path dir_;
    fs::path previous_;
    PosixShell shell_{nullptr};
};

using PosixShellFiles = TempFolder;

TEST_F(PosixShellFiles, OnlyExistingVisibleRegularFilesTakenLiterally) {
    WriteFile(dir_ / "tool", "x", fs::perms::owner_read);
    WriteFile(dir_ / ".hidden", "x", fs::perms::owner_read);
    WriteFile(dir_ / "caf\xC3\xA9.exe", "x", fs::perms::owner_read);
    fs::create_directory(dir_ / "folder");
    fs::create_directory(dir_ / ".cache");
    WriteFile(dir_ / ".cache" / "tool", "x", fs::perms::owner_read);
    fs::create_directory(dir_ / "Tools");
    WriteFile(dir_ / "Tools" / "MSINFO32.EXE", "x", fs::perms::owner_read);
    WriteFile(dir_ / "Info\\MSINFO32.EXE", "x", fs::perms::owner_read);
    fs::create_symlink(dir_ / "tool", dir_ / "link");

    const std::string d = dir_.string();
    const struct {
        std::u16string path;
        bool expected;
    } cases[] = {
        {Text(d + "/tool"), true},
        {u"tool", true},  // relative to the current folder
        {Text(d + "/link"), true},
        {Text(d) + u"/caf\u00E9.exe", true},
        {Text(d + "/.cache/tool"), true},           // only the file's own name decides hidden
        {Text(d + "/Info\\MSINFO32.EXE"), true},    // a backslash is part of the name
        {Text(d + "/Tools\\MSINFO32.EXE"), false},  // ... and never a separator
        {Text(d + "/folder"), false},
        {Text(d + "/tool/"), false},
        {Text(d + "/.hidden"), false},
        {Text(d + "/missing"), false},
        {Text(d + "/*"), false},
        {Text(d + "/?ool"), false},
        {Text(d + "/t*"), false},
        {Text(d + "/tool") + std::u16string(1, u'\0') + u"junk", false},  // not shortened to "tool"
        {Text(d + "/tool") + u"\xD800", false},
        {u"", false},
        {u"/dev/null", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shell_.IsOrdinaryFile(c.path), c.expected)
            << *Utf16ToUtf8(c.path.substr(0, c.path.find(u'\0')));
    }
}

using PosixShellStart = TempFolder;

TEST_F(PosixShellStart, RunsExactlyThatFileDetachedAndClean) {
    const fs::path script = dir_ / "tool";
    const fs::path marker = dir_ / "marker";
    // A descriptor without close-on-exec, as a careless library might leave one, well above
    // the few the launch itself uses.
    const int opened = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(opened, 0);
    const int leaky = ::fcntl(opened, F_DUPFD, 40);
    ::close(opened);
    ASSERT_GE(leaky, 40);
    WriteScript(script, marker, leaky);

    // Our own stdin is something other than /dev/null while the program starts.
    WriteFile(dir_ / "input", "", fs::perms::owner_read);
    const int savedStdin = ::dup(STDIN_FILENO);
    const int input = ::open((dir_ / "input").c_str(), O_RDONLY);
    ASSERT_GE(input, 0);
    ASSERT_EQ(::dup2(input, STDIN_FILENO), STDIN_FILENO);
    ::close(input);

    const bool started = shell_.StartProgram(Text(script.string()));

    ::dup2(savedStdin, STDIN_FILENO);
    ::close(savedStdin);
    EXPECT_TRUE(started);
    const std::optional<std::string> report = WaitFor(marker);
    ::close(leaky);
    ASSERT_TRUE(report.has_value());

    EXPECT_NE(report->find("args=0\n"), std::string::npos) << *report;
    EXPECT_NE(report->find("arg0=" + script.string() + "\n"), std::string::npos) << *report;
    EXPECT_NE(report->find("stdin=/dev/null\n"), std::string::npos) << *report;
    EXPECT_NE(report->find("fd=closed\n"), std::string::npos) << *report;
    // A session of its own, made by the process that started it: not ours, and one that
    // outlives us since its leader is gone.
    int sid = 0, pid = 0;
    const std::size_t at = report->find("sid=");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(report->c_str() + at, "sid=%d pid=%d", &sid, &pid), 2) << *report;
    EXPECT_GT(sid, 0);
    EXPECT_NE(sid, ::getsid(0));
    EXPECT_NE(pid, ::getpid());

    ExpectNoChildLeft();
}

TEST_F(PosixShellStart, NamesWithSpacesAndShellCharactersAreJustNames) {
    fs::create_directory(dir_ / "with space");
    const fs::path spaced = dir_ / "with space" / "my tool";
    const fs::path shellish = dir_ / "a;touch x";
    WriteScript(spaced, dir_ / "spaced-ran");
    WriteScript(shellish, dir_ / "shellish-ran");

    EXPECT_TRUE(shell_.StartProgram(Text(spaced.string())));
    EXPECT_TRUE(WaitFor(dir_ / "spaced-ran").has_value());
    EXPECT_TRUE(shell_.StartProgram(Text(shellish.string())));
    EXPECT_TRUE(WaitFor(dir_ / "shellish-ran").has_value());
    EXPECT_FALSE(fs::exists(dir_ / "x"));  // no shell ran "touch x"
    ExpectNoChildLeft();
}

TEST_F(PosixShellStart, WhatCannotBeExecutedIsAFailure) {
    fs::create_directory(dir_ / "folder");
    WriteFile(dir_ / "not-executable", "#!/bin/sh\ntouch ran\n",
              fs::perms::owner_read | fs::perms::owner_write);
    // No "#!" line: only a shell-like fallback would run it.
    WriteFile(dir_ / "no-interpreter", "touch ran\n", fs::perms::owner_all);

    const std::string d = dir_.string();
    const std::u16string paths[] = {
        Text(d + "/folder"),
        Text(d + "/not-executable"),
        Text(d + "/no-interpreter"),
        Text(d + "/missing"),
        u"",
        u"true",  // found only by a PATH search, which must not happen
        Text(d + "/folder") + std::u16string(1, u'\0') + u"x",
        u"\xDC00",
    };
    for (const std::u16string& path : paths) {
        EXPECT_FALSE(shell_.StartProgram(path)) << *Utf16ToUtf8(path.substr(0, path.find(u'\0')));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir_ / "ran"));
    ExpectNoChildLeft();
}

TEST(PosixShellMessage, GoesToTheGivenSink) {
    std::vector<std::pair<std::u16string, std::u16string>> shown;
    PosixShell shell(
        [&](std::u16string_view text, std::u16string_view caption) { shown.emplace_back(text, caption); });
    shell.ShowMessage(u"text", u"caption");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (std::pair<std::u16string, std::u16string>{u"text", u"caption"}));
}

// FillSystemInfoEntries with a made-up PATH: which tool is recorded, and how.
class FillSystemInfo : public testing::Test {
protected:
    void Fill(std::map<std::string, std::string> tools) {
        FillSystemInfoEntries(registry_, [&](std::string_view name) -> std::optional<std::string> {
            asked_.emplace_back(name);
            const auto found = tools.find(std::string(name));
            return found == tools.end() ? std::nullopt : std::optional<std::string>(found->second);
        });
    }

    // The PATH entry as the launcher reads it, through the registry's own code page.
    std::optional<std::u16string> PathEntry() {
        std::u16string path;
        if (!GetKeyValue(registry_, SystemInfoRegistryCodePage(), kHkeyLocalMachine, kSysInfoPathKey,
                         kSysInfoPathValue, path)) {
            return std::nullopt;
        }
        return path;
    }

    TestRegistry registry_;
    std::vector<std::string> asked_;
};

TEST_F(FillSystemInfo, FirstToolFoundIsRecordedWithItsZero) {
    Fill({{"kinfocenter", "/usr/bin/kinfocenter"}, {"lshw-gtk", "/usr/sbin/lshw-gtk"}});
    const auto value =
        registry_.GetValue(kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, kRegSz);
    EXPECT_EQ(value->bytes, std::string("/usr/bin/kinfocenter\0", 21));
    EXPECT_FALSE(registry_.HasKey(kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location"));
    EXPECT_EQ(asked_, (std::vector<std::string>{"hardinfo2", "hardinfo", "kinfocenter"}));
    EXPECT_EQ(PathEntry(), u"/usr/bin/kinfocenter");
}

// The path is kept as the bytes it was found as, whatever an ANSI code page could spell of it
// (1252, C.UTF-8's page, has neither \u65E5\u672C nor \u0141, \u0144 and \u017A); only bytes that
// are not UTF-8, which the launcher could not name again, are passed over.
TEST_F(FillSystemInfo, PathIsRecordedAsFoundWhateverTheAnsiCodePageSpells) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> tools;
        std::string recorded;  // the value's bytes, without the terminating zero
        std::u16string read;   // what the launcher reads
    };
    const Case cases[] = {
        {"Japanese folder",
         {{"hardinfo2", "/opt/\xE6\x97\xA5\xE6\x9C\xAC/hardinfo2"}},
         "/opt/\xE6\x97\xA5\xE6\x9C\xAC/hardinfo2",
         u"/opt/\u65E5\u672C/hardinfo2"},
        {"Polish folder",
         {{"cpu-x", "/home/ewa/\xC5\x81\xC3\xB3\x64\xC5\xBA/cpu-x"}},
         "/home/ewa/\xC5\x81\xC3\xB3\x64\xC5\xBA/cpu-x",
         u"/home/ewa/\u0141\u00F3d\u017A/cpu-x"},
        {"Character beyond U+FFFF",
         {{"hardinfo", "/opt/\xF0\x9F\x98\x80/hardinfo"}},
         "/opt/\xF0\x9F\x98\x80/hardinfo",
         u"/opt/\U0001F600/hardinfo"},
        {"Not UTF-8 is passed over",
         {{"hardinfo2", "/opt/caf\xE9/hardinfo2"}, {"cpu-x", "/usr/bin/cpu-x"}},
         "/usr/bin/cpu-x",
         u"/usr/bin/cpu-x"},
        {"Overlong form is passed over",
         {{"hardinfo2", "/opt/\xC0\xAF/hardinfo2"}, {"lshw-gtk", "/usr/bin/lshw-gtk"}},
         "/usr/bin/lshw-gtk",
         u"/usr/bin/lshw-gtk"},
    };
    for (const Case& c : cases) {
        registry_ = TestRegistry();
        Fill(c.tools);
        const auto value =
            registry_.GetValue(kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH");
        ASSERT_TRUE(value.has_value()) << c.name;
        EXPECT_EQ(value->bytes, c.recorded + '\0') << c.name;
        EXPECT_EQ(PathEntry(), c.read) << c.name;
    }
}

TEST_F(FillSystemInfo, NoToolLeavesBothEntriesAbsent) {
    Fill({{"not-a-listed-tool", "/usr/bin/not-a-listed-tool"}, {"hardinfo", "/opt/\xFF/hardinfo"}});
    EXPECT_EQ(asked_.size(), SystemInfoToolNames().size());
    EXPECT_FALSE(registry_.HasKey(kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"));
    EXPECT_FALSE(registry_.HasKey(kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location"));
}

using FindOnPath = TempFolder;

TEST_F(FindOnPath, OnlyAbsoluteFoldersAndExecutableFiles) {
    for (const char* folder : {"rel", "plain", "folder", "good"}) {
        fs::create_directory(dir_ / folder);
    }
    WriteFile(dir_ / "tool", "", fs::perms::owner_all);          // reached only through an empty entry
    WriteFile(dir_ / "rel" / "tool", "", fs::perms::owner_all);  // reached only through "rel"
    WriteFile(dir_ / "plain" / "tool", "", fs::perms::owner_read);
    fs::create_directory(dir_ / "folder" / "tool");
    WriteFile(dir_ / "good" / "tool", "", fs::perms::owner_all);

    const std::string d = dir_.string();
    const std::string searchPath =
        ":rel::" + d + "/plain:" + d + "/folder:" + d + "/missing:" + d + "/good/:";
    EXPECT_EQ(FindExecutableInSearchPath("tool", searchPath), d + "/good/tool");
    EXPECT_EQ(FindExecutableInSearchPath("tool", ":rel:."), std::nullopt);
    EXPECT_EQ(FindExecutableInSearchPath("good/tool", d), std::nullopt);
    EXPECT_EQ(FindExecutableInSearchPath("", d + "/good"), std::nullopt);
}

}  // namespace
}  // namespace glyphery

namespace glyphery {
namespace {

// The whole Linux path of the System Info button: a tool found on a made-up PATH, recorded in
// the in-memory registry, read back by the launcher and started by the real shell.
using SystemInfoEndToEnd = TempFolder;

TEST_F(SystemInfoEndToEnd, AToolOnThePathStartsOncePerPressAndNoneGivesTheMessage) {
    fs::create_directory(dir_ / "bin");
    const fs::path log = dir_ / "started.log";
    WriteFile(dir_ / "bin" / "hardinfo", "#!/bin/sh\necho \"started $#\" >> '" + log.string() + "'\n",
              fs::perms::owner_all);
    std::vector<std::u16string> messages;
    PosixShell shell([&](std::u16string_view text, std::u16string_view) { messages.emplace_back(text); });

    TestRegistry withTool;
    FillSystemInfoEntries(withTool, [&](std::string_view name) {
        return FindExecutableInSearchPath(name, (dir_ / "bin").string());
    });
    StartSysInfo(withTool, SystemInfoRegistryCodePage(), shell);
    StartSysInfo(withTool, SystemInfoRegistryCodePage(), shell);
    std::string started;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (started != "started 0\nstarted 0\n" && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::stringstream content;
        content << std::ifstream(log).rdbuf();
        started = content.str();
    }
    EXPECT_EQ(started, "started 0\nstarted 0\n");  // twice, each time with no arguments
    EXPECT_TRUE(messages.empty());

    TestRegistry withoutTool;
    FillSystemInfoEntries(withoutTool, [&](std::string_view name) {
        return FindExecutableInSearchPath(name, (dir_ / "empty").string());
    });
    StartSysInfo(withoutTool, SystemInfoRegistryCodePage(), shell);
    EXPECT_EQ(messages, std::vector<std::u16string>{std::u16string(kSysInfoUnavailable)});
}

// A tool in a folder whose name the ANSI code page of LANG=C.UTF-8 (1252) cannot spell is still
// found, recorded and started: the path never passes through that code page.
TEST_F(SystemInfoEndToEnd, AToolInAFolderTheAnsiCodePageCannotSpellStarts) {
    const CodePage& listingPage =
        *FindTableCodePage(platform::ActiveCodePageNumberFromEnvironment(nullptr, nullptr, "C.UTF-8"));
    ASSERT_EQ(listingPage.Number(), 1252);
    for (const std::string folder :
         {"\xC5\x81\xC3\xB3\x64\xC5\xBA", "\xE6\x97\xA5\xE6\x9C\xAC"}) {  // Łódź, 日本
        const fs::path bin = dir_ / folder / "bin";
        fs::create_directories(bin);
        const fs::path log = dir_ / (folder + ".log");
        WriteFile(bin / "kinfocenter", "#!/bin/sh\necho \"$0\" >> '" + log.string() + "'\n",
                  fs::perms::owner_all);
        const std::u16string toolPath = Text((bin / "kinfocenter").string());
        ASSERT_NE(listingPage.Decode(listingPage.Encode(toolPath)), toolPath) << "1252 spells " << folder;

        std::vector<std::u16string> messages;
        PosixShell shell([&](std::u16string_view text, std::u16string_view) { messages.emplace_back(text); });
        TestRegistry registry;
        FillSystemInfoEntries(
            registry, [&](std::string_view name) { return FindExecutableInSearchPath(name, bin.string()); });
        StartSysInfo(registry, SystemInfoRegistryCodePage(), shell);

        std::string started;
        const std::string expected = (bin / "kinfocenter").string() + "\n";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (started != expected && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::stringstream content;
            content << std::ifstream(log).rdbuf();
            started = content.str();
        }
        EXPECT_EQ(started, expected) << folder;
        EXPECT_TRUE(messages.empty()) << folder;
    }
}

}  // namespace
}  // namespace glyphery
