// Runs glyphery-list.exe as a child process under Wine: every one of the 65,536 units, as
// UTF-16LE, through --json in each listed code page, its verdict and written bytes against the
// system's own WideCharToMultiByte with best fit allowed and without; and the bytes it writes to
// a file, its default code page and its exit statuses; mix-ups found and undone, and a pipe's
// lines answered as they arrive.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "listing/code_page_catalog.h"
#include "unicode/utf16.h"

namespace {

// Runs glyphery-list.exe, which must lie in the same folder as this test program, and checks its
// output, error text and exit status. Most tests go through RunList, which puts the input in a
// temporary file, waits for the program to end and reads back what it wrote. The tests about pipes
// start the program themselves, since they need a pipe without a reader or one that stays open.
// The code page test sets the program's JSON lines against the conversions that Write and
// RoundTrips ask of the system.
std::wstring Folder() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // Keeps the last separator, so a file name can be added directly. Without any separator, npos
    // + 1 wraps to 0 and the result is empty, which leaves a relative name.
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

std::wstring TempPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    // The process id keeps test programs running at the same time apart. Within one process the
    // same name gives the same path, so two RunList calls must not overlap.
    return std::wstring(folder) + L"glyphery-list-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           name;
}

void WriteFile(const std::wstring& path, const std::string& bytes) {
    // Binary mode stops the runtime from turning LF into CR LF, which would change the units under
    // test. The Win32 function of the same name is called with :: in front.
    std::ofstream out(path.c_str(), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    // A file that cannot be opened reads as an empty string, with no error of its own.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Closes a Win32 handle at the end of its scope. Copying is ruled out because two owners would
// close the same handle twice.
struct Handle {
    HANDLE value;
    explicit Handle(HANDLE h) : value(h) {}
    ~Handle() {
        // Both values mean there is no handle: CreateFileW fails with INVALID_HANDLE_VALUE, other
        // calls with null. Setting value to null therefore also tells the destructor that the
        // handle was closed earlier.
        if (value != INVALID_HANDLE_VALUE && value != nullptr) ::CloseHandle(value);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

struct ListRun {
    // Stays in place when the program cannot be started, so it is not taken for one of the exit
    // statuses 0, 1 or 2.
    DWORD exitCode = 0xFFFFFFFF;
    std::string out;
    std::string err;
};

// glyphery-list.exe with `arguments`, standard input from `input`, its output and errors kept.
ListRun RunList(const std::wstring& arguments, const std::string& input = {}) {
    const std::wstring inPath = TempPath(L"stdin"), outPath = TempPath(L"stdout"),
                       errPath = TempPath(L"stderr");
    WriteFile(inPath, input);
    // TRUE makes the handles inheritable. The child can use them as its standard streams only if
    // this and the inherit argument of CreateProcessW are both set.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    ListRun run;
    {
        // The handles live in a block of their own: the output files are opened without sharing,
        // so they must be closed before ReadFile can open them.
        Handle in(::CreateFileW(inPath.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0,
                                nullptr));
        Handle out(::CreateFileW(outPath.c_str(), GENERIC_WRITE, 0, &inherit, CREATE_ALWAYS, 0, nullptr));
        Handle err(::CreateFileW(errPath.c_str(), GENERIC_WRITE, 0, &inherit, CREATE_ALWAYS, 0, nullptr));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // Without this flag the three handles below are ignored.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in.value;
        startup.hStdOutput = out.value;
        startup.hStdError = err.value;
        const std::wstring program = Folder() + L"glyphery-list.exe";
        // The program's path is quoted because it may contain spaces, and it comes first because
        // the child takes the first word as its own name.
        std::wstring commandLine = L"\"" + program + L"\" " + arguments;
        PROCESS_INFORMATION process{};
        // CreateProcessW may write into the command line, so it gets the string's own buffer and
        // not a constant.
        if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                              nullptr, &startup, &process)) {
            ADD_FAILURE() << "cannot start glyphery-list.exe: error " << ::GetLastError();
            return run;
        }
        Handle processHandle(process.hProcess);
        Handle threadHandle(process.hThread);
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::GetExitCodeProcess(process.hProcess, &run.exitCode);
    }
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    ::DeleteFileW(inPath.c_str());
    ::DeleteFileW(outPath.c_str());
    ::DeleteFileW(errPath.c_str());
    return run;
}

// The value of "key":"..." in one JSON line (the values read here hold no escapes).
std::string Field(const std::string& line, const std::string& key) {
    const std::string marker = "\"" + key + "\":\"";
    const std::size_t start = line.find(marker);
    if (start == std::string::npos) return {};
    const std::size_t from = start + marker.size();
    // For the key unit and a line with "unit":"U+0041", the marker is 8 characters long and the
    // text up to the next quote is U+0041. A missing key gives an empty string.
    return line.substr(from, line.find('"', from) - from);
}

std::string Hex(const std::string& bytes) {
    std::string text;
    // Room for a space, two digits and the closing zero.
    char piece[4];
    for (const char byte : bytes) {
        // The first byte gets no space before it, so 81 and 40 become "81 40". The cast keeps a
        // byte above 7F from being widened as a negative number and printed with eight digits.
        std::snprintf(piece, sizeof piece, text.empty() ? "%02X" : " %02X", static_cast<unsigned char>(byte));
        text += piece;
    }
    return text;
}

struct SystemWrites {
    std::string bytes;
    // True when the system had to put its default character in place of the unit.
    bool usedDefault;
};

SystemWrites Write(UINT codePage, char16_t unit, DWORD flags) {
    const wchar_t wide = static_cast<wchar_t>(unit);
    char bytes[8] = {};
    BOOL usedDefault = FALSE;
    const bool utf8 = codePage == CP_UTF8;  // takes no default character
    // For UTF-8 the system refuses the best-fit flag and the default-character pointer, so both
    // are left out and the caller's two conversions come out the same. A failed call returns 0 and
    // gives no bytes.
    const int count = ::WideCharToMultiByte(codePage, utf8 ? 0 : flags, &wide, 1, bytes, sizeof bytes,
                                            nullptr, utf8 ? nullptr : &usedDefault);
    return {std::string(bytes, bytes + (count > 0 ? count : 0)), usedDefault != FALSE};
}

bool RoundTrips(UINT codePage, const std::string& bytes, char16_t unit) {
    wchar_t back[4] = {};
    const int count = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                            static_cast<int>(bytes.size()), back, 4);
    // The strict flag makes the call return 0 for bytes that are not valid, so those fail here, as
    // do bytes that read back as more than one unit.
    return count == 1 && back[0] == static_cast<wchar_t>(unit);
}

TEST(GlypheryListExe, JudgesEveryUnitOfEveryListedCodePageAsTheSystemConvertsIt) {
    std::string input = "\xFF\xFE";  // the byte order mark, not listed
    // The counter is wider than 16 bits on purpose: a char16_t would wrap from FFFF to 0 and the
    // loop would not end.
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        // Low byte first, as UTF-16LE has it: 20AC is stored as AC 20.
        input.push_back(static_cast<char>(unit & 0xFF));
        input.push_back(static_cast<char>(unit >> 8));
    }
    const std::wstring path = TempPath(L"all-units.txt");
    WriteFile(path, input);
    for (const glyphery::ListedCodePage& listed : glyphery::ListedCodePages()) {
        SCOPED_TRACE("code page " + std::to_string(listed.number));
        const auto page = static_cast<UINT>(listed.number);
        const ListRun run =
            RunList(L"--json --code-page " + std::to_wstring(listed.number) + L" \"" + path + L"\"");
        ASSERT_EQ(run.exitCode, 0u) << run.err;
        std::istringstream lines(run.out);
        std::string line;
        unsigned expected = 0;
        int differences = 0;
        int privateUseApart = 0;
        std::map<std::string, int> counts;
        while (std::getline(lines, line)) {
            const auto unit = static_cast<char16_t>(std::stoul(Field(line, "unit").substr(2), nullptr, 16));
            // The lines must come in unit order without a gap. The first one out of step ends the
            // test, since all the comparisons after it would be shifted.
            ASSERT_EQ(unit, expected) << line;
            ++expected;
            const std::string verdict = Field(line, "verdict");
            const std::string written = Field(line, "written");
            ++counts[verdict];
            const SystemWrites bestFit = Write(page, unit, 0);
            const SystemWrites strict = Write(page, unit, WC_NO_BEST_FIT_CHARS);
            // The written bytes must match the conversion with best fit allowed, whatever the
            // verdict; the branches below then test the verdict itself.
            bool agrees = Hex(bestFit.bytes) == written;
            if (page == CP_UTF8) {
                const bool surrogate = glyphery::unicode::IsSurrogate(unit);
                // UTF-8 can write every unit except half a surrogate pair, so "no mapping" must be
                // given for exactly those.
                agrees = agrees && (verdict == "no mapping") == surrogate;
            } else if (verdict == "exact") {
                // An exact unit needs no default character, gives the same bytes with and without
                // best fit, and comes back from them as itself.
                agrees = agrees && !strict.usedDefault && strict.bytes == bestFit.bytes &&
                         RoundTrips(page, strict.bytes, unit);
            } else if (verdict == "best fit") {
                // Best fit means that only the looser conversion finds a character: in code page
                // 932, U+00E9 is written as byte 65 hex, the letter e, and the strict one falls
                // back to the default.
                agrees = agrees && !bestFit.usedDefault && strict.usedDefault;
            } else {
                // Any other verdict has to be "no mapping", so "exact, too long for the code"
                // agrees only in the UTF-8 branch above.
                agrees = agrees && verdict == "no mapping" && bestFit.usedDefault;
            }
            if (agrees) continue;
            // As in the code page tests: Wine writes the bytes the mapping files give a few
            // private-use characters but refuses to read them back strictly.
            if (unit >= 0xE000 && unit <= 0xF8FF && verdict == "exact" && Hex(bestFit.bytes) == written &&
                !bestFit.usedDefault) {
                // Counted apart and limited to 10 below, so the exception cannot hide a larger
                // disagreement.
                ++privateUseApart;
                continue;
            }
            // Only the first 20 are printed, to keep the log readable when a whole code page is
            // wrong; the count still covers them all.
            if (++differences <= 20) {
                ADD_FAILURE() << line << "\n  system with best fit: " << Hex(bestFit.bytes)
                              << (bestFit.usedDefault ? " (default)" : "")
                              << ", without: " << Hex(strict.bytes)
                              << (strict.usedDefault ? " (default)" : "");
            }
        }
        // Catches output that stops early, which the check of each line cannot notice.
        EXPECT_EQ(expected, 0x10000u) << "units listed";
        EXPECT_EQ(differences, 0);
        EXPECT_LE(privateUseApart, 10);
        // Guards against a listing that calls nearly everything unmapped. A verdict that did not
        // occur is created in the map with a count of 0.
        EXPECT_GT(counts["exact"] + counts["exact, too long for the code"], 100);
        RecordProperty("code_page_" + std::to_string(listed.number) + "_best_fits", counts["best fit"]);
    }
    ::DeleteFileW(path.c_str());
}

