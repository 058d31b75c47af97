// How much of the program is alive: Qt objects and widgets, heap bytes in use and resident
// memory, for the soak tests to compare after a warm-up and after a long loop.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>

// Defined by the sanitizer runtimes when the program is built with them: the heap bytes in use
// (freed memory waiting in AddressSanitizer's quarantine not counted), and a call that empties
// the quarantine and gives free memory back to the system, so that resident memory means what
// it means without the sanitizer.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));
extern "C" void __sanitizer_purge_allocator() __attribute__((weak));

namespace glyphery::qt::testing {

struct Footprint {
    qsizetype objects = 0;    // every QObject under the application and the top-level widgets
    qsizetype widgets = 0;    // QApplication::allWidgets()
    qsizetype topLevels = 0;  // QApplication::topLevelWidgets()
    std::size_t heapBytes = 0;
    std::size_t residentBytes = 0;
};

inline std::size_t HeapBytesInUse() {
    if (__sanitizer_get_current_allocated_bytes != nullptr) return __sanitizer_get_current_allocated_bytes();
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Resident memory now, from /proc/self/statm (its second field, in pages).
inline std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The most resident memory the process has had, from VmHWM in /proc/self/status.
inline std::size_t PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
}

// Lets posted events run and objects deleted later go, as a return to the event loop would.
inline void SettleEvents() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

inline Footprint MeasureFootprint() {
    SettleEvents();
    Footprint footprint;
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    footprint.topLevels = topLevels.size();
    footprint.widgets = QApplication::allWidgets().size();
    footprint.objects = qApp->findChildren<QObject*>().size();
    for (const QWidget* window : topLevels) footprint.objects += 1 + window->findChildren<QObject*>().size();
    footprint.heapBytes = HeapBytesInUse();
    if (__sanitizer_purge_allocator != nullptr) __sanitizer_purge_allocator();
    footprint.residentBytes = ResidentBytes();
    return footprint;
}

inline std::size_t Megabytes(std::size_t count) { return count * 1024 * 1024; }

// Leeway for resident memory: GLYPHERY_SOAK_RSS_SLACK_MB when set (a sanitizer's quarantine
// keeps freed memory resident for a while), else `standard` megabytes.
inline std::size_t ResidentSlack(std::size_t standard) {
    bool ok = false;
    const int megabytes = qEnvironmentVariableIntValue("GLYPHERY_SOAK_RSS_SLACK_MB", &ok);
    return Megabytes(ok && megabytes > 0 ? static_cast<std::size_t>(megabytes) : standard);
}

// The same objects and widgets as after the warm-up, heap growth within `heapBound` and resident
// growth within the slack; the figures are printed for the record either way.
inline void ExpectNoGrowth(const char* what, const Footprint& before, const Footprint& after,
                           std::size_t heapBound, std::size_t residentBound) {
    std::printf(
        "[footprint] %s: objects %lld -> %lld, widgets %lld -> %lld, top-level %lld -> %lld, "
        "heap %.2f -> %.2f MB, resident %.1f -> %.1f MB\n",
        what, static_cast<long long>(before.objects), static_cast<long long>(after.objects),
        static_cast<long long>(before.widgets), static_cast<long long>(after.widgets),
        static_cast<long long>(before.topLevels), static_cast<long long>(after.topLevels),
        before.heapBytes / 1048576.0, after.heapBytes / 1048576.0, before.residentBytes / 1048576.0,
        after.residentBytes / 1048576.0);
    std::fflush(stdout);
    EXPECT_EQ(after.objects, before.objects) << what;
    EXPECT_EQ(after.widgets, before.widgets) << what;
    EXPECT_EQ(after.topLevels, before.topLevels) << what;
    EXPECT_LE(after.heapBytes, before.heapBytes + heapBound)
        << what << ": heap grew by " << (after.heapBytes - before.heapBytes) << " bytes";
    EXPECT_LE(after.residentBytes, before.residentBytes + residentBound)
        << what << ": resident memory grew by " << (after.residentBytes - before.residentBytes) << " bytes";
}

}  // namespace glyphery::qt::testing
