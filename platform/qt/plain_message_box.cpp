// Shows the plain OK-only message box used when System Information cannot be started.
#include "platform/qt/plain_message_box.h"

#include <QMessageBox>
#include <QPointer>

namespace glyphery::qt {

void ShowPlainMessage(QWidget* owner, const QString& text, const QString& caption) {
    // Owned by `owner` while open and deleted as it closes.
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
    box->setObjectName(QStringLiteral("msgSysInfo"));
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->exec();
}

}  // namespace glyphery::qt
