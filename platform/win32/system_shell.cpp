// File test, launch and message box on Windows, each a single system call with fixed settings.
#include "platform/win32/system_shell.h"

#include <string>

#include "platform/win32/unique_handles.h"
#include "platform/win32/wide_text.h"

namespace glyphery::win32 {
namespace {

bool HasZero(const std::u16string& text) { return text.find(u'\0') != std::u16string::npos; }

}  // namespace

bool SystemShell::IsOrdinaryFile(const std::u16string& path) {
    if (path.empty() || HasZero(path)) {
        return false;  // a zero inside would shorten the name the system sees
    }
    const std::wstring wide = ToWide(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return (attributes & kNotOrdinary) == 0;
}

bool SystemShell::StartProgram(const std::u16string& path) {
    if (path.empty() || HasZero(path) || path.find(u'"') != std::u16string::npos) {
        return false;  // no file has such a name; nothing is started
    }
    const std::wstring application = ToWide(path);
    // The program is named by lpApplicationName alone, so nothing in the path is parsed; the
    // command line only repeats the quoted path, which the started program sees as its name.
    std::wstring commandLine = L"\"" + application + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process)) {
        return false;
    }
    const UniqueKernelHandle processHandle(process.hProcess);
    const UniqueKernelHandle threadHandle(process.hThread);
    return true;
}

void SystemShell::ShowMessage(std::u16string_view text, std::u16string_view caption) {
    const std::wstring wideText = ToWide(text);
    const std::wstring wideCaption = ToWide(caption);
    ::MessageBoxW(owner_, wideText.c_str(), wideCaption.c_str(), MB_OK);
}

}  // namespace glyphery::win32
