// Row drawing: the first field isolated left to right in a fixed column, so codes line up and
// right-to-left text, marks or controls cannot move or spill out of their row.
#include "platform/qt/character_line_delegate.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "listing/row_look.h"
#include "platform/qt/qt_text.h"

namespace glyphery::qt {
namespace {

// The list font at `scale`.
QFont ScaledFont(const QFont& font, double scale) {
    QFont small(font);
    // A QFont holds its size in points or in pixels, and pointSizeF() is -1 when it was set in
    // pixels. That case is scaled and rounded in whole pixels, at least 1 because Qt rejects a
    // pixel size of zero.
    if (font.pointSizeF() > 0) {
        small.setPointSizeF(font.pointSizeF() * scale);
    } else {
        small.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * scale))));
    }
    return small;
}

// The list font at the short names' scale.
QFont TagFont(const QFont& font) { return ScaledFont(font, kRowLayout.tagScale); }

QColor ToQColor(const findings::MarkColour& colour) { return {colour.red, colour.green, colour.blue}; }

RowPixels PixelsFor(const QFont& font) { return RowPixelsFor(QFontMetrics(font).height()); }

QTextOption LeftToRight() {
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    // Fixed rather than taken from the text, so a right-to-left unit cannot turn the line's
    // direction and alignment around.
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    return option;
}

// Draws `text` left to right at the start of `area`, centred vertically, from the cache.
void DrawLine(QPainter* painter, const QRectF& area, const QStaticText& text) {
    // Half the spare height goes above the text: an area 20 high with text 14 high starts it 3
    // below the top.
    const qreal top = area.top() + (area.height() - text.size().height()) / 2;
    painter->drawStaticText(QPointF(area.left(), top), text);
}

}  // namespace

int CharacterLineDelegate::FirstColumnWidth(const QFont& font) const {
    // measuredColumn_ is -1 until the first measurement; after that only a different font leads to
    // a new one.
    if (measuredColumn_ >= 0 && font == measuredFont_) return measuredColumn_;
    const QFontMetrics metrics(font);
    const QFontMetrics tagMetrics(TagFont(font));
    int widestTag = 0;
    for (const std::u16string& name : TagSamples()) {
        widestTag = std::max(widestTag, tagMetrics.horizontalAdvance(ToQString(name)));
    }
    measuredFont_ = font;
    return measuredColumn_ = glyphery::FirstColumnWidth(metrics.horizontalAdvance(ToQString(kPlainSample)),
                                                        widestTag, PixelsFor(font));
}

// The reference points into the style's hash, so it holds only until another text is added to that
// style or the font changes. Asking again for the same text and font changes nothing, which lets
// DrawTag and DrawMark keep theirs across DrawText.
const QStaticText& CharacterLineDelegate::Prepared(TextStyle style, const QString& text,
                                                   const QFont& font) const {
    // Laid out once per text and font: shaping a line again for every painted row would cost
    // more than everything else a paint does.
    if (font != cacheFont_) {
        // All three styles derive their fonts from this one, so a new list font makes every cached
        // layout stale.
        for (auto& texts : cache_) texts.clear();
        cacheFont_ = font;
    }
    auto& texts = cache_[static_cast<int>(style)];
    if (const auto found = texts.constFind(text); found != texts.constEnd()) return *found;
    // Clearing comes before the insertion, so the entry returned below survives it.
    if (texts.size() >= kCacheLimit) texts.clear();
    QStaticText prepared(text);
    // The default format guesses from the content, and a line holding markup characters could be
    // taken for rich text.
    prepared.setTextFormat(Qt::PlainText);
    prepared.setTextOption(LeftToRight());
    prepared.setPerformanceHint(QStaticText::AggressiveCaching);
    // Laying out now, in the font used for drawing, makes size() right before the first draw; the
    // callers place text and frames by it.
    prepared.prepare(QTransform(), StyleFont(style, font));
    return *texts.insert(text, prepared);
}

QFont CharacterLineDelegate::StyleFont(TextStyle style, const QFont& font) {
    switch (style) {
        case TextStyle::Tag:
            return TagFont(font);
        case TextStyle::Mark:
            return ScaledFont(font, findings::kMarkLayout.letterScale);
        case TextStyle::Normal:
            break;
    }
    return font;
}

void CharacterLineDelegate::DrawText(QPainter* painter, const QRectF& area, TextStyle style,
                                     const QString& text, const QFont& font) const {
    // A static text is drawn in the painter's font; with another one it would be laid out anew.
    painter->setFont(StyleFont(style, font));
    DrawLine(painter, area, Prepared(style, text, font));
    painter->setFont(font);
}

void CharacterLineDelegate::DrawTag(QPainter* painter, const QRectF& column, const QString& tag,
                                    const QFont& font, const QColor& color) const {
    const QStaticText& text = Prepared(TextStyle::Tag, tag, font);
    const RowPixels pixels = PixelsFor(font);
    const qreal width = text.size().width() + 2 * pixels.tagPadding;
    const qreal height = pixels.FrameHeight(QFontMetrics(TagFont(font)).height());
    // The frame hugs the name and does not fill the column: a name 20 wide with a padding of 3
    // gets a frame 26 wide, centred on the row's height.
    const QRectF frame(column.left(), column.center().y() - height / 2, width, height);
    QColor frameColor(color);
    frameColor.setAlphaF(0.6f);
    painter->setPen(QPen(frameColor, 1, Qt::DashLine));
    // A pen 1 wide straddles its outline, so half a pixel of inset keeps the stroke inside the
    // frame: edges at 4 and 30 are drawn along 4.5 and 29.5.
    painter->drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    // Back to the solid, opaque pen, or the name would be drawn in the frame's fainter colour.
    painter->setPen(color);
    DrawText(painter, frame.adjusted(pixels.tagPadding, 0, 0, 0), TextStyle::Tag, tag, font);
}

