// Opens the one About box instance, created at its first opening, and runs its System Info button.
#pragma once

#include <QPointer>

#include "listing/code_page.h"
#include "platform/posix/posix_shell.h"
#include "platform/qt/about_dialog.h"
#include "registry/registry_api.h"

class QWidget;

namespace glyphery::qt {

// What opens frmAbout on Linux: it keeps the one dialog instance (an AboutDialog, made at the
// first opening) and the shell its System Info button starts the tool with.
class AboutBoxOpener {
public:
    // `page`: the code page `registry` holds its names and strings in.
    AboutBoxOpener(const CodePage& page, RegistryApi& registry);

    // Loads the box and shows it modally over `owner`; returns when it has closed.
    void Open(QWidget* owner);

    AboutDialog* Dialog() const { return dialog_; }

private:
    const CodePage& page_;
    RegistryApi& registry_;
    PosixShell shell_;
    QPointer<AboutDialog> dialog_;  // owned by the window it was first opened over
};

}  // namespace glyphery::qt
