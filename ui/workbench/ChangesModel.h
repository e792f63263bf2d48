#pragma once
// The table of changed bytes: one row per change of a ChangeIndex, each row
// found from the index when the view asks for it, so that millions of rows
// cost no memory of their own.
#include <QAbstractTableModel>

#include "ChangeIndex.h"

namespace kestrel {

class ChangesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { AddressColumn, OldColumn, NewColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // The index whose changes the rows show (none: no rows). It must outlive
    // its use here: set another one, or none, before it goes.
    void setIndex(const ChangeIndex* index);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& at, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const ChangeIndex* index_ = nullptr;
};

}  // namespace kestrel
