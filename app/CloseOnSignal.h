#pragma once
// Signals that would end Kestrel with the working file still corrupted and
// the original only in memory (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1,
// SIGUSR2, SIGALRM) run the same close as the window's close button instead.
// The handler only writes a byte into a pipe; the event loop reads it and
// runs the close. SIGPIPE is ignored: a write to a closed pipe then fails
// like any other write instead of ending the process.
#include <QObject>
#include <csignal>
#include <functional>

class QSocketNotifier;

namespace kestrel {

class CloseOnSignal : public QObject {
    Q_OBJECT
public:
    // One instance per process; onSignal runs in the event loop.
    explicit CloseOnSignal(std::function<void()> onSignal, QObject* parent = nullptr);
    ~CloseOnSignal() override;

    static constexpr int ClosingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

private:
    void readSignal();
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kestrel
