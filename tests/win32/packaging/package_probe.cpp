// The installer test's eyes inside Wine: where the system's folders are, an executable's
// version information and icon, and a Start menu shortcut followed to the program it starts,
// whose Form1 must appear and close again.
//   package_probe folders
//   package_probe version <file.exe>
//   package_probe icon <file.exe> <file.ico>
//   package_probe start-shortcut <shortcut.lnk> <expected target path> [<command line>]
// The command line, when given, is run exactly as written while Form1 is open (the uninstaller
// as Add/Remove Programs runs it) and its exit code printed.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs one check chosen by the first argument and reports it as UTF-8 lines on stdout and as an
// exit code: 0 when the check holds, 1 through Fail, 2 for wrong usage. The version and icon
// checks only read files, while the shortcut check reads the link through COM, starts its target,
// polls for that process's window, may run a second command meanwhile, and then closes the window
// and judges how the program ended. Details are printed as they are found, so a failing run still
// shows what came before the error.
void Print(const std::wstring& text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    // The first call only measured the UTF-8 length. Empty text gives 0, so just the line feed is
    // written.
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                          nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe is buffered, so without the flush lines could arrive late, or not at all if
    // the probe were killed.
    std::fflush(stdout);
}

// Returns 1 so that a caller can print the reason and end with the exit code in one statement.
int Fail(const std::wstring& message) {
    Print(L"error: " + message);
    return 1;
}

// Compares the full paths as text, ignoring case, and opens neither file: C:\a\..\b.exe equals
// c:\B.EXE, but a short 8.3 name differs from its long form.
bool SameFile(const std::wstring& a, const std::wstring& b) {
    wchar_t fullA[MAX_PATH * 4] = {}, fullB[MAX_PATH * 4] = {};
    if (!::GetFullPathNameW(a.c_str(), MAX_PATH * 4, fullA, nullptr) ||
        !::GetFullPathNameW(b.c_str(), MAX_PATH * 4, fullB, nullptr)) {
        return false;
    }
    return ::CompareStringOrdinal(fullA, -1, fullB, -1, TRUE) == CSTR_EQUAL;
}

int Folders() {
    const struct {
        const wchar_t* name;
        int id;
    } folders[] = {{L"ProgramFiles", CSIDL_PROGRAM_FILES},
                   {L"CommonPrograms", CSIDL_COMMON_PROGRAMS},
                   {L"Programs", CSIDL_PROGRAMS}};
    // Stops at the first folder that cannot be found, after printing those before it.
    for (const auto& folder : folders) {
        wchar_t path[MAX_PATH] = {};
        if (FAILED(::SHGetFolderPathW(nullptr, folder.id, nullptr, SHGFP_TYPE_CURRENT, path))) {
            return Fail(std::wstring(L"the system does not know the folder ") + folder.name);
        }
        Print(std::wstring(folder.name) + L"=" + path);
    }
    return 0;
}

// The fixed versions and the strings of the first translation, one "Name=value" a line.
int Version(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) {
        return Fail(L"no version information in " + path);
    }
    // The pointers VerQueryValueW hands out below point into this block, so it must outlive them
    // and they are not freed.
    std::vector<unsigned char> block(size);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
        return Fail(L"cannot read the version information of " + path);
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
        length < sizeof(VS_FIXEDFILEINFO)) {
        return Fail(L"no fixed version in " + path);
    }
    // Each DWORD packs two parts, the higher in its upper half: 0x00010002 and 0x00030004 give
    // 1.2.3.4.
    auto quad = [](DWORD high, DWORD low) {
        return std::to_wstring(HIWORD(high)) + L"." + std::to_wstring(LOWORD(high)) + L"." +
               std::to_wstring(HIWORD(low)) + L"." + std::to_wstring(LOWORD(low));
    };
    Print(L"FixedFileVersion=" + quad(fixed->dwFileVersionMS, fixed->dwFileVersionLS));
    Print(L"FixedProductVersion=" + quad(fixed->dwProductVersionMS, fixed->dwProductVersionLS));

    // The value is a list of language and code page pairs, two WORDs each, so 4 bytes is the least
    // that holds one.
    WORD* translation = nullptr;
    if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                          &length) ||
        length < 4) {
        return Fail(L"no translation in the version information of " + path);
    }
    wchar_t prefix[64] = {};
    // The string table is named by the pair in hexadecimal: 0x0409 and 0x04B0 give
    // \StringFileInfo\040904b0\.
    std::swprintf(prefix, 64, L"\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
    for (const wchar_t* name : {L"ProductName", L"ProductVersion", L"FileVersion", L"FileDescription",
                                L"CompanyName", L"LegalCopyright"}) {
        // A missing string is no failure: its line is printed with nothing after the equals sign.
        void* value = nullptr;
        std::wstring text;
        if (::VerQueryValueW(block.data(), (prefix + std::wstring(name)).c_str(), &value, &length) && value) {
            // The length reported for a string can count its terminating NUL, which is trimmed
            // next.
            text.assign(static_cast<const wchar_t*>(value), length);
            while (!text.empty() && text.back() == L'\0') text.pop_back();
        }
        Print(std::wstring(name) + L"=" + text);
    }
    return 0;
}

