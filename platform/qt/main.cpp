// The glyphery executable: the Qt application, the system services, and the main window.
#include <QApplication>
#include <QIcon>

#include "core/app_identity.h"
#include "platform/active_code_page.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/qt_text.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(glyphery::qt::ToQString(glyphery::kAppTitle));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(glyphery::kVersionMajor)
                                            .arg(glyphery::kVersionMinor)
                                            .arg(glyphery::kVersionRevision));
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/glyphery/icon-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);

    glyphery::qt::Form1Window form1(glyphery::platform::ActiveCodePage(), {});
    form1.show();
    return QApplication::exec();
}
