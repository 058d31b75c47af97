// The uniform rows' list view: a layout in which row r sits at r times the row height, so no
// step of it depends on the number of rows; single selection, scrolling by row.
#include "platform/qt/uniform_row_list_view.h"

#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace glyphery::qt {
namespace {

// Keeps a coordinate far outside the viewport from overflowing the int Qt's rectangles use.
int ClampCoordinate(qint64 value) {
    constexpr qint64 kLimit = qint64{1} << 28;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// A scroll bar that repaints only when what it shows changes. Every change of the rows changes
// the list's row count and so the bar's range, but by one row in a million the handle does not move.
// A key typed at the end grows the range, then moves the value to the new end: the look is
// compared once both are done, so the bar, drawn through the window behind it, is not drawn
// again for the moment between.
class RowScrollBar final : public QScrollBar {
public:
    RowScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

protected:
    void sliderChange(SliderChange change) override {
        if (!shown_) {
            QScrollBar::sliderChange(change);
            return;
        }
        if (checkQueued_) return;
        checkQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                checkQueued_ = false;
                if (!shown_ || CurrentLook() != *shown_) update();
            },
            Qt::QueuedConnection);
    }
    void paintEvent(QPaintEvent* event) override {
        shown_ = CurrentLook();
        if (underMouse() || isSliderDown()) {
            QScrollBar::paintEvent(event);  // hovered or pressed parts: the style draws it all
            return;
        }
        // At rest the groove looks the same whatever the range and the value: it is drawn once
        // into a pixmap and reused, and the handle and the arrow buttons, which the style draws
        // over it in that order, are drawn each time. A style may fill a long groove slowly.
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.activeSubControls = QStyle::SC_None;
        const qreal ratio = devicePixelRatioF();
        const BackKey key{size(), ratio, palette().cacheKey(), option.state, style()};
        if (!back_ || key != backKey_) {
            QPixmap back(size() * ratio);
            back.setDevicePixelRatio(ratio);
            back.fill(Qt::transparent);
            QPainter painter(&back);
            QStyleOptionSlider parts(option);
            parts.subControls = QStyle::SubControls(QStyle::SC_All) & ~kDrawnEachTime;
            style()->drawComplexControl(QStyle::CC_ScrollBar, &parts, &painter, this);
            painter.end();
            back_ = back;
            backKey_ = key;
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, *back_);
        option.subControls = kDrawnEachTime;
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    }

private:
    struct Look {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool enabled = false;
        bool operator==(const Look&) const = default;
    };
    Look CurrentLook() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum(), minimum() != maximum()};
    }
    std::optional<Look> shown_;  // as last painted
    bool checkQueued_ = false;
    struct BackKey {
        QSize size;
        qreal ratio = 1;
        qint64 palette = 0;
        QStyle::State state;
        const QStyle* style = nullptr;
        bool operator==(const BackKey&) const = default;
    };
    static constexpr QStyle::SubControls kDrawnEachTime{
        QStyle::SC_ScrollBarSlider | QStyle::SC_ScrollBarAddLine | QStyle::SC_ScrollBarSubLine};
    std::optional<QPixmap> back_;  // the groove, as last drawn
    BackKey backKey_;
};

}  // namespace

UniformRowListView::UniformRowListView(QWidget* parent) : QListView(parent) {
    setVerticalScrollBar(new RowScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new RowScrollBar(Qt::Horizontal, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void UniformRowListView::Announce(QAccessible::Event type, int row) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(this, type);
    event.setChild(row);  // one column, no hidden rows: the row is the child's index
    QAccessible::updateAccessibility(&event);
}

// --- geometry --------------------------------------------------------------------------------

int UniformRowListView::Rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

QModelIndex UniformRowListView::RowIndex(int row) const {
    return model() ? model()->index(row, modelColumn(), rootIndex()) : QModelIndex();
}

QSize UniformRowListView::RowSize() const {
    if (rowSize_.isEmpty()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex first = Rows() > 0 ? RowIndex(0) : QModelIndex();
        const QSize hint = itemDelegate() ? itemDelegate()->sizeHint(option, first) : QSize();
        rowSize_ = QSize(std::max(1, hint.width()), std::max(1, hint.height()));
    }
    return rowSize_;
}

int UniformRowListView::TopRow() const { return verticalScrollBar()->value(); }

int UniformRowListView::FullyVisibleRows() const { return std::max(1, viewport()->height() / RowHeight()); }

int UniformRowListView::RowWidth() const { return std::max(RowSize().width(), viewport()->width()); }

std::pair<int, int> UniformRowListView::RowsBetween(int top, int bottom) const {
    const int count = Rows();
    if (count == 0) return {0, -1};
    const int height = RowHeight();
    const qint64 first = TopRow() + qint64{std::max(top, 0)} / height;
    const qint64 last = TopRow() + qint64{std::max(bottom, 0)} / height;
    return {static_cast<int>(std::min<qint64>(first, count)),
            static_cast<int>(std::min<qint64>(last, count - 1))};
}

QRect UniformRowListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn()) return {};
    const int height = RowHeight();
    const int y = ClampCoordinate((qint64{index.row()} - TopRow()) * height);
    return {-horizontalOffset(), y, RowWidth(), height};
}

