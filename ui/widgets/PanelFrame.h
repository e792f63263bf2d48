#pragma once
// A plain frame that tells when the pointer moves over its bare background,
// not over one of its controls: the window lifts its pressed-looking image
// buttons then.
#include <QFrame>

namespace kestrel {

class PanelFrame : public QFrame {
    Q_OBJECT

public:
    explicit PanelFrame(QWidget* parent = nullptr);

signals:
    void pointerOverBackground();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace kestrel