// A resource is named by a string or by a small number stored in the pointer itself. A number is
// kept as text, 101 as "#101", which Icon turns back into a number.
BOOL CALLBACK TakeFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    auto* first = reinterpret_cast<std::wstring*>(found);
    *first = IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : name;
    // FALSE ends the enumeration, so only the first name is kept.
    return FALSE;
}

// The executable's first icon group (the one the shell shows) must hold exactly the images of
// the .ico file, byte for byte.
int Icon(const std::wstring& exe, const std::wstring& ico) {
    // Stays empty if the file cannot be opened, which the header check below then reports.
    std::vector<unsigned char> icoBytes;
    if (FILE* in = ::_wfopen(ico.c_str(), L"rb")) {
        unsigned char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) {
            icoBytes.insert(icoBytes.end(), chunk, chunk + got);
        }
        std::fclose(in);
    }
    // Values are put together byte by byte, low byte first, so they need no alignment: 0x20 0x01
    // gives 288.
    auto word = [](const unsigned char* at) { return static_cast<unsigned>(at[0] | (at[1] << 8)); };
    auto dword = [](const unsigned char* at) {
        return static_cast<unsigned>(at[0] | (at[1] << 8) | (at[2] << 16)) |
               (static_cast<unsigned>(at[3]) << 24);
    };
    // The header is three words: a reserved one, the type, where 1 means icon, and the image
    // count.
    if (icoBytes.size() < 6 || word(&icoBytes[2]) != 1) {
        return Fail(L"not an icon file: " + ico);
    }
    const unsigned icoCount = word(&icoBytes[4]);
    // Each directory entry takes 16 bytes, so three images need at least 6 + 48 = 54.
    if (icoBytes.size() < 6 + 16u * icoCount) {
        return Fail(L"the icon file is cut short: " + ico);
    }

    // Loaded as data, the executable runs none of its code. It must stay loaded until the
    // comparisons are done, since the resource pointers lead into it.
    HMODULE module =
        ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        return Fail(L"cannot open " + exe + L" for its resources");
    }
    std::wstring first;
    ::EnumResourceNamesW(module, RT_GROUP_ICON, TakeFirstName, reinterpret_cast<LONG_PTR>(&first));
    // Gives null and size 0 for a resource that is not found.
    auto resource = [module](LPCWSTR name, LPCWSTR type, DWORD* size) -> const unsigned char* {
        HRSRC found = ::FindResourceW(module, name, type);
        HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
        *size = found ? ::SizeofResource(module, found) : 0;
        return loaded ? static_cast<const unsigned char*>(::LockResource(loaded)) : nullptr;
    };
    DWORD groupSize = 0;
    const unsigned char* group =
        first.empty()
            ? nullptr
            : resource(first[0] == L'#' ? MAKEINTRESOURCEW(std::stoi(first.substr(1))) : first.c_str(),
                       RT_GROUP_ICON, &groupSize);
    int failures = 0;
    // The size is tested before the count is read. A group entry has 14 bytes rather than 16,
    // because it ends in a two-byte resource id where the icon file has a four-byte offset.
    if (!group || groupSize < 6 || groupSize < 6 + 14u * word(group + 4)) {
        ::FreeLibrary(module);
        return Fail(L"no icon group in " + exe);
    }
    const unsigned groupCount = word(group + 4);
    Print(L"icon images: " + std::to_wstring(groupCount) + L" in the executable, " +
          std::to_wstring(icoCount) + L" in the icon file");
    // The loop below walks only the icon file's images, so extra ones in the executable are caught
    // here.
    if (groupCount != icoCount) {
        ++failures;
    }
    for (unsigned i = 0; i < icoCount; ++i) {
        const unsigned char* entry = &icoBytes[6 + 16 * i];
        // The width is a single byte, in which 0 stands for 256.
        const unsigned width = entry[0] ? entry[0] : 256, bits = word(entry + 6);
        const unsigned size = dword(entry + 8), offset = dword(entry + 12);
        bool matched = false;
        // Goes on after a member of the same dimensions and depth whose bytes differ, as another
        // one may still match.
        for (unsigned j = 0; j < groupCount && !matched && offset + size <= icoBytes.size(); ++j) {
            const unsigned char* member = group + 6 + 14 * j;
            if (member[0] != entry[0] || member[1] != entry[1] || word(member + 6) != bits) {
                continue;
            }
            DWORD imageSize = 0;
            const unsigned char* image = resource(MAKEINTRESOURCEW(word(member + 12)), RT_ICON, &imageSize);
            matched = image && imageSize == size && std::memcmp(image, &icoBytes[offset], size) == 0;
        }
        Print(std::to_wstring(width) + L"x" + std::to_wstring(width) + L" " + std::to_wstring(bits) +
              L"-bit: " + (matched ? L"same" : L"missing or different"));
        // Counted rather than returned at once, so that each image gets its line.
        failures += matched ? 0 : 1;
    }
    ::FreeLibrary(module);
    return failures == 0 ? 0 : Fail(L"the executable's icon is not the icon file's");
}