// Written out by hand: UTF-8 bytes on a file, no CR added before LF.
TEST(GlypheryListExe, WritesUtf8LinesInTheActiveCodePage) {
    // With no arguments the input is taken as UTF-8 and the codes come from the active code page.
    // The nine bytes hold five characters: A, U+00E9, CR, LF and U+202E.
    const ListRun run = RunList(L"", "A\xC3\xA9\r\n\xE2\x80\xAE");
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    // The codes 233 and 63 expected below hold for code page 1252, so a different locale is
    // reported here under its own message.
    EXPECT_EQ(::GetACP(), 1252u) << "run through CTest, which sets LC_ALL=en_US.UTF-8";
    EXPECT_EQ(
        run.out,
        "A\t ASCII:[65]\n\xC3\xA9\t ASCII:[233]\n<CR>\t ASCII:[13]\n<LF>\t ASCII:[10]\n<RLO>\t ASCII:[63]\n");
    const ListRun raw = RunList(L"--raw --input-encoding utf-16le", std::string("\x3D\xD8", 2));
    // The input is D83D, half a surrogate pair. The program writes it as the three bytes ED A0 BD
    // and does not replace it, and its code is 63 because 1252 has no byte for it.
    EXPECT_EQ(raw.out, "\xED\xA0\xBD\t ASCII:[63]\n");
}

