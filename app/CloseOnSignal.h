#pragma once
// SIGTERM, SIGHUP and SIGINT would end Kestrel with the working file still
// corrupted and the original only in memory. The handler only writes a byte
// into a pipe; the event loop reads it and runs the same close as the
// window's close button.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace kestrel {

class CloseOnSignal : public QObject {
    Q_OBJECT
public:
    // One instance per process; onSignal runs in the event loop.
    explicit CloseOnSignal(std::function<void()> onSignal, QObject* parent = nullptr);
    ~CloseOnSignal() override;

private:
    void readSignal();
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kestrel
