// Draws one character list row as listing/row_look.h describes it: the unit as a visible
// stand-in in its own column, then its code; a finding's mark as findings/finding_mark.h says.
#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

#include <QPixmap>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "findings/finding_mark.h"

namespace glyphery::qt {

class CharacterLineDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The mark of a row's finding, if its unit is one; no marks without a source.
    using MarkSource = std::function<std::optional<findings::FindingMark>(int row)>;
    void SetMarkSource(MarkSource source) { markSource_ = std::move(source); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The width of the first field's column for a font: wide enough for any stand-in.
    // Measured once per font, since every painted row asks for it.
    int FirstColumnWidth(const QFont& font) const;

    // The ways a piece of a row is drawn, each with its own laid-out texts: the line, a short
    // name, a mark's letter.
    enum class TextStyle { Normal, Tag, Mark };
    static QFont StyleFont(TextStyle style, const QFont& font);
    const QStaticText& Prepared(TextStyle style, const QString& text, const QFont& font) const;
    void DrawText(QPainter* painter, const QRectF& area, TextStyle style, const QString& text,
                  const QFont& font) const;
    // A short name in a small dashed frame at the start of `column`.
    void DrawTag(QPainter* painter, const QRectF& column, const QString& tag, const QFont& font,
                 const QColor& color) const;
    // A finding's mark: the bar at the row's left edge, the letter at its right end.
    void DrawMark(QPainter* painter, const QStyleOptionViewItem& option,
                  const findings::FindingMark& mark) const;

    // A row's background as the style draws it (selection, focus frame, hover, alternation),
    // drawn once per look into a pixmap: every marked row of one size looks the same.
    void DrawBackground(QPainter* painter, const QStyleOptionViewItem& background) const;

    static constexpr qsizetype kCacheLimit = 4096;  // texts kept per style before starting afresh
    mutable QFont cacheFont_;
    mutable std::array<QHash<QString, QStaticText>, 3> cache_;
    mutable QFont sizeFont_;
    mutable QSize measuredSize_;  // invalid until measured
    mutable QFont measuredFont_;
    mutable int measuredColumn_ = -1;
    struct BackgroundKey {
        QSize size;
        qreal ratio = 1;
        QStyle::State state;
        QStyleOptionViewItem::ViewItemFeatures features;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        bool operator==(const BackgroundKey&) const = default;
    };
    static constexpr std::size_t kBackgroundLimit = 8;  // looks kept: selected, focused, hovered...
    mutable std::vector<std::pair<BackgroundKey, QPixmap>> backgrounds_;
    MarkSource markSource_;
};

}  // namespace glyphery::qt
