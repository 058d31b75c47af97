// Draws one character list row as listing/row_look.h describes it: the unit as a visible
// stand-in in its own column, then its code.
#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

#include <QStyledItemDelegate>
#include <array>

namespace glyphery::qt {

class CharacterLineDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The width of the first field's column for a font: wide enough for any stand-in.
    // Measured once per font, since every painted row asks for it.
    int FirstColumnWidth(const QFont& font) const;

    // The two ways a piece of a row is drawn, each with its own laid-out texts.
    enum class TextStyle { Normal, Tag };
    static QFont StyleFont(TextStyle style, const QFont& font);
    const QStaticText& Prepared(TextStyle style, const QString& text, const QFont& font) const;
    void DrawText(QPainter* painter, const QRectF& area, TextStyle style, const QString& text,
                  const QFont& font) const;
    // A short name in a small dashed frame at the start of `column`.
    void DrawTag(QPainter* painter, const QRectF& column, const QString& tag, const QFont& font,
                 const QColor& color) const;

    static constexpr qsizetype kCacheLimit = 4096;  // texts kept per style before starting afresh
    mutable QFont cacheFont_;
    mutable std::array<QHash<QString, QStaticText>, 2> cache_;
    mutable QFont sizeFont_;
    mutable QSize measuredSize_;  // invalid until measured
    mutable QFont measuredFont_;
    mutable int measuredColumn_ = -1;
};

}  // namespace glyphery::qt
