// The Character Details window: caption, the read-only text box, Esc to close, a size that fits
// the details text in the window's font.
#include "platform/qt/character_details_window.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/qt/app_icon.h"

namespace glyphery::qt {
namespace {

// Wide enough for the longest code page line ("  936 Chinese Simplified (GBK): -12064, A1 E8,
// best fit: ..."), tall enough for every line of a surrogate's details without scrolling.
constexpr int kColumns = 64;
constexpr int kLines = 30;

}  // namespace

CharacterDetailsWindow::CharacterDetailsWindow(QWidget* owner)
    : QWidget(owner,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmDetails"));
    setWindowTitle(tr("Character Details"));
    setWindowIcon(AppIcon());
    setAttribute(Qt::WA_DeleteOnClose, false);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("txtDetails"));
    text_->setAccessibleName(tr("Character details"));
    text_->setReadOnly(true);
    // A caret the arrow keys move, so the text reads line by line and selects by keyboard.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_->setTabChangesFocus(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(text_);

    const QFontMetrics metrics(text_->font());
    resize(metrics.averageCharWidth() * kColumns + 40, metrics.lineSpacing() * kLines + 24);
}

void CharacterDetailsWindow::ShowDetails(const QString& details) {
    const QString shown = details.isEmpty() ? tr("No character is selected.") : details;
    if (text_->toPlainText() == shown) return;  // keeps the reader's place and selection
    text_->setPlainText(shown);
}

QString CharacterDetailsWindow::DetailsText() const { return text_->toPlainText(); }

void CharacterDetailsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace glyphery::qt
