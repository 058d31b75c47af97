// A plain message box: the text, a caption and an OK button, no icon, modal over its owner.
#pragma once

#include <QString>

class QWidget;

namespace glyphery::qt {

// Returns when the user dismisses the box. The box's object name is "msgSysInfo".
void ShowPlainMessage(QWidget* owner, const QString& text, const QString& caption);

}  // namespace glyphery::qt
