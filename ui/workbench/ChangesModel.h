#pragma once
// The table of changed bytes: one row per change of a ChangeIndex, each row
// found from the index when the view asks for it, so that millions of rows
// cost no memory of their own. A byte that the checksum fix wrote is noted
// as a fix.
#include <QAbstractTableModel>
#include <vector>

#include "ByteRegion.h"
#include "ChangeIndex.h"

namespace kestrel {

class ChangesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { AddressColumn, OldColumn, NewColumn, NoteColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // The index whose changes the rows show (none: no rows). It must outlive
    // its use here: set another one, or none, before it goes.
    void setIndex(const ChangeIndex* index);
    // The checksum fields the last write fixed (0-based), read when a row is
    // shown; it must outlive the model (none: no fixes).
    void setFixedFields(const std::vector<ByteRegion>* fields) { fixedFields_ = fields; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& at, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const ChangeIndex* index_ = nullptr;
    const std::vector<ByteRegion>* fixedFields_ = nullptr;
};

}  // namespace kestrel
