#pragma once
// Code that must never wait on a FIFO would, when faulty, wait in its open
// for good and hang the test. While a FifoRescue lives, a thread stands by:
// once its patience runs out it opens the FIFO as a writer, again and again,
// so that a reader stuck in its open gets an empty file and the test goes on
// to fail instead of hanging. Code that never waits never meets it.
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace kestrel::testing {

class FifoRescue {
public:
    explicit FifoRescue(std::string fifo, std::chrono::milliseconds patience = std::chrono::seconds(3))
        : fifo_(std::move(fifo)), thread_([this, patience] { standBy(patience); }) {}
    ~FifoRescue() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        woken_.notify_all();
        thread_.join();
    }
    FifoRescue(const FifoRescue&) = delete;
    FifoRescue& operator=(const FifoRescue&) = delete;

    // Whether a reader had to be let go: something waited on the FIFO.
    bool rescued() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return rescued_;
    }

private:
    void standBy(std::chrono::milliseconds patience) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (woken_.wait_for(lock, patience, [this] { return stop_; })) return;
        do {
            // Without a reader a writer's open fails at once (ENXIO).
            const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                rescued_ = true;
                ::close(fd);
            }
        } while (!woken_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; }));
    }

    std::string fifo_;
    mutable std::mutex mutex_;
    std::condition_variable woken_;
    bool stop_ = false;
    bool rescued_ = false;
    std::thread thread_;
};

}  // namespace kestrel::testing
