// The uniform rows' list view over a model that counts what the view asks of it: rows inserted,
// removed or reset in a list of a million rows cost the view a handful of questions, not one per
// row, and its geometry, keys and selection still find the right rows.
#include <QAbstractListModel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/qt/qt_printers.h"

#include <algorithm>
#include <memory>

#include "platform/qt/uniform_row_list_view.h"

namespace glyphery::qt {
namespace {

constexpr int kMillion = 1'000'000;

// Rows "row n", none stored; every question the view asks is counted.
class CountingModel final : public QAbstractListModel {
public:
    explicit CountingModel(int rows) : rows_(rows) {}

    void Resize(int rows) {
        if (rows > rows_) {
            beginInsertRows({}, rows_, rows - 1);
            rows_ = rows;
            endInsertRows();
        } else if (rows < rows_) {
            beginRemoveRows({}, rows, rows_ - 1);
            rows_ = rows;
            endRemoveRows();
        }
    }
    void Reset(int rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        ++asked_;
        return QAbstractListModel::index(row, column, parent);
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        ++asked_;
        return parent.isValid() ? 0 : rows_;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        ++asked_;
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return QStringLiteral("row %1").arg(index.row());
    }
    long long Asked() const { return asked_; }

private:
    int rows_ = 0;
    mutable long long asked_ = 0;
};

void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class UniformRows : public ::testing::Test {
protected:
    void SetUp() override {
        view_ = std::make_unique<UniformRowListView>(nullptr);
        model_ = std::make_unique<CountingModel>(kMillion);
        view_->setModel(model_.get());
        view_->resize(300, 200);
        view_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
        Settle();
        rowHeight_ = view_->visualRect(Row(0)).height();
        ASSERT_GT(rowHeight_, 1);
    }
    void TearDown() override { view_.reset(); }

    QModelIndex Row(int row) const { return model_->index(row, 0); }
    int VisibleRows() const { return view_->viewport()->height() / rowHeight_; }
    // The row whose middle is at the viewport's `y`.
    int RowAt(int y) const {
        const QModelIndex index = view_->indexAt(QPoint(5, y));
        return index.isValid() ? index.row() : -1;
    }

    std::unique_ptr<CountingModel> model_;  // outlives the view
    std::unique_ptr<UniformRowListView> view_;
    int rowHeight_ = 0;
};

// A change anywhere in a million rows, with a current row, a selection and the list scrolled
// to its end, costs the view (and the selection model it keeps) the same few questions as in a
// short list; the scroll range follows the rows.
TEST_F(UniformRows, AChangeOfTheRowsCostsNothingPerRow) {
    view_->setCurrentIndex(Row(kMillion - 1));
    view_->scrollTo(Row(kMillion - 1));
    Settle();
    constexpr long long kFewQuestions = 2000;
    const struct {
        const char* change;
        int rows;
        bool reset;
    } changes[] = {{"one row more at the end", kMillion + 1, false},
                   {"half the rows removed", kMillion / 2, false},
                   {"half a million rows more", kMillion, false},
                   {"a reset to as many", kMillion, true},
                   {"a reset to two million", 2 * kMillion, true},
                   {"all rows removed", 0, false},
                   {"a million rows into the empty list", kMillion, false}};
    for (const auto& step : changes) {
        SCOPED_TRACE(step.change);
        const long long before = model_->Asked();
        if (step.reset) {
            model_->Reset(step.rows);
        } else {
            model_->Resize(step.rows);
        }
        view_->viewport()->repaint();
        Settle();
        EXPECT_LT(model_->Asked() - before, kFewQuestions);
        EXPECT_EQ(view_->verticalScrollBar()->maximum(), std::max(0, step.rows - VisibleRows()));
        if (step.rows > 0) EXPECT_EQ(view_->visualRect(Row(0)).height(), rowHeight_);
    }
}

// Row r sits r rows below the top row: a point finds the row drawn there, scrolled or not,
// and nothing below the last row or left of the rows.
TEST_F(UniformRows, ARowIsFoundWhereItIsDrawn) {
    const int height = rowHeight_;
    for (const int top : {0, 1234, kMillion - VisibleRows()}) {
        SCOPED_TRACE(top);
        view_->scrollTo(Row(top), QAbstractItemView::PositionAtTop);
        EXPECT_EQ(view_->visualRect(Row(top)).top(), 0);
        for (const int n : {0, 1, VisibleRows() - 1}) {
            const QRect rect = view_->visualRect(Row(top + n));
            EXPECT_EQ(rect.top(), n * height) << n;
            EXPECT_EQ(RowAt(rect.center().y()), top + n) << n;
        }
    }
    model_->Resize(3);
    Settle();
    EXPECT_EQ(RowAt(view_->visualRect(Row(2)).center().y()), 2);
    EXPECT_EQ(RowAt(view_->visualRect(Row(2)).bottom() + 1), -1) << "a row below the last";
    EXPECT_FALSE(view_->indexAt(QPoint(-1, 0)).isValid());
}

// The arrows, Page Up/Down, Home and End move the current row by one, by a page less one row,
// and to the ends, and keep it in view; a click selects the one row clicked.
TEST_F(UniformRows, KeysMoveTheCurrentRowAndKeepItInView) {
    view_->setFocus();
    view_->setCurrentIndex(Row(0));
    const int page = VisibleRows() - 1;
    const struct {
        Qt::Key key;
        int row;
    } steps[] = {{Qt::Key_Down, 1},
                 {Qt::Key_PageDown, 1 + page},
                 {Qt::Key_Up, page},
                 {Qt::Key_End, kMillion - 1},
                 {Qt::Key_PageUp, kMillion - 1 - page},
                 {Qt::Key_Down, kMillion - page},
                 {Qt::Key_Home, 0},
                 {Qt::Key_Up, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        QTest::keyClick(view_.get(), step.key);
        ASSERT_TRUE(view_->currentIndex().isValid());
        EXPECT_EQ(view_->currentIndex().row(), step.row);
        EXPECT_TRUE(view_->viewport()->rect().contains(view_->visualRect(view_->currentIndex())))
            << "the current row is out of view";
    }

    view_->scrollTo(Row(5000), QAbstractItemView::PositionAtTop);
    const QPoint third = view_->visualRect(Row(5002)).center();
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, third);
    EXPECT_EQ(view_->currentIndex().row(), 5002);
    const QModelIndexList selected = view_->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 5002);
}

}  // namespace
}  // namespace glyphery::qt
