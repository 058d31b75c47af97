// Draws one character list row: the unit as a visible stand-in in its own column, then its code.
#pragma once

#include <QStyledItemDelegate>

namespace glyphery::qt {

class CharacterLineDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The width of the first field's column for a font: wide enough for any stand-in.
    static int firstColumnWidth(const QFont& font);
};

}  // namespace glyphery::qt
