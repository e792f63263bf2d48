#include "CloseOnSignal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(CloseOnSignal, EachSignalRunsTheCloseInTheEventLoop) {
    for (int s : {SIGTERM, SIGHUP, SIGINT}) {
        int closes = 0;
        CloseOnSignal guard([&] { ++closes; });
        ASSERT_EQ(::raise(s), 0);  // the process survives: only a byte was written
        EXPECT_EQ(closes, 0) << "the close must not run inside the signal handler";
        QElapsedTimer waited;
        waited.start();
        while (closes == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(closes, 1) << "signal " << s;
    }
}

}  // namespace
}  // namespace kestrel