QModelIndex UniformRowListView::indexAt(const QPoint& point) const {
    if (point.y() < 0 || point.x() + horizontalOffset() < 0 || point.x() + horizontalOffset() >= RowWidth()) {
        return {};
    }
    const qint64 row = TopRow() + qint64{point.y()} / RowHeight();
    return row < Rows() ? RowIndex(static_cast<int>(row)) : QModelIndex();
}

int UniformRowListView::horizontalOffset() const { return horizontalScrollBar()->value(); }

int UniformRowListView::verticalOffset() const { return ClampCoordinate(qint64{TopRow()} * RowHeight()); }

void UniformRowListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.row() >= Rows()) return;
    const int row = index.row();
    const int visible = FullyVisibleRows();
    // Right after a change of the rows the layout is still to come: the scroll bar's range first.
    if (verticalScrollBar()->maximum() != std::max(0, Rows() - visible)) updateGeometries();
    int top = TopRow();
    switch (hint) {
        case PositionAtTop:
            top = row;
            break;
        case PositionAtBottom:
            top = row - visible + 1;
            break;
        case PositionAtCenter:
            top = row - visible / 2;
            break;
        case EnsureVisible:
            if (row < top) {
                top = row;
            } else if (row >= top + visible) {
                top = row - visible + 1;
            }
            break;
    }
    verticalScrollBar()->setValue(std::max(0, top));
}

void UniformRowListView::doItemsLayout() {
    rowSize_ = QSize();
    // QListView's own layout would visit every row; the geometry here is arithmetic, so the
    // layout is the scroll bars' ranges and a repaint. A change that keeps rows arrives as rows
    // inserted, removed or changed, which repaint less; this is for a reset, a new font or style.
    updateGeometries();
    viewport()->update();
}

void UniformRowListView::setModel(QAbstractItemModel* model) {
    disconnect(rowsRemoved_);
    QListView::setModel(model);
    if (model != nullptr)
        rowsRemoved_ =
            connect(model, &QAbstractItemModel::rowsRemoved, this, &UniformRowListView::OnRowsRemoved);
}

void UniformRowListView::ShiftRowsFrom(int row, int by) {
    const int height = viewport()->height();
    const qint64 y = (qint64{row} - TopRow()) * RowHeight();
    if (y >= height || by == 0) return;  // nothing shown moves
    const int top = static_cast<int>(std::max<qint64>(y, 0));
    const QRect area(0, top, viewport()->width(), height - top);
    const qint64 pixels = qint64{by} * RowHeight();
    if (std::abs(pixels) < area.height()) {
        viewport()->scroll(0, static_cast<int>(pixels), area);
    } else {
        viewport()->update(area);
    }
    // The hovered look moved with its row; the row now under the mouse is drawn hovered.
    if (viewport()->underMouse()) {
        const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
        for (const qint64 y : {qint64{mouse.y()}, qint64{mouse.y()} + pixels}) {
            if (y < top || y >= height) continue;
            const QModelIndex row = indexAt(QPoint(mouse.x(), static_cast<int>(y)));
            if (row.isValid()) viewport()->update(visualRect(row).intersected(viewport()->rect()));
        }
    }
}

void UniformRowListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    // Not QListView's: it would lay out every row again and draw the whole list.
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex()) return;
    // The first rows of an empty list: the row size was measured without a row to measure.
    if (Rows() == end - start + 1) rowSize_ = QSize();
    ShiftRowsFrom(start, end - start + 1);
    // A longer list: the top row stays where it is. Only the scroll bars change (the view's own
    // geometry update would also look for editors and more rows at each key).
    UpdateScrollRanges();
}

void UniformRowListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    // Not QListView's either. This one moves the current row off the rows that go.
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    if (parent != rootIndex()) return;
    ShiftRowsFrom(start, -(end - start + 1));
}

void UniformRowListView::OnRowsRemoved(const QModelIndex& parent, int, int) {
    // A shorter list may end above the bottom row shown: the scroll bar then scrolls back.
    if (parent == rootIndex()) UpdateScrollRanges();
}

void UniformRowListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                     const QList<int>& roles) {
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent() != rootIndex()) {
        QListView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // Only the changed rows that are shown are drawn again, not the whole list.
    const int first = std::max(topLeft.row(), TopRow());
    const int last = std::min(bottomRight.row(), TopRow() + FullyVisibleRows());
    if (first <= last) {
        const QRect rows = visualRect(RowIndex(first)).united(visualRect(RowIndex(last)));
        viewport()->update(rows.intersected(viewport()->rect()));
    }
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(topLeft.row());
        event.setLastRow(bottomRight.row());
        event.setFirstColumn(topLeft.column());
        event.setLastColumn(bottomRight.column());
        QAccessible::updateAccessibility(&event);
    }
}