TEST(GlypheryListExe, ExitsOneOnFindingsAndTwoOnTrouble) {
    const ListRun clean = RunList(L"--check", "plain\r\n");
    EXPECT_EQ(clean.exitCode, 0u);
    EXPECT_EQ(clean.out, "");
    // One character can lead to several findings: U+202E is reported both as a bidi control and as
    // unmapped, at the same line and column. The lone hyphen stands for standard input.
    const ListRun found = RunList(L"--check --code-page 932", "x\r\n\xC3\xA9\xE2\x80\xAE");
    EXPECT_EQ(found.exitCode, 1u);
    EXPECT_EQ(
        found.out,
        "-:2:1: U+00E9 LATIN SMALL LETTER E WITH ACUTE: best fit in code page 932: written as 65, U+0065 e\n"
        "-:2:2: U+202E RIGHT-TO-LEFT OVERRIDE: bidi control\n"
        "-:2:2: U+202E RIGHT-TO-LEFT OVERRIDE: no mapping in code page 932\n");
    // There is a finding as well, which alone would give 1; the file that cannot be opened takes
    // precedence and makes it 2.
    const ListRun missing = RunList(L"--check no-such-file.txt -", "\xE2\x80\xAE");
    EXPECT_EQ(missing.exitCode, 2u);
    EXPECT_NE(missing.err.find("no-such-file.txt"), std::string::npos) << missing.err;
    EXPECT_NE(missing.out.find("-:1:1: U+202E"), std::string::npos) << "the other input is still checked";
    const ListRun bad = RunList(L"--code-page 437");
    EXPECT_EQ(bad.exitCode, 2u);
    EXPECT_NE(bad.err.find("unknown code page '437'"), std::string::npos) << bad.err;
}

