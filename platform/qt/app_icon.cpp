// Loads the icon sizes the artwork script draws from the program's resources.
#include "platform/qt/app_icon.h"

namespace glyphery::qt {

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/glyphery/icon-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace glyphery::qt
