// The list view of the character rows: uniform rows, single selection, Ctrl+C copies a line.
#include "platform/qt/character_list_view.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>

#include "platform/qt/character_line_delegate.h"

namespace glyphery::qt {

CharacterListView::CharacterListView(QWidget* parent) : QListView(parent) {
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setItemDelegate(new CharacterLineDelegate(this));

    auto* copy = new QAction(tr("&Copy"), this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &CharacterListView::copyCurrentLine);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setAccessibleDescription(tr("One row per UTF-16 code unit of the text: the unit, a tab, then "
                                "its code in the active code page."));
}

void CharacterListView::copyCurrentLine() {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    QGuiApplication::clipboard()->setText(current.data(Qt::DisplayRole).toString());
}

void CharacterListView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copyCurrentLine();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void CharacterListView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    // Entering the list by keyboard reports the list itself as focused after any row, so a screen
    // reader would not say which row is current; report the row once that report is out.
    if (event->reason() == Qt::MouseFocusReason || !QAccessible::isActive()) return;
    QMetaObject::invokeMethod(this, [this] { announceCurrentRow(); }, Qt::QueuedConnection);
}

void CharacterListView::announceCurrentRow() {
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid() || !QAccessible::isActive()) return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(current.row());  // one column, no hidden rows: the row is the child's index
    QAccessible::updateAccessibility(&focus);
}

}  // namespace glyphery::qt