// Windows has no SIGPIPE: a write into a pipe nobody reads fails, and that is an error.
TEST(GlypheryListExe, AWriteThatFailsEndsTheRunWithExitTwo) {
    const std::wstring inPath = TempPath(L"pipe-stdin"), errPath = TempPath(L"pipe-stderr");
    // 1,048,576 letters give far more output than a small buffer can hold back.
    WriteFile(inPath, std::string(1 << 20, 'a'));
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    // Both ends can be inherited, so the read end has to be closed before the program starts. A
    // copy in the child would count as a reader, and its writes would fill the pipe and wait
    // instead of failing.
    ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, &inherit, 0));
    ::CloseHandle(readEnd);  // the output has no reader
    DWORD exitCode = 0xFFFFFFFF;
    {
        Handle out(writeEnd);
        Handle in(::CreateFileW(inPath.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0,
                                nullptr));
        Handle err(::CreateFileW(errPath.c_str(), GENERIC_WRITE, 0, &inherit, CREATE_ALWAYS, 0, nullptr));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in.value;
        startup.hStdOutput = out.value;
        startup.hStdError = err.value;
        const std::wstring program = Folder() + L"glyphery-list.exe";
        std::wstring commandLine = L"\"" + program + L"\" --code-page 1252";
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                     nullptr, &startup, &process));
        Handle processHandle(process.hProcess);
        Handle threadHandle(process.hThread);
        // The wait is limited to 60 seconds, so a program that hangs on the broken pipe fails the
        // test and does not stop the whole run.
        ASSERT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
        ::GetExitCodeProcess(process.hProcess, &exitCode);
    }
    const std::string err = ReadFile(errPath);
    EXPECT_EQ(exitCode, 2u) << err;
    EXPECT_NE(err.find("glyphery-list: cannot write the output"), std::string::npos) << err;
    ::DeleteFileW(inPath.c_str());
    ::DeleteFileW(errPath.c_str());
}

// The categories the core adds, through the program: a control, a space, a line end, and a tag
// character above U+FFFF, each with its line and column.
TEST(GlypheryListExe, ChecksTheCategoriesOfTheCore) {
    const ListRun run = RunList(L"--check --code-page 1252", "a\x1B\xC2\xA0\r\nb\n\xF3\xA0\x80\x81");
    EXPECT_EQ(run.exitCode, 1u) << run.err;
    EXPECT_EQ(run.out,
              "-:1:2: U+001B ESCAPE: control character\n"
              "-:1:3: U+00A0 NO-BREAK SPACE: unusual space\n"
              "-:2:2: U+000A LINE FEED: unusual line end: LF among CR LF line ends\n"
              "-:3:1: U+E0001 LANGUAGE TAG: invisible character\n"
              "-:3:1: U+E0001 LANGUAGE TAG: no mapping in code page 1252\n");
    // The five names cover the five findings above, so the same input now counts as free of them
    // and the status drops to 0.
    const ListRun allowed =
        RunList(L"--check --code-page 1252 --allow control,space,line-end,invisible,no-mapping",
                "a\x1B\xC2\xA0\r\nb\n\xF3\xA0\x80\x81");
    EXPECT_EQ(allowed.exitCode, 0u) << allowed.out;
    EXPECT_EQ(RunList(L"--allow bidi").exitCode, 2u) << "--allow without --check";
}

