// List1: a virtual list of the text's characters, copyable line by line.
#pragma once

#include <QListView>

namespace glyphery::qt {

class CharacterListView final : public QListView {
    Q_OBJECT

public:
    explicit CharacterListView(QWidget* parent);

    // Puts the current row's exact line on the clipboard; nothing when no row is current.
    void copyCurrentLine();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Tells assistive technology that the current row has the focus, as arrow keys do.
    void announceCurrentRow();
};

}  // namespace glyphery::qt