void CharacterLineDelegate::DrawMark(QPainter* painter, const QStyleOptionViewItem& option,
                                     const findings::FindingMark& mark) const {
    const QColor colour = ToQColor(mark.colour);
    const RowPixels pixels = PixelsFor(option.font);
    // At least one pixel, so the bar stays visible with a small font.
    const int barWidth =
        std::max(1, static_cast<int>(std::lround(pixels.fontHeight * findings::kMarkLayout.barWidth)));
    painter->fillRect(QRect(option.rect.left(), option.rect.top(), barWidth, option.rect.height()), colour);
    const QString letter(QChar(mark.letter));
    const QStaticText& text = Prepared(TextStyle::Mark, letter, option.font);
    // QRect::right() is the last pixel inside, hence the 1: a row from 0, 200 wide, has right()
    // 199, and with a margin of 4 the letter ends at 196.
    const qreal right = option.rect.right() + 1 - pixels.margin;
    const QRectF area(right - text.size().width(), option.rect.top(), text.size().width(),
                      option.rect.height());
    painter->setPen(colour);
    DrawText(painter, area, TextStyle::Mark, letter, option.font);
}

void CharacterLineDelegate::DrawBackground(QPainter* painter, const QStyleOptionViewItem& background) const {
    const QWidget* widget = background.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Only what the style draws for any row: a row with an icon, a check box or a brush of its
    // own is drawn by the style directly.
    const bool plain = !(background.features &
                         (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator)) &&
                       background.backgroundBrush.style() == Qt::NoBrush;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    if (!plain || background.rect.isEmpty()) {
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
        return;
    }
    // The key holds the row's size but not its position, so rows that look alike share one picture
    // wherever they are.
    const BackgroundKey key{background.rect.size(),        ratio, background.state, background.features,
                            background.palette.cacheKey(), style};
    auto found = std::find_if(backgrounds_.begin(), backgrounds_.end(),
                              [&key](const auto& entry) { return entry.first == key; });
    if (found == backgrounds_.end()) {
        // Sized in device pixels to stay sharp on scaled screens: a 200 by 20 row at ratio 2 takes
        // 400 by 40, and the ratio set next makes it draw at 200 by 20 again.
        QPixmap pixmap(background.rect.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        // A new pixmap's content is undefined, and the style may leave parts of the row unpainted.
        pixmap.fill(Qt::transparent);
        QPainter into(&pixmap);
        QStyleOptionViewItem atOrigin(background);
        atOrigin.rect.moveTo(0, 0);
        style->drawControl(QStyle::CE_ItemViewItem, &atOrigin, &into, widget);
        // Painting has to end before the pixmap is copied into the cache.
        into.end();
        // The look added first goes first, however recently it was used.
        if (backgrounds_.size() >= kBackgroundLimit) backgrounds_.erase(backgrounds_.begin());
        backgrounds_.emplace_back(key, pixmap);
        // Adding an entry may move the vector's storage, so the iterator is taken anew.
        found = std::prev(backgrounds_.end());
    }
    painter->drawPixmap(background.rect.topLeft(), found->second);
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
        // The text is taken out and HasDisplay cleared so that the style paints the background
        // alone; the line itself is drawn below, field by field.
        line = std::move(background.text);
        background.text.clear();
        background.features &= ~QStyleOptionViewItem::HasDisplay;
        DrawBackground(painter, background);
    } else {
        line = index.data(Qt::DisplayRole).toString();  // a plain row has no background of its own
    }

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    const QColor color = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);

    // The clip, font and pens set from here on, DrawMark's colour included, are undone by
    // restore() and do not reach the next row.
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(color);

    const RowPixels pixels = PixelsFor(option.font);
    const QRect inner = option.rect.adjusted(pixels.margin, 0, -pixels.margin, 0);
    const int column = FirstColumnWidth(option.font);
    // With a margin of 4, a column of 40 and a gap of 6, a row at 0 has its first field from 4 to
    // 44 and the rest from 50, whatever the first field's own width.
    const QRectF first(inner.left(), inner.top(), column, inner.height());
    const RowLook look = LookOfLine(ToU16StringView(line));
    const QString shown = ToQString(look.standIn.text);
    if (look.standIn.Framed()) {
        DrawTag(painter, first, shown, option.font, color);
    } else {
        DrawText(painter, first, TextStyle::Normal, shown, option.font);
    }

    // The rest of the line after the unit and its tab: " ASCII:[code]".
    const qreal restLeft = first.right() + pixels.gap;
    const QRectF rest(restLeft, inner.top(), std::max<qreal>(0, inner.right() - restLeft), inner.height());
    DrawText(painter, rest, TextStyle::Normal, ToQString(look.rest), option.font);
    if (markSource_) {
        // Asked at every paint, so no mark is kept here; it is drawn last, over the text.
        if (const std::optional<findings::FindingMark> mark = markSource_(index.row()))
            DrawMark(painter, option, *mark);
    }
    painter->restore();
}

QSize CharacterLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Every row has this size; measured once per font, since the list asks after every change.
    if (measuredSize_.isValid() && option.font == sizeFont_) return measuredSize_;
    const QFontMetrics metrics(option.font);
    const RowPixels pixels = PixelsFor(option.font);
    // The sample ends in the lowest 16-bit signed number, which has the most characters such a
    // code can have.
    const int width = 2 * pixels.margin + FirstColumnWidth(option.font) + pixels.gap +
                      metrics.horizontalAdvance(QStringLiteral(" ASCII:[-32768]"));
    sizeFont_ = option.font;
    return measuredSize_ = QSize(width, pixels.rowHeight);
}

}  // namespace glyphery::qt
