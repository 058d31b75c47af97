// The glyphery executable: the Qt application, the system services, and the main window.
#include <QApplication>

#include "core/app_identity.h"
#include "platform/active_code_page.h"
#include "registry/in_memory_registry.h"
#include "platform/posix/system_info_registry.h"
#include "platform/qt/about_box.h"
#include "platform/qt/app_icon.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/qt_text.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(glyphery);  // the icon and the About picture live in a static library
    QApplication::setApplicationName(glyphery::qt::ToQString(glyphery::kAppTitle));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(glyphery::kVersionMajor)
                                            .arg(glyphery::kVersionMinor)
                                            .arg(glyphery::kVersionRevision));
    QApplication::setWindowIcon(glyphery::qt::AppIcon());

    const glyphery::CodePage& page = glyphery::platform::ActiveCodePage();

    // The registry the program sees: the System Information entry names an equivalent tool.
    glyphery::InMemoryRegistry registry;
    glyphery::FillSystemInfoEntries(registry, page, glyphery::FindExecutableOnPath);

    glyphery::qt::AboutBox about(page, registry);
    glyphery::qt::Form1Window form1(page, [&about](QWidget* owner) { about.open(owner); });
    form1.show();
    return QApplication::exec();
}
