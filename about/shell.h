// What the System Information launcher needs of the system: a file test, a launch, a message box.
#pragma once

#include <string>
#include <string_view>

namespace glyphery {

class Shell {
public:
    virtual ~Shell() = default;

    // True when `path` names an existing ordinary file: not a folder, not hidden, not a
    // system file. No wildcard in `path` is ever expanded.
    virtual bool IsOrdinaryFile(const std::u16string& path) = 0;

    // Starts the executable `path` exactly (no shell, no argument parsing, no arguments) in a
    // normal window that takes the focus, without waiting for it. False when it cannot start.
    virtual bool StartProgram(const std::u16string& path) = 0;

    // A message box with an OK button only and no icon; returns when the user dismisses it.
    virtual void ShowMessage(std::u16string_view text, std::u16string_view caption) = 0;
};

}  // namespace glyphery
