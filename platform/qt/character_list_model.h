// The character list's model: the listing's rows, each line built when it is drawn or read.
#pragma once

#include <QAbstractListModel>

#include "listing/character_listing.h"
#include "listing/fill_character_list.h"

namespace glyphery::qt {

class CharacterListModel final : public QAbstractListModel, public CharacterList {
    Q_OBJECT

public:
    enum Role {
        UnitRole = Qt::UserRole + 1,  // the code unit, as an unsigned int
        CodeRole,                     // its code in the active ANSI code page, as an int
    };

    CharacterListModel(const CodePage& page, QObject* parent);

    // Empties the list and lists every unit of `text` (one model reset).
    void ShowCharacters(std::u16string_view text, std::size_t unchanged = 0) override;

    const CharacterListing& Listing() const { return listing_; }

signals:
    // Sent with every new text, right after the reset: the rows before `row` show what they
    // showed before, so a view need not draw them again.
    void RowsChangeFrom(int row);

public:
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The exact line of a row, as it is read and copied.
    QString LineAt(int row) const;
    // Every row's readable line (stand-ins in angle brackets, no control or break inside a
    // line), separated by LF: a listing copied whole pastes as one line per row.
    QString ReadableListing() const;

private:
    CharacterListing listing_;
};

}  // namespace glyphery::qt
