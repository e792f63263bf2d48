#pragma once
// StoredList1: a list with a check box per row that never scrolls by itself.
#include <QListWidget>

namespace kestrel {

class CheckList : public QListWidget {
    Q_OBJECT
public:
    explicit CheckList(QWidget* parent = nullptr) : QListWidget(parent) {}
};

}  // namespace kestrel
