/*
 * Tests CloseOnSignal. Each listed signal must only be noted in its handler, with the close
 * callback run later from the Qt event loop, and SIGPIPE must neither end the process nor ask for
 * a close.
 */
#include "CloseOnSignal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace kestrel {
namespace {

void ProcessEventsUntil(const std::function<bool()>& done, int milliseconds) {
    // Polls the event loop, up to 50 ms a pass, until done or the time runs out, so a missing
    // close fails on the count instead of hanging.
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

TEST(CloseOnSignal, EachSignalRunsTheCloseInTheEventLoop) {
    for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
        int closes = 0;
        // A new guard on each pass, so the count starts at zero for every signal.
        CloseOnSignal guard([&] { ++closes; });
        ASSERT_EQ(::raise(s), 0);  // the process survives: only a byte was written
        EXPECT_EQ(closes, 0) << "the close must not run inside the signal handler";
        ProcessEventsUntil([&] { return closes > 0; }, 5000);
        EXPECT_EQ(closes, 1) << "signal " << s;
    }
}

TEST(CloseOnSignal, ABrokenPipeIsIgnored) {
    int closes = 0;
    CloseOnSignal guard([&] { ++closes; });
    ASSERT_EQ(::raise(SIGPIPE), 0);  // by default this would end the process
    // One pass of the loop is time enough for a close to arrive, had one been asked for.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(closes, 0) << "a broken pipe is no request to close";
}

}  // namespace
}  // namespace kestrel
