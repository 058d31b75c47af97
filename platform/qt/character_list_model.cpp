// Rows of the character list for Qt's item views; nothing is stored per row.
#include "platform/qt/character_list_model.h"

#include <algorithm>
#include <limits>

#include "listing/row_look.h"
#include "listing/row_tip.h"
#include "platform/qt/qt_text.h"

namespace glyphery::qt {

CharacterListModel::CharacterListModel(const CodePage& page, QObject* parent)
    : QAbstractListModel(parent), listing_(page) {}

void CharacterListModel::ShowCharacters(std::u16string_view text, std::size_t known) {
    beginResetModel();
    const std::size_t unchanged = listing_.Update(text, known);
    endResetModel();
    constexpr auto kMaxRow = static_cast<std::size_t>(std::numeric_limits<int>::max());
    emit RowsChangeFrom(static_cast<int>(std::min(unchanged, kMaxRow)));
}

int CharacterListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    constexpr auto kMaxRows = static_cast<std::size_t>(std::numeric_limits<int>::max());
    return static_cast<int>(std::min(listing_.RowCount(), kMaxRows));
}

QString CharacterListModel::LineAt(int row) const {
    const std::u16string line = listing_.LineAt(static_cast<std::size_t>(row));
    return ToQString(line);
}

QString CharacterListModel::ReadableListing() const {
    const std::u16string& text = listing_.Text();
    QString all;
    // Built in pieces, so the whole listing is held once, not also as a second copy.
    constexpr std::size_t kPieceRows = 1 << 16;
    constexpr std::size_t kShortLine = 16;  // "A\t ASCII:[65]\n" and the like
    all.reserve(static_cast<qsizetype>(std::min<std::size_t>(
        text.size() * kShortLine, static_cast<std::size_t>(std::numeric_limits<qsizetype>::max() / 4))));
    std::u16string piece;
    piece.reserve(kPieceRows * kShortLine * 2);
    for (std::size_t start = 0; start < text.size(); start += kPieceRows) {
        piece.clear();
        const std::size_t end = std::min(text.size(), start + kPieceRows);
        for (std::size_t row = start; row < end; ++row) {
            if (row > 0) piece.push_back(u'\n');
            AppendReadableLine(piece, text[row], listing_.Page());
        }
        all.append(reinterpret_cast<const QChar*>(piece.data()), static_cast<qsizetype>(piece.size()));
    }
    return all;
}

QVariant CharacterListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return LineAt(index.row());
        case Qt::AccessibleTextRole: {
            // Accessible names travel over D-Bus as UTF-8: a NUL or a lone surrogate is read as
            // its short name ("NUL", "D83D") instead of nothing or a question mark.
            const std::u16string line = listing_.LineAt(row);
            return ToQString(LineFor(line, TextCarrier::Utf8));
        }
        case Qt::ToolTipRole: {
            // Which character, then the row as drawn, its first field isolated: the raw line of
            // an RLO would mirror itself.
            const std::u16string line = listing_.LineAt(row);
            return ToQString(RowTip(line));
        }
        case Qt::AccessibleDescriptionRole:
            return QStringLiteral("U+%1")
                .arg(unsigned{listing_.UnitAt(row)}, 4, 16, QLatin1Char('0'))
                .toUpper();
        case UnitRole:
            return unsigned{listing_.UnitAt(row)};
        case CodeRole:
            return int{listing_.CodeAt(row)};
        default:
            return {};
    }
}

Qt::ItemFlags CharacterListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace glyphery::qt
