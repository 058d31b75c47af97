// Resident memory of Form1 while two different huge texts are pasted over each other again and
// again (Ctrl+A, Ctrl+V, the list filled each time) and after the text is emptied, as JSON.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_text.h"
#include "bench/qt_paint_wait.h"
#include "listing/table_code_page.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/raw_text_edit.h"

namespace {

// One "Name:  <n> kB" field of a /proc status file, in KiB.
std::optional<long> StatusKib(const char* file, std::string_view field) {
    std::ifstream status(file);
    std::string line;
    while (std::getline(status, line)) {
        if (line.size() > field.size() && line.compare(0, field.size(), field) == 0 &&
            line[field.size()] == ':') {
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
        }
    }
    return std::nullopt;
}

long ResidentKib() { return StatusKib("/proc/self/status", "VmRSS").value_or(-1); }
// VmHWM is brought up to date lazily and can lag behind a VmRSS just read.
long PeakResidentKib(const std::vector<long>& seen) {
    long peak = StatusKib("/proc/self/status", "VmHWM").value_or(-1);
    for (long kib : seen) peak = std::max(peak, kib);
    return peak;
}

// Stops the run before the machine runs short: another paste must not be able to exhaust it.
constexpr long kKeepAvailableKib = 1L << 20;  // 1 GiB

std::optional<long> ParseCount(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value <= 0) return std::nullopt;
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<long> pastes = argc > 1 ? ParseCount(argv[1]) : 30;
    const std::optional<long> units = argc > 2 ? ParseCount(argv[2]) : 10'000'000;
    if (argc > 3 || !pastes || !units) {
        std::fprintf(stderr, "usage: %s [pastes (30)] [units per text (10000000)]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    using glyphery::bench::Shape;
    const auto n = static_cast<std::size_t>(*units);
    // Two texts that differ from their first unit on, both with line breaks (prose in lines and
    // the mixed text), so that every paste replaces the whole text.
    const QString texts[2] = {glyphery::qt::ToQString(glyphery::bench::ShapedText(Shape::Lines, n)),
                              glyphery::qt::ToQString(glyphery::bench::MixedText(n))};

    glyphery::qt::Form1Window window(*glyphery::FindTableCodePage(1252), [](QWidget*) {});
    window.show();
    auto* text1 = window.findChild<glyphery::qt::RawTextEdit*>(QStringLiteral("Text1"));
    auto* list1 = window.findChild<QAbstractItemView*>(QStringLiteral("List1"));
    if (text1 == nullptr || list1 == nullptr || list1->model() == nullptr) {
        std::fprintf(stderr, "error: Form1 has no Text1 or no List1\n");
        return 1;
    }
    text1->setFocus();
    glyphery::bench::PaintWait painted({text1->viewport(), list1->viewport()}, {list1});
    painted.Settle();
    const long before = ResidentKib();

    // Replaces the whole text the way a user does, and waits until both controls have painted.
    const auto replaceAll = [&](const QString* text) {
        QTest::keyClick(text1, Qt::Key_A, Qt::ControlModifier);
        painted.Arm();
        if (text != nullptr) {
            QGuiApplication::clipboard()->setText(*text);
            QTest::keyClick(text1, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClick(text1, Qt::Key_Delete);
        }
        painted.Wait();
        const std::size_t expected = text != nullptr ? n : 0;
        return text1->RawUnits().size() == expected &&
               list1->model()->rowCount() == static_cast<int>(expected);
    };

    std::vector<long> rss;
    bool stopped = false;
    for (long paste = 0; paste < *pastes; ++paste) {
        const std::optional<long> available = StatusKib("/proc/meminfo", "MemAvailable");
        if (available && *available < kKeepAvailableKib) {
            std::fprintf(stderr, "stopped after %ld pastes: less than 1 GiB of memory left\n", paste);
            stopped = true;
            break;
        }
        if (!replaceAll(&texts[paste % 2])) {
            std::fprintf(stderr, "error: paste %ld did not arrive whole\n", paste + 1);
            return 1;
        }
        rss.push_back(ResidentKib());
        std::fprintf(stderr, "paste %ld: VmRSS %ld KiB\n", paste + 1, rss.back());
    }
    if (!replaceAll(nullptr)) {
        std::fprintf(stderr, "error: the text was not emptied\n");
        return 1;
    }
    const long empty = ResidentKib();
    malloc_trim(0);  // what is still held, once freed memory has gone back to the system
    const long trimmed = ResidentKib();

    std::string series;
    for (long kib : rss) series += (series.empty() ? "" : ", ") + std::to_string(kib);
    std::printf(
        "{\"units\": %ld, \"pastes\": %zu, \"pastes_asked\": %ld, \"stopped_early\": %s, "
        "\"rss_before_kib\": %ld, \"rss_kib\": [%s], \"rss_after_empty_kib\": %ld, "
        "\"rss_after_empty_trimmed_kib\": %ld, \"peak_rss_kib\": %ld}\n",
        *units, rss.size(), *pastes, stopped ? "true" : "false", before, series.c_str(), empty, trimmed,
        PeakResidentKib(rss));
    return 0;
}
