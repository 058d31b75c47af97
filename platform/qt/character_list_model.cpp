// Rows of the character list for Qt's item views; nothing is stored per row.
#include "platform/qt/character_list_model.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "listing/character_line.h"
#include "listing/row_look.h"
#include "listing/row_tip.h"
#include "platform/qt/qt_text.h"
#include "unicode/utf16.h"

namespace glyphery::qt {
namespace {

constexpr auto kMaxRows = static_cast<std::size_t>(std::numeric_limits<int>::max());

}  // namespace

CharacterListModel::CharacterListModel(const CodePage& page, QObject* parent)
    : QAbstractListModel(parent), listed_(page) {}

void CharacterListModel::ShowCharacters(std::u16string_view text, std::size_t known) {
    const std::optional<std::size_t> vouched = std::exchange(expectedSuffix_, std::nullopt);
    const std::size_t oldSize = listed_.Size();
    const std::size_t newSize = text.size();
    const std::size_t sure = std::min({known, oldSize, newSize});
    const std::size_t prefix = sure + listed_.CommonPrefixFrom(text, sure);
    const std::size_t room = std::min(oldSize, newSize) - prefix;
    const std::size_t suffix = vouched ? std::min(*vouched, room) : listed_.CommonSuffix(text, room);
    const std::size_t removed = oldSize - prefix - suffix;
    const std::size_t inserted = newSize - prefix - suffix;
    if (removed == 0 && inserted == 0) return;
    if ((oldSize > 0 && prefix == 0 && suffix == 0) || oldSize > kMaxRows || newSize > kMaxRows) {
        // Nothing of the old text is left (or the rows are too many for the views to count).
        beginResetModel();
        try {
            listed_.Assign(text);
        } catch (...) {
            endResetModel();
            throw;
        }
        endResetModel();
        return;
    }

    const std::u16string_view units = text.substr(prefix, inserted);
    const int first = static_cast<int>(prefix);
    if (removed == inserted) {
        listed_.Replace(prefix, removed, units);
        CheckListed(text);
        emit dataChanged(index(first), index(static_cast<int>(prefix + removed - 1)));
        return;
    }
    const int lastRemoved = static_cast<int>(prefix + removed) - 1;
    const int lastInserted = static_cast<int>(prefix + inserted) - 1;
    // If the new text cannot be taken in, the views are told what they were promised and then
    // that everything may have changed: they never see rows the model does not hold.
    const auto take = [&] {
        try {
            listed_.Replace(prefix, removed, units);
            CheckListed(text);
        } catch (...) {
            hiddenCount_ = 0;
            if (removed > 0)
                endRemoveRows();
            else
                endInsertRows();
            beginResetModel();
            endResetModel();
            throw;
        }
    };
    if (removed == 0) {
        beginInsertRows({}, first, lastInserted);
        take();
        endInsertRows();
        return;
    }
    beginRemoveRows({}, first, lastRemoved);
    take();
    if (inserted == 0) {
        endRemoveRows();
        return;
    }
    // Units replaced by a different number of units: the old rows go, then the new ones come.
    // Until they come, the rows the listing already holds for them stay hidden.
    hiddenFrom_ = prefix;
    hiddenCount_ = inserted;
    endRemoveRows();
    beginInsertRows({}, first, lastInserted);
    hiddenCount_ = 0;
    endInsertRows();
}

void CharacterListModel::CheckListed([[maybe_unused]] std::u16string_view text) const {
    // Only the changed rows are copied, trusting what the caller vouched for; checked whole in
    // debugging builds.
    Q_ASSERT_X(listed_.Equals(text), "CharacterListModel", "the rows kept are not the text's");
}

std::size_t CharacterListModel::ListingRow(int row) const {
    const auto at = static_cast<std::size_t>(row);
    return at < hiddenFrom_ ? at : at + hiddenCount_;
}

int CharacterListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(std::min(listed_.Size() - hiddenCount_, kMaxRows));
}

QString CharacterListModel::LineAt(int row) const {
    const std::u16string line = FormatCharacterLine(listed_.UnitAt(ListingRow(row)), listed_.Page());
    return ToQString(line);
}

QVariant CharacterListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const char16_t unit = listed_.UnitAt(ListingRow(index.row()));
    const CodePage& page = listed_.Page();
    switch (role) {
        case Qt::DisplayRole:
            return ToQString(FormatCharacterLine(unit, page));
        case Qt::AccessibleTextRole: {
            // Accessible names travel over D-Bus as UTF-8: a NUL or a lone surrogate is read as
            // its short name ("NUL", "D83D") instead of nothing or a question mark.
            const std::u16string line = FormatCharacterLine(unit, page);
            return ToQString(LineFor(line, TextCarrier::Utf8));
        }
        case Qt::ToolTipRole: {
            // Which character, then the row as drawn, its first field isolated: the raw line of
            // an RLO would mirror itself.
            const std::u16string line = FormatCharacterLine(unit, page);
            return ToQString(RowTip(line));
        }
        case Qt::AccessibleDescriptionRole:
            return ToQString(unicode::CodePointName(unit));
        case UnitRole:
            return unsigned{unit};
        case CodeRole:
            return int{AnsiCodeOf(unit, page)};
        default:
            return {};
    }
}

Qt::ItemFlags CharacterListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace glyphery::qt