// Carries the search through EnumWindows: the caller sets processId, and FindForm1 fills in
// window, which stays null until there is a match.
struct FoundWindow {
    DWORD processId;
    HWND window;
};

BOOL CALLBACK FindForm1(HWND window, LPARAM found) {
    auto* search = reinterpret_cast<FoundWindow*>(found);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    wchar_t className[64] = {};
    ::GetClassNameW(window, className, 64);
    // The process is checked as well as the class, so another running copy is not taken for this
    // one, and a window not yet shown is left for a later poll.
    if (owner == search->processId && ::IsWindowVisible(window) &&
        std::wstring(className) == L"GlypheryForm1") {
        search->window = window;
        return FALSE;
    }
    return TRUE;
}

// Follows the shortcut as the shell does: its target, started in its working folder.
// Runs a command line as written and waits for it: its exit code, or -1 if it could not run.
long long RunCommandLine(std::wstring commandLine, DWORD timeoutMs) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the function's own copy of the
    // string.
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process)) {
        return -1;
    }
    ::CloseHandle(process.hThread);
    DWORD exitCode = STILL_ACTIVE;
    // Covers only the process started here, not those it starts in turn. After a timeout it is
    // ended, and the result is -1 as if it had not run.
    if (::WaitForSingleObject(process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.hProcess, 1);
        ::CloseHandle(process.hProcess);
        return -1;
    }
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hProcess);
    // The wider return type keeps exit code 0xFFFFFFFF, which becomes 4294967295, apart from -1.
    return exitCode;
}

