#pragma once
// Which focus changes are the user's moves from one control to another. The
// window's reactivation, and a menu or dialog handing the focus back, only
// return it to the control that had it.
#include <QFocusEvent>

namespace kestrel {

inline bool IsFocusMove(const QFocusEvent& event) {
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

}  // namespace kestrel
