// The character list's model: the listing's rows, each line built when it is drawn or read.
#pragma once

#include <QAbstractListModel>

#include <cstddef>
#include <optional>

#include "listing/character_listing.h"
#include "listing/fill_character_list.h"
#include "platform/qt/spliced_listing.h"

namespace glyphery::qt {

// Tells its views what a new text changed the way every Qt view understands: rows inserted or
// removed where the text grew or shrank, dataChanged where units were replaced one for one, and
// a reset only when nothing of the old text is left at either end.
class CharacterListModel final : public QAbstractListModel, public CharacterList {
    Q_OBJECT

public:
    enum Role {
        UnitRole = Qt::UserRole + 1,  // the code unit, as an unsigned int
        CodeRole,                     // its code in the active ANSI code page, as an int
    };

    CharacterListModel(const CodePage& page, QObject* parent);

    // Lists every unit of `text`, as if the list were emptied and filled again; `unchanged`
    // units at the start are vouched to be those listed now. The rows between the units kept at
    // both ends are reported removed and inserted (or changed, when as many come as go).
    void ShowCharacters(std::u16string_view text, std::size_t unchanged = 0) override;
    // For the next ShowCharacters only: the caller vouches that the last `units` units of the
    // new text are the last `units` of the text listed now, so they need not be compared.
    void ExpectUnchangedSuffix(std::size_t units) { expectedSuffix_ = units; }

    // The listing of the rows shown now (the last small change written into it).
    const CharacterListing& Listing() const { return listed_.Listing(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The exact line of a row, as it is read and copied.
    QString LineAt(int row) const;

private:
    // The listed row behind a model row: between the removal and the insertion of a
    // replacement, the listing already holds the new units, which the model does not show yet.
    std::size_t ListingRow(int row) const;
    void CheckListed(std::u16string_view text) const;

    SplicedListing listed_;
    std::size_t hiddenFrom_ = 0;  // rows [hiddenFrom_, hiddenFrom_ + hiddenCount_) not yet shown
    std::size_t hiddenCount_ = 0;
    std::optional<std::size_t> expectedSuffix_;
};

}  // namespace glyphery::qt
