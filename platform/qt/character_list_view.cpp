// List1's own part of its view: the context menu's commands and their keys, Enter and a
// double-click for Details, the rows' finding marks and the current row told on entering by keyboard.
#include "platform/qt/character_list_view.h"

#include <QAccessible>
#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

#include "platform/qt/qt_text.h"

namespace glyphery::qt {

// Makes an action for each entry of ListMenu and leads the menu, its keys, Enter and double-clicks
// to Choose, which drops a command whose rows are missing and emits CommandChosen for the others.
// The actions take their enabled state from CanChoose just while a context menu event is handled,
// and are enabled again afterwards. The constructor installs the delegate that SetMarkSource later
// looks up to hand it the marks. Focus gained other than by mouse queues an announcement of the
// current row, provided accessibility is active.
CharacterListView::CharacterListView(QWidget* parent) : UniformRowListView(parent) {
    setItemDelegate(new CharacterLineDelegate(this));

    for (const ListMenuItem& item : ListMenu()) {
        if (item.separatorBefore) {
            auto* separator = new QAction(this);
            separator->setSeparator(true);
            addAction(separator);
        }
        auto* action = new QAction(ToQString(item.caption), this);
        action->setObjectName(
            QString::fromLatin1(item.name.data(), static_cast<qsizetype>(item.name.size())));
        action->setShortcut(QKeySequence(ToQString(item.keys), QKeySequence::PortableText));
        // The key works only while the list itself has the focus; Form1Window gives Text1 actions
        // with some of the same keys, and a wider context would make those ambiguous.
        action->setShortcutContext(Qt::WidgetShortcut);
        const ListCommand command = item.command;
        connect(action, &QAction::triggered, this, [this, command] { Choose(command, true); });
        addAction(action);
        commands_.emplace_back(command, action);
    }
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setAccessibleDescription(
        tr("One row per UTF-16 code unit of the text: the unit, a tab, then "
           "its code in the active code page."));
}

QAction* CharacterListView::CommandAction(ListCommand command) const {
    for (const auto& [each, action] : commands_) {
        if (each == command) return action;
    }
    return nullptr;
}

void CharacterListView::SetMarkSource(CharacterLineDelegate::MarkSource source) {
    if (auto* delegate = qobject_cast<CharacterLineDelegate*>(itemDelegate()))
        delegate->SetMarkSource(std::move(source));
    // The rows are painted on the viewport, so that is what must be repainted, not the view around
    // it.
    viewport()->update();
}

bool CharacterListView::CanChoose(ListCommandNeeds needs) const {
    switch (needs) {
        case ListCommandNeeds::CurrentRow:
            return currentIndex().isValid();
        case ListCommandNeeds::Rows:
            return Rows() > 0;
        case ListCommandNeeds::Nothing:
            break;
    }
    return true;
}

void CharacterListView::Choose(ListCommand command, bool fromKeyboard) {
    for (const ListMenuItem& item : ListMenu()) {
        // Checked here because the actions stay enabled outside the menu: a key can ask for a
        // row's command while no row is current.
        if (item.command == command && !CanChoose(item.needs)) return;
    }
    emit CommandChosen(command, fromKeyboard);
}

template <class Show>
bool CharacterListView::WithMenuStates(Show show) {
    for (const ListMenuItem& item : ListMenu()) {
        if (QAction* action = CommandAction(item.command)) action->setEnabled(CanChoose(item.needs));
    }
    // The base class runs the menu inside this call and returns when it is closed, so the states
    // set above hold for as long as it is shown.
    const bool handled = show();
    for (const auto& [command, action] : commands_) action->setEnabled(true);
    return handled;
}

bool CharacterListView::event(QEvent* event) {
    if (event->type() == QEvent::ContextMenu)
        return WithMenuStates([&] { return UniformRowListView::event(event); });
    return UniformRowListView::event(event);
}

bool CharacterListView::viewportEvent(QEvent* event) {
    // A menu asked for with the mouse arrives at the viewport, one asked for by key at the view,
    // so both handlers need the wrapping.
    if (event->type() == QEvent::ContextMenu)
        return WithMenuStates([&] { return UniformRowListView::viewportEvent(event); });
    return UniformRowListView::viewportEvent(event);
}

void CharacterListView::keyPressEvent(QKeyEvent* event) {
    // The menu's keys reach their actions first; these are for a key that comes past them.
    const QKeyCombination key = event->keyCombination();
    // Enter on the numeric keypad carries KeypadModifier, which is masked out here; Shift+Enter
    // still does not count.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    for (const auto& [command, action] : commands_) {
        if (enter ? command == ListCommand::Details : action->shortcut() == QKeySequence(key)) {
            Choose(command, true);
            event->accept();
            return;
        }
    }
    UniformRowListView::keyPressEvent(event);
}

void CharacterListView::mouseDoubleClickEvent(QMouseEvent* event) {
    UniformRowListView::mouseDoubleClickEvent(event);
    // The space below the last row has no valid index, so a double-click there chooses nothing.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        Choose(ListCommand::Details, false);
}

void CharacterListView::focusInEvent(QFocusEvent* event) {
    UniformRowListView::focusInEvent(event);
    // Entering the list by keyboard reports the list itself as focused after any row, so a screen
    // reader would not say which row is current; report the row once that report is out.
    if (event->reason() == Qt::MouseFocusReason || !QAccessible::isActive()) return;
    QMetaObject::invokeMethod(
        this, [this] { AnnounceCurrentRow(); }, Qt::QueuedConnection);
}

void CharacterListView::AnnounceCurrentRow() {
    const QModelIndex current = currentIndex();
    // The call was queued, so the focus may have left the list by now.
    if (!hasFocus() || !current.isValid()) return;
    Announce(QAccessible::Focus, current.row());
}

}  // namespace glyphery::qt
