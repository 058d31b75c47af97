// GoogleTest's customisation header for the Windows build: MinGW's win32 thread model has no
// std::mutex or std::condition_variable, which GoogleTest needs only for its Notification.
#pragma once

#include <atomic>
#include <thread>

#define GTEST_HAS_NOTIFICATION_ 1
namespace testing {
namespace internal {

// A one-shot flag that one thread raises and another waits for.
class Notification {
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;
    void Notify() { notified_.store(true, std::memory_order_release); }
    void WaitForNotification() {
        while (!notified_.load(std::memory_order_acquire)) {
            std::this_thread::yield();
        }
    }

private:
    std::atomic<bool> notified_{false};
};

}  // namespace internal
}  // namespace testing
