#pragma once
// FScroll1: a picture box used as a drawn scroller, with a user scale one unit
// wide and ScaleHeight tall, and drawing that persists.
#include <QWidget>

namespace kestrel {

class DrawnScroller : public QWidget {
    Q_OBJECT
public:
    explicit DrawnScroller(QWidget* parent = nullptr) : QWidget(parent) {}
};

}  // namespace kestrel
