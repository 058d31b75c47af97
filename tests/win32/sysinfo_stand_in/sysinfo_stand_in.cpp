// A stand-in for the System Information tool: when started, it writes its command line to a
// file named after itself plus ".ran" and ends, so a test can tell that, and how, it ran.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    wchar_t own[MAX_PATH * 4] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, own, MAX_PATH * 4);
    if (length == 0 || length >= MAX_PATH * 4) {
        return 2;
    }
    const std::wstring marker = std::wstring(own, length) + L".ran";
    HANDLE file = ::CreateFileW(marker.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 3;
    }
    // One line per start: the show command, then the command line, as UTF-16.
    const std::wstring line = std::to_wstring(showCommand) + L"|" + ::GetCommandLineW() + L"\n";
    DWORD written = 0;
    ::WriteFile(file, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, nullptr);
    ::CloseHandle(file);
    return 0;
}
