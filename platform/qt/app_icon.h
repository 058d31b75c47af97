// The application's icon, every drawn size, for the windows and the desktop.
#pragma once

#include <QIcon>

namespace glyphery::qt {

QIcon AppIcon();

}  // namespace glyphery::qt