int StartShortcut(const std::wstring& shortcut, const std::wstring& expectedTarget,
                  const wchar_t* whileOpen) {
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return Fail(L"COM did not start");
    }
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    wchar_t target[MAX_PATH] = {}, folder[MAX_PATH] = {};
    // Each step runs only if the one before succeeded, so a single cleanup serves every outcome.
    HRESULT result = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                        reinterpret_cast<void**>(&link));
    if (SUCCEEDED(result)) {
        // The same link object seen through its file interface: Load fills it, and link then reads
        // out the values.
        result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    }
    if (SUCCEEDED(result)) {
        result = file->Load(shortcut.c_str(), STGM_READ);
    }
    if (SUCCEEDED(result)) {
        // Raw means as stored in the link, with environment variables left unexpanded.
        result = link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
    }
    if (SUCCEEDED(result)) {
        result = link->GetWorkingDirectory(folder, MAX_PATH);
    }
    // Both interfaces are released before COM is shut down. The paths are already copied into
    // local arrays.
    if (file) {
        file->Release();
    }
    if (link) {
        link->Release();
    }
    ::CoUninitialize();
    if (FAILED(result)) {
        return Fail(L"cannot read the shortcut " + shortcut);
    }
    Print(L"shortcut target=" + std::wstring(target));
    Print(L"shortcut folder=" + std::wstring(folder));
    if (!SameFile(target, expectedTarget)) {
        return Fail(L"the shortcut starts " + std::wstring(target) + L", not " + expectedTarget);
    }

    // Quoted so that a path with spaces, as under Program Files, reaches the program as one
    // argument.
    std::wstring commandLine = L"\"" + std::wstring(target) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // With no folder in the shortcut, null lets the program inherit the probe's current directory.
    if (!::CreateProcessW(target, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder[0] ? folder : nullptr, &startup, &process)) {
        return Fail(L"cannot start " + std::wstring(target) + L" (error " +
                    std::to_wstring(::GetLastError()) + L")");
    }
    ::CloseHandle(process.hThread);

    FoundWindow search{process.dwProcessId, nullptr};
    const DWORD deadline = ::GetTickCount() + 30000;
    // The signed difference survives the tick count's wrap to zero: at 0xFFFFFFF0 with a deadline
    // of 0x10 it is -32, still before the deadline.
    while (!search.window && static_cast<LONG>(::GetTickCount() - deadline) < 0) {
        ::EnumWindows(FindForm1, reinterpret_cast<LPARAM>(&search));
        // The wait doubles as the 100 ms pause between polls.
        if (!search.window && ::WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) {
            break;  // ended before showing a window
        }
    }
    if (!search.window) {
        ::TerminateProcess(process.hProcess, 1);
        ::CloseHandle(process.hProcess);
        return Fail(L"no visible Form1 window of the started program appeared within 30 seconds");
    }
    wchar_t caption[256] = {};
    ::GetWindowTextW(search.window, caption, 256);
    Print(L"window class=GlypheryForm1 caption=" + std::wstring(caption));
    // The exit code is only printed, so a failing command does not by itself fail the probe.
    if (whileOpen) {
        Print(L"while open: " + std::wstring(whileOpen));
        Print(L"while open: exit code=" + std::to_wstring(RunCommandLine(whileOpen, 60000)));
    }

    ::PostMessageW(search.window, WM_CLOSE, 0, 0);
    DWORD exitCode = STILL_ACTIVE;
    // The program gets 15 seconds to end by itself. After that it is killed, so no run leaves it
    // behind, and the check fails whatever exit code is read.
    const bool ended = ::WaitForSingleObject(process.hProcess, 15000) == WAIT_OBJECT_0;
    if (!ended) {
        ::TerminateProcess(process.hProcess, 1);
    }
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hProcess);
    if (!ended) {
        return Fail(L"the program did not end within 15 seconds of closing its window");
    }
    Print(L"exit code=" + std::to_wstring(exitCode));
    // Judged only now, so that a wrong caption does not leave the program running.
    if (std::wstring(caption) != L"Glyphery") {
        return Fail(L"the window's caption is not \"Glyphery\"");
    }
    return exitCode == 0 ? 0 : Fail(L"the program ended with a non-zero exit code");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Each mode needs its exact number of arguments. Anything else falls through to the usage text
    // and exit code 2.
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"folders" && argc == 2) {
        return Folders();
    }
    if (mode == L"version" && argc == 3) {
        return Version(argv[2]);
    }
    if (mode == L"icon" && argc == 4) {
        return Icon(argv[2], argv[3]);
    }
    if (mode == L"start-shortcut" && (argc == 4 || argc == 5)) {
        return StartShortcut(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    }
    Print(
        L"usage: package_probe folders | version <file.exe> | icon <file.exe> <file.ico> |"
        L" start-shortcut <shortcut.lnk> <expected target> [<command line>]");
    return 2;
}
