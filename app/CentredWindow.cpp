#include "CentredWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace kestrel {
namespace {

// Watches the window's first moves and resizes after it is shown: the first
// one that comes with a frame (the window manager's reparenting and its frame
// extents arrive as such) centres the window once more, and the watch ends.
// Without a window manager no frame ever comes and the first centring stands.
class CentreOnceFramed : public QObject {
public:
    explicit CentreOnceFramed(QWidget& window) : QObject(&window), window_(&window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == window_ && (type == QEvent::Move || type == QEvent::Resize) &&
            window_->frameGeometry() != window_->geometry()) {
            window_->removeEventFilter(this);
            CentreOnScreen(*window_);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
};

}  // namespace

void CentreOnScreen(QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

void ShowCentred(QWidget& window) {
    CentreOnScreen(window);
    new CentreOnceFramed(window);
    window.show();
    CentreOnScreen(window);
}

}  // namespace kestrel
