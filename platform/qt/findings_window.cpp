// The Findings window's widgets: what each shows and which controller call each event makes.
#include "platform/qt/findings_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <limits>

#include "main_window/findings_window_texts.h"
#include "main_window/form1_controller.h"
#include "platform/qt/app_icon.h"
#include "platform/qt/qt_text.h"

namespace glyphery::qt {
namespace {

constexpr int kColumns = 58;  // wide enough for a finding's row with its place and its name
constexpr int kLines = 22;
constexpr int kBoxColumns = 2;
constexpr auto kMaxRows = static_cast<std::size_t>(std::numeric_limits<int>::max());

int Rows(std::size_t count) { return static_cast<int>(std::min(count, kMaxRows)); }

// Runs an event's call of the controller; what fails is said with the system's beep and a warning,
// never thrown into Qt.
template <class Body>
void Safely(const char* what, Body&& body) noexcept {
    try {
        body();
        return;
    } catch (const std::exception& error) {
        qWarning("Findings: %s failed: %s", what, error.what());
    } catch (...) {
        qWarning("Findings: %s failed", what);
    }
    QApplication::beep();
}

// Every finding's row is one line of text, as high with no row as with one: the list measures
// the first row only, and the rows after it take its size.
class FindingRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem line(option);
        initStyleOption(&line, index);
        if (line.text.isEmpty()) line.text = QStringLiteral("Xg");
        line.features |= QStyleOptionViewItem::HasDisplay;
        const QWidget* widget = option.widget;
        const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        return style->sizeFromContents(QStyle::CT_ItemViewItem, &line, QSize(), widget);
    }
};

}  // namespace

FindingsListModel::FindingsListModel(const Form1Controller& controller, QObject* parent)
    : QAbstractListModel(parent), controller_(controller) {}

void FindingsListModel::ShowCount(std::size_t count, std::size_t unchanged) {
    const int rows = Rows(count);
    const int kept = std::min({Rows(unchanged), rows, count_});
    // The rows after the kept ones go and come again, so a view keeps its place in the kept ones
    // while the findings are counted, a slice at a time.
    if (kept == 0 && count_ > 0) {
        beginResetModel();
        count_ = rows;
        endResetModel();
        return;
    }
    if (count_ > kept) {
        beginRemoveRows({}, kept, count_ - 1);
        count_ = kept;
        endRemoveRows();
    }
    if (rows > kept) {
        beginInsertRows({}, kept, rows - 1);
        count_ = rows;
        endInsertRows();
    }
}

int FindingsListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

QVariant FindingsListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count_) return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    QString text;
    Safely("reading a row",
           [&] { text = ToQString(controller_.FindingRowText(static_cast<std::size_t>(index.row()))); });
    return text;
}

FindingsWindow::FindingsWindow(Form1Controller& controller, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      controller_(controller) {
    setObjectName(QStringLiteral("frmFindings"));
    setWindowTitle(ToQString(kFindingsWindowTitle));
    setWindowIcon(AppIcon());
    setAttribute(Qt::WA_DeleteOnClose, false);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("lblSummary"));
    summary_->setAccessibleName(tr("Summary"));
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    model_ = new FindingsListModel(controller_, this);
    // Rows of one size, laid out by arithmetic: a change of the findings, even of millions of
    // them, costs the list nothing per row.
    list_ = new UniformRowListView(this);
    list_->setItemDelegate(new FindingRowDelegate(list_));
    list_->setObjectName(QStringLiteral("lstFindings"));
    list_->setAccessibleName(ToQString(kFindingsWindowTitle));
    list_->setAccessibleDescription(
        tr("Enter or a double-click goes to the finding in the text and the list."));
    list_->setModel(model_);
    // Enter on a row, or a double-click, activates it.
    connect(list_, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (!index.isValid()) return;
        Safely("going to the finding",
               [&] { controller_.FindingChosen(static_cast<std::size_t>(index.row())); });
    });

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    status_->setAccessibleName(tr("Status"));
    status_->setTextFormat(Qt::PlainText);

    auto* boxes = new QGridLayout;
    for (std::size_t i = 0; i < findings::kAllCategories.size(); ++i) {
        const findings::FindingCategory category = findings::kAllCategories[i];
        auto* box = new QCheckBox(ToQString(FindingsCheckBoxCaption(category)), this);
        box->setObjectName(QStringLiteral("chkCategory%1").arg(i));
        box->setChecked(controller_.CategoryShown(category));
        connect(box, &QCheckBox::toggled, this, [this, category](bool shown) {
            Safely("showing a category", [&] { controller_.SetCategoryShown(category, shown); });
        });
        boxes_[static_cast<std::size_t>(category)] = box;
        boxes->addWidget(box, static_cast<int>(i) / kBoxColumns, static_cast<int>(i) % kBoxColumns);
    }

    copyRepaired_ = new QPushButton(ToQString(kCopyRepairedTextCaption), this);
    copyRepaired_->setObjectName(QStringLiteral("cmdCopyRepaired"));
    copyRepaired_->setAutoDefault(false);
    connect(copyRepaired_, &QPushButton::clicked, this, [this] {
        Safely("copying the repaired text", [this] {
            if (!controller_.CopyRepairedText()) QApplication::beep();  // no text, or no clipboard
        });
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(summary_);
    layout->addWidget(list_, 1);
    layout->addWidget(status_);
    layout->addLayout(boxes);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(copyRepaired_);
    layout->addLayout(buttons);
    setTabOrder(list_, boxes_.front());

    const QFontMetrics metrics(font());
    resize(metrics.averageCharWidth() * kColumns + 40, metrics.lineSpacing() * kLines + 24);
}

void FindingsWindow::ShowSummary(const QString& summary) {
    if (summary_->text() != summary) summary_->setText(summary);
}

void FindingsWindow::ShowCount(std::size_t count, std::size_t unchanged) {
    model_->ShowCount(count, unchanged);
}

void FindingsWindow::ShowStatus(const QString& status) {
    if (status_->text() != status) status_->setText(status);
}

void FindingsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FindingsWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Back to Form1, where the focus was.
    if (QWidget* owner = parentWidget(); owner != nullptr && isActiveWindow()) owner->activateWindow();
}

}  // namespace glyphery::qt
