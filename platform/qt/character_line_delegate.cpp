// Row drawing: the first field isolated left to right in a fixed column, so codes line up and
// right-to-left text, marks or controls cannot move or spill out of their row.
#include "platform/qt/character_line_delegate.h"

#include <QApplication>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>
#include <QTextLayout>
#include <QTextOption>

#include "listing/visible_stand_in.h"
#include "platform/qt/character_list_model.h"
#include "platform/qt/qt_text.h"

namespace glyphery::qt {
namespace {

constexpr int kMargin = 3;  // left and right padding inside the row, in pixels
constexpr int kGap = 4;     // between the first field's column and the code

QFont TagFont(const QFont& font) {
    QFont small(font);
    if (font.pointSizeF() > 0) {
        small.setPointSizeF(font.pointSizeF() * 0.8);
    } else {
        small.setPixelSize(std::max(7, font.pixelSize() * 8 / 10));
    }
    return small;
}

bool IsCombiningMark(char16_t unit) {
    switch (QChar(unit).category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return true;
        default:
            return false;
    }
}

// Whether the font, with the fallbacks Qt would use for it, has a glyph for the Control
// Pictures; without one they would show as empty boxes. Asked once per font.
bool FontShowsControlPictures(const QFont& font) {
    static QHash<QString, bool> known;
    const QString key = font.key();
    if (const auto found = known.constFind(key); found != known.constEnd()) return *found;
    QTextLayout layout(QString(QChar(0x240D)) + QChar(0x240A), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool shows = false;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        shows = !glyphs.isEmpty() && !glyphs.contains(0u);
        if (!shows) break;
    }
    known.insert(key, shows);
    return shows;
}

QTextOption LeftToRight() {
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    return option;
}

// Draws `text` left to right at the start of `area`, centred vertically, from the cache.
void DrawLine(QPainter* painter, const QRectF& area, const QStaticText& text) {
    const qreal top = area.top() + (area.height() - text.size().height()) / 2;
    painter->drawStaticText(QPointF(area.left(), top), text);
}

}  // namespace

int CharacterLineDelegate::firstColumnWidth(const QFont& font) const {
    if (measuredColumn_ >= 0 && font == measuredFont_) return measuredColumn_;
    const QFontMetrics metrics(font);
    const QFontMetrics tagMetrics(TagFont(font));
    measuredFont_ = font;
    return measuredColumn_ = std::max(metrics.horizontalAdvance(QStringLiteral("MM")),
                    tagMetrics.horizontalAdvance(QStringLiteral("ZWNBSP")) + 4);
}

const QStaticText& CharacterLineDelegate::prepared(TextStyle style, const QString& text,
                                                  const QFont& font) const {
    // Laid out once per text and font: shaping a line again for every painted row would cost
    // more than everything else a paint does.
    if (font != cacheFont_) {
        for (auto& texts : cache_) texts.clear();
        cacheFont_ = font;
    }
    auto& texts = cache_[static_cast<int>(style)];
    if (const auto found = texts.constFind(text); found != texts.constEnd()) return *found;
    if (texts.size() >= kCacheLimit) texts.clear();
    QStaticText prepared(text);
    prepared.setTextFormat(Qt::PlainText);
    prepared.setTextOption(LeftToRight());
    prepared.setPerformanceHint(QStaticText::AggressiveCaching);
    prepared.prepare(QTransform(), StyleFont(style, font));
    return *texts.insert(text, prepared);
}

QFont CharacterLineDelegate::StyleFont(TextStyle style, const QFont& font) {
    switch (style) {
        case TextStyle::Large: {
            // Control Pictures are small letters by design; they are drawn larger to be read.
            QFont large(font);
            if (large.pointSizeF() > 0) large.setPointSizeF(large.pointSizeF() * 1.5);
            else large.setPixelSize(large.pixelSize() * 3 / 2);
            return large;
        }
        case TextStyle::Tag:
            return TagFont(font);
        case TextStyle::Normal:
            break;
    }
    return font;
}

void CharacterLineDelegate::drawText(QPainter* painter, const QRectF& area, TextStyle style,
                                     const QString& text, const QFont& font) const {
    // A static text is drawn in the painter's font; with another one it would be laid out anew.
    painter->setFont(StyleFont(style, font));
    DrawLine(painter, area, prepared(style, text, font));
    painter->setFont(font);
}

void CharacterLineDelegate::drawTag(QPainter* painter, const QRectF& column, const QString& tag,
                                    const QFont& font, const QColor& color) const {
    const QStaticText& text = prepared(TextStyle::Tag, tag, font);
    const qreal width = text.size().width() + 4;
    const qreal height = std::min(column.height() - 2, QFontMetricsF(TagFont(font)).height() + 1);
    const QRectF frame(column.left(), column.center().y() - height / 2, width, height);
    QColor frameColor(color);
    frameColor.setAlphaF(0.6f);
    painter->setPen(QPen(frameColor, 1, Qt::DashLine));
    painter->drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter->setPen(color);
    drawText(painter, frame.adjusted(2, 0, 0, 0), TextStyle::Tag, tag, font);
}

void CharacterLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QString line;  // the row's exact line, built once
    constexpr QStyle::State kMarked =
        QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver;
    if ((option.state & kMarked) || (option.features & QStyleOptionViewItem::Alternate) ||
        index.data(Qt::BackgroundRole).isValid()) {
        // The style draws the row's background: selection, focus frame, hover, alternation.
        QStyleOptionViewItem background(option);
        initStyleOption(&background, index);
        line = std::move(background.text);
        background.text.clear();
        background.features &= ~QStyleOptionViewItem::HasDisplay;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    } else {
        line = index.data(Qt::DisplayRole).toString();  // a plain row has no background of its own
    }

