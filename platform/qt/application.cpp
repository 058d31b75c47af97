// Starts the program: identity and icon, the active code page, the registry with the System
// Information entry found on the PATH, the About box and Form1.
#include "platform/qt/application.h"

#include <QApplication>

#include "core/app_identity.h"
#include "platform/active_code_page.h"
#include "platform/posix/system_info_registry.h"
#include "platform/qt/about_box_opener.h"
#include "platform/qt/app_icon.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/qt_text.h"
#include "registry/in_memory_registry.h"

namespace glyphery::qt {

int RunGlyphery(const std::function<void(Form1Window&, AboutBoxOpener&)>& shown) {
    QApplication::setApplicationName(ToQString(kAppTitle));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision));
    QApplication::setWindowIcon(AppIcon());
    // The desktop entry names the program by its application id.
    QApplication::setDesktopFileName(QString::fromLatin1(kAppId));

    const CodePage& page = platform::ActiveCodePage();

    // The registry the program sees: the System Information entry names an equivalent tool,
    // its path in the registry's own UTF-8, not in the listing's code page.
    InMemoryRegistry registry;
    FillSystemInfoEntries(registry, FindExecutableOnPath);

    AboutBoxOpener about(SystemInfoRegistryCodePage(), registry);
    Form1Window form1(page, [&about](QWidget* owner) { about.Open(owner); });
    form1.show();
    if (shown) shown(form1, about);
    return QApplication::exec();
}

}  // namespace glyphery::qt
