// List1: a virtual list of the text's characters, copyable line by line, with its context menu;
// its rows' geometry is the uniform rows' view's, so a new text costs it nothing per row.
#pragma once

#include <utility>
#include <vector>

#include "main_window/list_menu.h"
#include "platform/qt/character_line_delegate.h"
#include "platform/qt/uniform_row_list_view.h"

namespace glyphery::qt {

// List1's rows in the uniform rows' view, with List1's context menu and its keys, the marks of
// the rows that are findings, and the current row told to assistive technology when the list
// takes the focus by keyboard.
class CharacterListView final : public UniformRowListView {
    Q_OBJECT

public:
    explicit CharacterListView(QWidget* parent);

    // The context menu's commands (main_window/list_menu.h), each also by its key; a command
    // whose rows are missing (no current row, no row at all) is not chosen.
    void Choose(ListCommand command, bool fromKeyboard);
    void CopyCurrentLine() { Choose(ListCommand::Copy, true); }
    void CopyAllLines() { Choose(ListCommand::CopyAll, true); }
    QAction* CommandAction(ListCommand command) const;
    // Where the rows' finding marks come from.
    void SetMarkSource(CharacterLineDelegate::MarkSource source);

signals:
    // A command chosen from the menu, by its key, by Enter or by a double-click on a row (Details);
    // `fromKeyboard`: the window it opens takes the focus.
    void CommandChosen(glyphery::ListCommand command, bool fromKeyboard);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool CanChoose(ListCommandNeeds needs) const;
    // The menu's entries enabled as the rows allow while it is shown, all enabled again after, so
    // that their keys always reach Choose.
    template <class Show>
    bool WithMenuStates(Show show);

    // Tells assistive technology that the current row has the focus, as arrow keys do.
    void AnnounceCurrentRow();

    std::vector<std::pair<ListCommand, QAction*>> commands_;
};

}  // namespace glyphery::qt