// The mix-up of "Nicolás", and an invalid byte that --unmix keeps as it came.
TEST(GlypheryListExe, FindsAndUndoesMixUps) {
    // U+00E1 is C3 A1 in UTF-8. Read as 1252, those two bytes become two characters, and these
    // written as UTF-8 again make the four bytes here.
    const std::string input = "Nicol\xC3\x83\xC2\xA1s \xFF\r\n";
    const ListRun check = RunList(L"--check --code-page 1252", input);
    EXPECT_EQ(check.exitCode, 1u) << check.err;
    // Five letters come before the mix-up, hence column 6. The byte FF follows nine characters
    // that take 11 bytes, hence column 10 but offset 11.
    EXPECT_EQ(check.out,
              "-:1:6: mix-up: UTF-8 read as 1252: \"Nicol\xC3\x83\xC2\xA1s\" was \"Nicol\xC3\xA1s\"\n"
              "-:1:10: invalid UTF-8 (FF) at byte offset 11\n");
    const ListRun unmix = RunList(L"--unmix", input);
    EXPECT_EQ(unmix.exitCode, 0u) << unmix.err;
    // The four bytes shrink to the two of U+00E1. FF and the line end pass through, and the
    // invalid byte does not change the exit status.
    EXPECT_EQ(unmix.out, "Nicol\xC3\xA1s \xFF\r\n");
}

// A pipe that stays open: the first line's finding must come out before the second is written.
TEST(GlypheryListExe, AnswersEachLineOfAPipeAsItArrives) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE childIn = nullptr, toChild = nullptr, fromChild = nullptr, childOut = nullptr;
    ASSERT_TRUE(::CreatePipe(&childIn, &toChild, &inherit, 0));
    ASSERT_TRUE(::CreatePipe(&fromChild, &childOut, &inherit, 0));
    // The test keeps these two ends, and they are then made not inheritable. If the child held its
    // own copy of the end that feeds it, it would not see the end of its input when the test
    // closes this one.
    Handle writer(toChild), reader(fromChild);
    ::SetHandleInformation(toChild, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(fromChild, HANDLE_FLAG_INHERIT, 0);
    PROCESS_INFORMATION process{};
    {
        // The child's ends are closed here once it has started. Otherwise the test would keep the
        // output pipe open itself, and PeekNamedPipe would not fail when the program ends.
        Handle in(childIn), out(childOut);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in.value;
        startup.hStdOutput = out.value;
        // Errors go into the same pipe, so they appear in the text printed when a check fails.
        startup.hStdError = out.value;
        const std::wstring program = Folder() + L"glyphery-list.exe";
        std::wstring commandLine = L"\"" + program + L"\" --check --code-page 1252";
        ASSERT_TRUE(::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                     nullptr, &startup, &process));
    }
    Handle processHandle(process.hProcess);
    Handle threadHandle(process.hThread);
    const auto send = [&](const std::string& line) {
        DWORD written = 0;
        return ::WriteFile(writer.value, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) !=
               FALSE;
    };
    // Collects everything read so far, across both calls of awaitAnswer, so output that comes
    // early is not lost.
    std::string got;
    // Reads until `answer` is there; PeekNamedPipe keeps a program that waits from hanging the test.
    const auto awaitAnswer = [&](const std::string& answer) {
        // At most 6000 rounds with a sleep of 10 ms each, so about a minute of waiting.
        for (int round = 0; round < 6000 && got.find(answer) == std::string::npos; ++round) {
            DWORD available = 0;
            if (!::PeekNamedPipe(reader.value, nullptr, 0, nullptr, &available, nullptr)) break;
            if (available == 0) {
                ::Sleep(10);
                continue;
            }
            char block[4096];
            DWORD read = 0;
            // Bytes are known to be waiting, so this read returns at once with what is there, up
            // to the size of the block.
            if (!::ReadFile(reader.value, block, sizeof block, &read, nullptr)) break;
            got.append(block, read);
        }
        // Searches again, because the loop also ends when the pipe breaks or the rounds run out,
        // and the last block may have brought the answer.
        return got.find(answer) != std::string::npos;
    };
    ASSERT_TRUE(send("a\xE2\x80\xAE\n"));
    EXPECT_TRUE(awaitAnswer("-:1:2: U+202E RIGHT-TO-LEFT OVERRIDE: bidi control\n")) << got;
    ASSERT_TRUE(send("Nicol\xC3\x83\xC2\xA1s\n"));
    EXPECT_TRUE(awaitAnswer("-:2:6: mix-up: UTF-8 read as 1252: ")) << got;
    ::CloseHandle(writer.value);
    // The handle was closed just above, to tell the program that its input has ended. Null keeps
    // the destructor of writer from closing it again.
    writer.value = nullptr;
    ASSERT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    // The findings were already printed while the pipe was open, and they still decide the exit
    // status at the end.
    EXPECT_EQ(exitCode, 1u) << got;
}

}  // namespace
