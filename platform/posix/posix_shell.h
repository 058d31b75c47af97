// The Linux side of the System Info launcher: file test and detached launch; messages go to
// whatever the front-end gives the shell to show them with.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "about/shell.h"

namespace glyphery {

class PosixShell final : public Shell {
public:
    using MessageSink = std::function<void(std::u16string_view text, std::u16string_view caption)>;

    // `showMessage` shows a message box and returns when it is dismissed; without one,
    // messages go to standard error.
    explicit PosixShell(MessageSink showMessage);

    // An existing regular file (a symbolic link is followed), whose name does not start with
    // '.'. The path is taken literally: a backslash is an ordinary character, nothing expands.
    bool IsOrdinaryFile(const std::u16string& path) override;

    // Runs exactly that file with no arguments, in its own session, stdin from /dev/null and
    // no open descriptors beyond 0-2; returns at once, leaving no child to reap. False when the
    // path is empty or not valid text, or the file cannot be executed.
    bool StartProgram(const std::u16string& path) override;

    void ShowMessage(std::u16string_view text, std::u16string_view caption) override;

private:
    MessageSink showMessage_;
};

}  // namespace glyphery
