// The changed bytes' rows, computed from the index on demand.
#include "ChangesModel.h"

#include <algorithm>
#include <limits>

#include "AddressText.h"
#include "HexText.h"

namespace kestrel {

void ChangesModel::setIndex(const ChangeIndex* index) {
    // The reset makes views drop every row and stored model index before the pointer changes.
    beginResetModel();
    index_ = index;
    endResetModel();
}

int ChangesModel::rowCount(const QModelIndex& parent) const {
    // A flat table: items have no child rows, and without an index there are no rows.
    if (parent.isValid() || !index_) return 0;
    // Images are at most 2 GiB, so the count fits; clamped all the same.
    return static_cast<int>(std::min<std::uint64_t>(index_->count(), std::numeric_limits<int>::max()));
}

int ChangesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ChangesModel::data(const QModelIndex& at, int role) const {
    // Rows past the count, for example after a reset the view has not caught up with, show
    // nothing.
    if (!index_ || !at.isValid() || at.row() >= rowCount()) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const ByteDifference change = index_->at(static_cast<std::uint64_t>(at.row()));
    // A change is noted as a fix when its address lies in any of the fixed fields.
    const bool fixed = fixedFields_ && InAnyRegion(*fixedFields_, static_cast<std::int64_t>(change.address));
    if (role == Qt::ToolTipRole)
        return fixed ? QStringLiteral("Written by the checksum fix after the last change") : QVariant();
    switch (at.column()) {
    // The address is narrowed to 32 bits for AddressText.
    case AddressColumn: return QString::fromStdString(AddressText(static_cast<std::int32_t>(change.address)));
    // Byte values are padded to two hex digits, so 0x0A shows as 0A.
    case OldColumn: return QString::fromStdString(PadHex(HexText(change.before), 2));
    case NewColumn: return QString::fromStdString(PadHex(HexText(change.after), 2));
    case NoteColumn: return fixed ? QStringLiteral("fix") : QString();
    default: return {};
    }
}

QVariant ChangesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and other roles are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case AddressColumn: return QStringLiteral("Address");
    case OldColumn: return QStringLiteral("Old");
    case NewColumn: return QStringLiteral("New");
    case NoteColumn: return QStringLiteral("Note");
    default: return {};
    }
}

}  // namespace kestrel
