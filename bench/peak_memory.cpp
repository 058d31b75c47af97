// Peak resident memory of Form1 after a paste of n units (default 1,000,000), with the list
// filled as usual ("list") or with the list left empty ("empty"), printed as one JSON object.
// Each mode runs in a process of its own, so that the two peaks are comparable.
#include <QApplication>
#include <QClipboard>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/bench_text.h"
#include "bench/qt_paint_wait.h"
#include "listing/table_code_page.h"
#include "platform/qt/character_list_model.h"
#include "platform/qt/character_list_view.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/raw_text_edit.h"

namespace {

// VmHWM: the most resident memory the process has had, in KiB.
long PeakResidentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "list") != 0 && std::strcmp(argv[1], "empty") != 0)) {
        std::fprintf(stderr, "usage: %s list|empty [units]\n", argv[0]);
        return 2;
    }
    const bool withList = std::strcmp(argv[1], "list") == 0;
    const long units = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1'000'000;
    if (units <= 0) {
        std::fprintf(stderr, "error: the number of units must be positive\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const glyphery::CodePage* page = glyphery::FindTableCodePage(1252);
    glyphery::qt::Form1Window window(*page, [](QWidget*) {});
    if (!withList) {
        // The same window, but no change of the text reaches the list.
        QObject::disconnect(window.Text1(), &glyphery::qt::RawTextEdit::RawTextChanged, nullptr, nullptr);
    }
    window.show();
    glyphery::bench::PaintWait painted{window.Text1()->viewport()};
    painted.Settle();
    QGuiApplication::clipboard()->setText(
        glyphery::qt::ToQString(glyphery::bench::MixedText(static_cast<std::size_t>(units))));
    window.Text1()->selectAll();  // the paste replaces the initial text
    painted.Arm();
    window.Text1()->paste();
    painted.Wait();
    // The list's delayed layout and paint; nothing to do when it stays empty.
    glyphery::bench::PaintWait listed({}, {window.List1()});
    listed.Wait();

    const long rows = window.ListModel()->rowCount();
    if (window.Text1()->RawUnits().size() != static_cast<std::size_t>(units) ||
        rows != (withList ? units : 0)) {
        std::fprintf(stderr, "error: the paste did not arrive whole\n");
        return 1;
    }
    std::printf("{\"mode\": \"%s\", \"units\": %ld, \"rows\": %ld, \"peak_rss_kib\": %ld}\n", argv[1], units,
                rows, PeakResidentKib());
    return 0;
}