void UniformRowListView::updateGeometries() {
    UpdateScrollRanges();
    QAbstractItemView::updateGeometries();
}

void UniformRowListView::UpdateScrollRanges() {
    const int count = Rows();
    const int visible = FullyVisibleRows();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setSingleStep(1);
    vertical->setPageStep(visible);
    vertical->setRange(0, std::max(0, count - visible));

    QScrollBar* horizontal = horizontalScrollBar();
    const int width = count > 0 ? RowSize().width() : 0;
    horizontal->setSingleStep(std::max(1, RowHeight()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setRange(0, std::max(0, width - viewport()->width()));
}

QSize UniformRowListView::viewportSizeHint() const {
    const QSize row = RowSize();
    return {row.width(), ClampCoordinate(qint64{Rows()} * row.height())};
}

void UniformRowListView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);  // updates the scroll bars for the new height
}

void UniformRowListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        rowSize_ = QSize();
    }
    QListView::changeEvent(event);
}

void UniformRowListView::scrollContentsBy(int dx, int dy) {
    // dy counts rows (the vertical bar scrolls by row), dx pixels.
    const qint64 pixels = qint64{dy} * RowHeight();
    if (std::abs(pixels) < viewport()->height()) {
        viewport()->scroll(dx, static_cast<int>(pixels));
    } else {
        viewport()->update();
    }
}

void UniformRowListView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State base = option.state & ~QStyle::State_MouseOver;
    const bool enabled = base & QStyle::State_Enabled;
    const QModelIndex current = currentIndex();
    const bool focused = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QModelIndex hovered =
        viewport()->underMouse() ? indexAt(viewport()->mapFromGlobal(QCursor::pos())) : QModelIndex();
    QItemSelectionModel* selection = selectionModel();

    const QRect area = event->rect();
    const auto [first, last] = RowsBetween(area.top(), area.bottom());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = RowIndex(row);
        option.rect = visualRect(index);
        option.state = base;
        if (selection && selection->isSelected(index)) option.state |= QStyle::State_Selected;
        if (enabled) {
            const bool itemEnabled = model()->flags(index) & Qt::ItemIsEnabled;
            if (!itemEnabled) option.state &= ~QStyle::State_Enabled;
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        if (focused && index == current) option.state |= QStyle::State_HasFocus;
        option.state.setFlag(QStyle::State_MouseOver, index == hovered);
        option.features.setFlag(QStyleOptionViewItem::Alternate, alternatingRowColors() && row % 2);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

// --- keyboard and selection ------------------------------------------------------------------

QModelIndex UniformRowListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int count = Rows();
    if (count == 0) return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return RowIndex(0);
    const int row = current.row();
    const int page = std::max(1, FullyVisibleRows() - 1);
    qint64 target = row;
    switch (action) {
        case MoveUp:
        case MovePrevious:
            target = row - 1;
            break;
        case MoveDown:
        case MoveNext:
            target = row + 1;
            break;
        case MovePageUp:
            target = qint64{row} - page;
            break;
        case MovePageDown:
            target = qint64{row} + page;
            break;
        case MoveHome:
            target = 0;
            break;
        case MoveEnd:
            target = count - 1;
            break;
        case MoveLeft:
        case MoveRight:
            break;  // one column: the current row stays
    }
    return RowIndex(static_cast<int>(std::clamp<qint64>(target, 0, count - 1)));
}

void UniformRowListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel()) return;
    const QRect area = rect.normalized();
    const auto [first, last] = RowsBetween(area.top(), area.bottom());
    const bool inRows = area.left() + horizontalOffset() < RowWidth() &&
                        area.right() + horizontalOffset() >= 0 && area.bottom() >= 0;
    QItemSelection selection;
    if (inRows && first <= last) selection.select(RowIndex(first), RowIndex(last));
    selectionModel()->select(selection, command);
}

QRegion UniformRowListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const QRect shown = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex()) continue;
        const QRect top = visualRect(RowIndex(range.top()));
        const QRect bottom = visualRect(RowIndex(range.bottom()));
        region += top.united(bottom).intersected(shown);
    }
    return region;
}

void UniformRowListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (current.isValid() && hasFocus()) Announce(QAccessible::Focus, current.row());
    QAbstractItemView::currentChanged(current, previous);
}

void UniformRowListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    if (!selected.isEmpty()) Announce(QAccessible::SelectionAdd, selected.first().top());
    if (!deselected.isEmpty()) Announce(QAccessible::SelectionRemove, deselected.first().top());
    QAbstractItemView::selectionChanged(selected, deselected);
}

}  // namespace glyphery::qt
