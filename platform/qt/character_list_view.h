// List1: a virtual list of the text's characters, copyable line by line. Every row has the same
// size, so its geometry is arithmetic: a new text costs the view nothing per row, in time or memory.
#pragma once

#include <QAccessible>
#include <QListView>

#include <utility>
#include <vector>

#include "main_window/list_menu.h"
#include "platform/qt/character_line_delegate.h"

namespace glyphery::qt {

// A QListView, so that assistive technology reads it as a list of rows, whose layout is
// computed from the row number instead of being stored per row: QListView's own layout keeps
// two integers per row and walks every row after each change of the text. Scrolling is by row.
// Rows inserted or removed move the rows after them by moving their pixels; only rows that come
// into view, that change, or whose mark (current, selected) changes are drawn again.
class CharacterListView final : public QListView {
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

public:
    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    QSize viewportSizeHint() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    bool CanChoose(ListCommandNeeds needs) const;
    // The menu's entries enabled as the rows allow while it is shown, all enabled again after, so
    // that their keys always reach Choose.
    template <class Show>
    bool WithMenuStates(Show show);

    // Tells assistive technology that the current row has the focus, as arrow keys do.
    void AnnounceCurrentRow();
    void Announce(QAccessible::Event type, int row);

    int Rows() const;
    QSize RowSize() const;  // every row's size, from the delegate; measured once per layout
    int RowHeight() const { return RowSize().height(); }
    int TopRow() const;
    int FullyVisibleRows() const;
    int RowWidth() const;  // the rows span the viewport, or the widest line if that is wider
    QModelIndex RowIndex(int row) const;
    // The first and last row that meet the viewport's `y` range [top, bottom], clamped to the rows.
    std::pair<int, int> RowsBetween(int top, int bottom) const;
    // Rows from `row` on moved down (`by` > 0) or up by `by` rows: their pixels move with them
    // and the strip they leave is drawn again.
    void ShiftRowsFrom(int row, int by);
    void OnRowsRemoved(const QModelIndex& parent, int start, int end);
    // The scroll bars' ranges and steps for the rows and the viewport now.
    void UpdateScrollRanges();

    std::vector<std::pair<ListCommand, QAction*>> commands_;
    mutable QSize rowSize_;  // empty until measured
    QMetaObject::Connection rowsRemoved_;
};

}  // namespace glyphery::qt
