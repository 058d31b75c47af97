// The About box built from FrmAboutLayout(): controls placed in twips, picture painted 1:1.
#include "platform/qt/about_dialog.h"

#include <QIcon>
#include <QLabel>
#include <QMargins>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <vector>

#include "about/frm_about_layout.h"
#include "core/twips.h"
#include "platform/qt/app_icon.h"
#include "platform/qt/qt_text.h"

namespace glyphery::qt {
namespace {

bool DrawsBlackText(std::string_view name) {
    return name == "lblTitle" || name.starts_with("lblDescription");
}

// The window frame around a top-level widget's client area; zero until the platform knows it.
QMargins FrameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// Sets the label's text in the dialog's font, or in the largest smaller size at which the
// wrapped text fits the label's place, so that no line is cut off where the platform's default
// font is larger than the one the box was laid out for.
void SetFittedText(QLabel& label, const QString& text) {
    label.setText(text);
    const QFont base = label.parentWidget() != nullptr ? label.parentWidget()->font() : label.font();
    QFont font(base);
    const QRect place(QPoint(0, 0), label.size());
    constexpr qreal kSmallestPointSize = 6.0;
    while (!place.isEmpty() && font.pointSizeF() > kSmallestPointSize) {
        const QRect needed =
            QFontMetrics(font).boundingRect(place, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        if (needed.height() <= place.height() && needed.width() <= place.width()) break;
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    label.setFont(font);
}

// The text a button shows for `text`: an ampersand marks the access key and is not drawn, a
// doubled one is drawn once.
QString WithoutMnemonic(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 >= text.size()) break;
            ++i;
        }
        shown.append(text.at(i));
    }
    return shown;
}

// Sets the button's text in the dialog's font, or in the largest smaller size at which the text
// and the padding the style keeps around a button's label fit inside the button's frame: the
// rectangles come from the layout table, and the platform's font may be wider than the one they
// were made for.
void SetFittedText(QPushButton& button, const QString& text) {
    button.setText(text);
    const QFont base = button.parentWidget() != nullptr ? button.parentWidget()->font() : button.font();
    const QString shown = WithoutMnemonic(text);
    QFont font(base);
    constexpr qreal kSmallestPointSize = 6.0;
    while (font.pointSizeF() > kSmallestPointSize) {
        button.setFont(font);
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = text;
        if (button.autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
        if (button.isDefault()) option.features |= QStyleOptionButton::DefaultButton;
        const QStyle* style = button.style();
        const QRect inside = style->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(shown) + margin <= inside.width() &&
            metrics.height() + margin <= inside.height())
            return;
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    button.setFont(font);
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      background_(QStringLiteral(":/glyphery/about-background.jpg")) {
    const WindowLayout& layout = FrmAboutLayout();
    setObjectName(QString::fromLatin1(layout.name.data(), static_cast<qsizetype>(layout.name.size())));
    // With an owner the box shows the owner's icon; on its own it carries the application's.
    if (parent == nullptr) setWindowIcon(AppIcon());

    for (const ControlLayout& control : layout.controls) {
        QWidget* widget = nullptr;
        if (control.kind == ControlKind::CommandButton) {
            auto* button = new QPushButton(this);
            button->setAutoDefault(true);
            widget = button;
        } else {
            auto* label = new QLabel(this);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setAutoFillBackground(false);  // the picture shows through
            if (DrawsBlackText(control.name)) {
                QPalette palette = label->palette();
                palette.setColor(QPalette::WindowText, Qt::black);
                label->setPalette(palette);
            }
            widget = label;
        }
        widget->setObjectName(ObjectNameFor(control.name));
    }

    auto* ok = findChild<QPushButton*>(QStringLiteral("cmdOK"), Qt::FindDirectChildrenOnly);
    auto* sysInfo = findChild<QPushButton*>(QStringLiteral("cmdSysInfo"), Qt::FindDirectChildrenOnly);
    if (ok != nullptr) {
        ok->setDefault(true);  // Enter; Esc rejects through QDialog
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
    if (sysInfo != nullptr) {
        connect(sysInfo, &QPushButton::clicked, this, [this] {
            try {
                emit SysInfoRequested();
            } catch (const std::exception& error) {
                qWarning("System Info failed: %s", error.what());
            } catch (...) {
                qWarning("System Info failed");
            }
        });
    }

    // Assistive technology reads the controls in child order: make it the reading order (top to
    // bottom, then left to right, the unplaced ones last), so the title comes first and the
    // buttons after the text. The controls do not overlap, so restacking them shows nothing.
    std::vector<const ControlLayout*> byPlace;
    for (const ControlLayout& control : layout.controls) byPlace.push_back(&control);
    std::stable_sort(byPlace.begin(), byPlace.end(), [](const ControlLayout* a, const ControlLayout* b) {
        const bool aPlaced = a->width > 0 && a->height > 0;
        const bool bPlaced = b->width > 0 && b->height > 0;
        if (aPlaced != bPlaced) return aPlaced;
        return a->top != b->top ? a->top < b->top : a->left < b->left;
    });
    for (const ControlLayout* control : byPlace) {
        if (QWidget* widget = findChild<QWidget*>(ObjectNameFor(control->name), Qt::FindDirectChildrenOnly))
            widget->raise();
    }

    std::vector<const ControlLayout*> byTab;
    for (const ControlLayout& control : layout.controls) byTab.push_back(&control);
    std::stable_sort(byTab.begin(), byTab.end(), [](const ControlLayout* a, const ControlLayout* b) {
        return a->tabOrder < b->tabOrder;
    });
    QWidget* previous = nullptr;
    for (const ControlLayout* control : byTab) {
        QWidget* widget = findChild<QWidget*>(ObjectNameFor(control->name), Qt::FindDirectChildrenOnly);
        if (previous != nullptr && widget != nullptr) QWidget::setTabOrder(previous, widget);
        if (widget != nullptr) previous = widget;
    }

    ApplyLayout();
}

QString AboutDialog::ObjectNameFor(std::string_view layoutName) {
    QString name = QString::fromLatin1(layoutName.data(), static_cast<qsizetype>(layoutName.size()));
    const qsizetype open = name.indexOf(u'(');
    if (open >= 0 && name.endsWith(u')')) {
        name = name.left(open) + u'_' + name.mid(open + 1, name.size() - open - 2);
    }
    return name;
}

void AboutDialog::ApplyLayout() {
    const WindowLayout& layout = FrmAboutLayout();
    const QScreen* where = screen();
    const int dpi = where != nullptr ? qRound(where->logicalDotsPerInch()) : 96;
    const auto px = [dpi](int twips) { return TwipsToPixels(twips, dpi); };

    setWindowTitle(ToQString(layout.caption));
    setFixedSize(px(layout.clientWidth), px(layout.clientHeight));
    for (const ControlLayout& control : layout.controls) {
        QWidget* widget = findChild<QWidget*>(ObjectNameFor(control.name), Qt::FindDirectChildrenOnly);
        if (widget == nullptr) continue;
        widget->setGeometry(px(control.left), px(control.top), px(control.width), px(control.height));
        const QString text = ToQString(control.text);
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            SetFittedText(*button, text);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            SetFittedText(*label, text);
        }
        // A control without a place (the unused third description label) stays hidden.
        widget->setVisible(control.width > 0 && control.height > 0);
    }
}

void AboutDialog::CentreOnOwner() {
    QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QScreen* where = owner != nullptr ? owner->screen() : screen();
    const QRect ownerRect = owner != nullptr   ? owner->frameGeometry()
                            : where != nullptr ? where->availableGeometry()
                                               : QRect();
    if (!ownerRect.isValid()) return;
    // Before its first showing the box has no frame yet; the owner's is the best guess for it.
    QMargins margins = FrameMargins(*this);
    if (margins.isNull() && owner != nullptr) margins = FrameMargins(*owner);
    QRect frame(QPoint(0, 0), size().grownBy(margins));
    frame.moveCenter(ownerRect.center());
    // Keep the title bar on the screen when the owner sits near an edge.
    if (where != nullptr) {
        const QRect avail = where->availableGeometry();
        frame.moveLeft(std::max(avail.left(), std::min(frame.left(), avail.right() - frame.width() + 1)));
        frame.moveTop(std::max(avail.top(), std::min(frame.top(), avail.bottom() - frame.height() + 1)));
    }
    move(frame.topLeft());
}

int AboutDialog::OpenModal() {
    ApplyLayout();
    LoadFrmAbout(*this);
    CentreOnOwner();
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("cmdOK"), Qt::FindDirectChildrenOnly)) {
        ok->setFocus();  // tab index 0
    }
    return exec();
}

void AboutDialog::SetCaption(std::u16string_view caption) { setWindowTitle(ToQString(caption)); }

void AboutDialog::SetLabelText(std::string_view controlName, std::u16string_view text) {
    if (auto* label = findChild<QLabel*>(ObjectNameFor(controlName), Qt::FindDirectChildrenOnly)) {
        SetFittedText(*label, ToQString(text));
    }
}

void AboutDialog::paintEvent(QPaintEvent*) {
    // Pixel for pixel from the top-left corner in device-independent pixels; what does not
    // fit the client area is cut off.
    QPainter painter(this);
    painter.drawPixmap(QPoint(0, 0), background_);
}

}  // namespace glyphery::qt
