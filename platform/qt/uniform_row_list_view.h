// A list view whose rows all have one size, so its geometry is arithmetic: a change of the rows
// costs the view nothing per row, in time or memory. List1 and the Findings window's list.
#pragma once

#include <QAccessible>
#include <QListView>

#include <utility>

namespace glyphery::qt {

// A QListView, so that assistive technology reads it as a list of rows, whose layout is
// computed from the row number instead of being stored per row: QListView's own layout keeps
// two integers per row and walks every row after each change of the model. Scrolling is by row.
// Rows inserted or removed move the rows after them by moving their pixels; only rows that come
// into view, that change, or whose mark (current, selected) changes are drawn again. Every row
// has the size the item delegate gives the first row (or no row, while there is none).
class UniformRowListView : public QListView {
    Q_OBJECT

public:
    explicit UniformRowListView(QWidget* parent);

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;

protected:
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

    int Rows() const;
    QModelIndex RowIndex(int row) const;
    // Tells assistive technology of `row` (its index as the list's child: one column, no hidden rows).
    void Announce(QAccessible::Event type, int row);

private:
    QSize RowSize() const;  // every row's size, from the delegate; measured once per layout
    int RowHeight() const { return RowSize().height(); }
    int TopRow() const;
    int FullyVisibleRows() const;
    int RowWidth() const;  // the rows span the viewport, or the widest line if that is wider
    // The first and last row that meet the viewport's `y` range [top, bottom], clamped to the rows.
    std::pair<int, int> RowsBetween(int top, int bottom) const;
    // Rows from `row` on moved down (`by` > 0) or up by `by` rows: their pixels move with them
    // and the strip they leave is drawn again.
    void ShiftRowsFrom(int row, int by);
    void OnRowsRemoved(const QModelIndex& parent, int start, int end);
    // The scroll bars' ranges and steps for the rows and the viewport now.
    void UpdateScrollRanges();

    mutable QSize rowSize_;  // empty until measured
    QMetaObject::Connection rowsRemoved_;
};

}  // namespace glyphery::qt