    const auto unit = static_cast<char16_t>(index.data(CharacterListModel::UnitRole).toUInt());
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled)
                                           ? QPalette::Normal
                                           : QPalette::Disabled;
    const QColor color = option.palette.color(
        group, selected ? QPalette::HighlightedText : QPalette::Text);

    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(color);

    const QRect inner = option.rect.adjusted(kMargin, 0, -kMargin, 0);
    const int column = firstColumnWidth(option.font);
    const QRectF first(inner.left(), inner.top(), column, inner.height());
    const StandIn standIn = VisibleStandIn(unit, IsCombiningMark(unit));
    const bool asTag = standIn.kind == StandIn::Kind::Tag ||
                       (standIn.kind == StandIn::Kind::Picture &&
                        !FontShowsControlPictures(option.font));
    const std::u16string& drawn =
        standIn.kind == StandIn::Kind::Picture && asTag ? standIn.name : standIn.text;
    const QString shown = ToQString(drawn);
    if (asTag) {
        drawTag(painter, first, shown, option.font, color);
    } else if (standIn.kind == StandIn::Kind::Picture) {
        drawText(painter, first, TextStyle::Large, shown, option.font);
    } else {
        drawText(painter, first, TextStyle::Normal, shown, option.font);
    }

    // The rest of the line after the unit and its tab: " ASCII:[code]".
    const QRectF rest(first.right() + kGap, inner.top(),
                      std::max<qreal>(0, inner.right() - first.right() - kGap), inner.height());
    drawText(painter, rest, TextStyle::Normal, line.mid(2), option.font);
    painter->restore();
}

QSize CharacterLineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex&) const {
    // Every row has this size; measured once per font, since the list asks after every change.
    if (measuredSize_.isValid() && option.font == sizeFont_) return measuredSize_;
    const QFontMetrics metrics(option.font);
    const int width = 2 * kMargin + firstColumnWidth(option.font) + kGap +
                      metrics.horizontalAdvance(QStringLiteral(" ASCII:[-32768]"));
    sizeFont_ = option.font;
    return measuredSize_ = QSize(width, metrics.height() + 2);
}

}  // namespace glyphery::qt
