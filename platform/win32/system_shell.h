// The Windows shell services the System Information button uses: file test, launch, message box.
#pragma once

#include <windows.h>

#include "about/shell.h"

namespace glyphery::win32 {

class SystemShell final : public Shell {
public:
    // `owner` owns the message box: the About box while it is open.
    explicit SystemShell(HWND owner) : owner_(owner) {}

    // GetFileAttributesW, which expands no wildcard: an existing entry that is not a folder,
    // not hidden and not a system file.
    bool IsOrdinaryFile(const std::u16string& path) override;

    // CreateProcessW with the exact path as the application name, in a normal window, no
    // waiting; both handles are closed at once.
    bool StartProgram(const std::u16string& path) override;

    // MessageBoxW, OK only, no icon, owned by the owner window.
    void ShowMessage(std::u16string_view text, std::u16string_view caption) override;

private:
    HWND owner_;
};

}  // namespace glyphery::win32
