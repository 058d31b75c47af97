// The Findings window: a summary of the text's findings, the findings as a virtual list to go to,
// a status line, a check box for each category and Copy Repaired Text; drawn in Qt, its
// behaviour Form1Controller's.
#pragma once

#include <QAbstractListModel>
#include <QWidget>

#include <array>
#include <cstddef>

#include "findings/finding_category.h"
#include "platform/qt/uniform_row_list_view.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace glyphery {
class Form1Controller;
}

namespace glyphery::qt {

// The findings' rows, each read from the controller when it is drawn or read: nothing is stored
// per row.
class FindingsListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    FindingsListModel(const Form1Controller& controller, QObject* parent);

    // The list holds `count` rows now; those before `unchanged` read as they did.
    void ShowCount(std::size_t count, std::size_t unchanged);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const Form1Controller& controller_;
    int count_ = 0;
};

// Not modal; Form1 owns one, which Esc or the close button hides, giving the focus back to Form1.
class FindingsWindow final : public QWidget {
    Q_OBJECT

public:
    FindingsWindow(Form1Controller& controller, QWidget* owner);

    void ShowSummary(const QString& summary);
    void ShowCount(std::size_t count, std::size_t unchanged);
    void ShowStatus(const QString& status);

    QLabel* Summary() const { return summary_; }
    UniformRowListView* List() const { return list_; }
    QLabel* Status() const { return status_; }
    QCheckBox* CategoryBox(findings::FindingCategory category) const {
        return boxes_[static_cast<std::size_t>(category)];
    }
    QPushButton* CopyRepairedButton() const { return copyRepaired_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Form1Controller& controller_;
    QLabel* summary_ = nullptr;
    FindingsListModel* model_ = nullptr;
    UniformRowListView* list_ = nullptr;
    QLabel* status_ = nullptr;
    std::array<QCheckBox*, findings::kCategoryCount> boxes_{};
    QPushButton* copyRepaired_ = nullptr;
};

}  // namespace glyphery::qt
