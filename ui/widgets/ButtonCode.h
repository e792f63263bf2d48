#pragma once
// Kestrel's mouse button codes: 1 left, 2 right, 4 middle, added up for a
// state of several buttons held at once.
#include <Qt>

namespace kestrel {

inline int ButtonCode(Qt::MouseButtons buttons) {
    int code = 0;
    if (buttons & Qt::LeftButton) code |= 1;
    if (buttons & Qt::RightButton) code |= 2;
    if (buttons & Qt::MiddleButton) code |= 4;
    return code;
}

}  // namespace kestrel
