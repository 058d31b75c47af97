// The list view of the character rows: uniform rows, single selection, Ctrl+C copies a line.
#include "platform/qt/character_list_view.h"

#include <QAction>
#include <QClipboard>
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

}  // namespace glyphery::qt
