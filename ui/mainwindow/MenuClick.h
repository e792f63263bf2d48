#pragma once
// Connects a menu item's click to its handler. A check mark is the handler's
// business alone: Qt flips a checkable item's mark before it reports the click,
// so the flip is undone first and the handler sees the mark as the user saw it.
#include <QAction>
#include <QObject>
#include <utility>

namespace kestrel {

template <typename Handler>
void OnMenuClick(QAction* item, QObject* context, Handler handler) {
    QObject::connect(item, &QAction::triggered, context, [item, handler = std::move(handler)] {
        if (item->isCheckable()) item->setChecked(!item->isChecked());
        handler();
    });
}

}  // namespace kestrel
