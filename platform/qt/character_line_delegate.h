// Draws one character list row: the unit as a visible stand-in in its own column, then its code.
#pragma once

#include <QFont>
#include <QStyledItemDelegate>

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
    int firstColumnWidth(const QFont& font) const;

    mutable QFont measuredFont_;
    mutable int measuredColumn_ = -1;
};

}  // namespace glyphery::qt
