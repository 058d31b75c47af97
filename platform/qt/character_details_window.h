// The Character Details window: a small window beside Form1 that shows, as selectable
// read-only text, everything the program can tell of the list's current row.
#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace glyphery::qt {

// Not modal; Form1 owns one, which Esc or the close button hides. The text is a read-only
// plain text box, so it can be selected, copied and read line by line by a screen reader.
class CharacterDetailsWindow final : public QWidget {
    Q_OBJECT

public:
    explicit CharacterDetailsWindow(QWidget* owner);

    // Shows `details` (lines ended by '\n'); an empty text says that no row is current.
    void ShowDetails(const QString& details);
    QString DetailsText() const;
    QPlainTextEdit* TextBox() const { return text_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace glyphery::qt
