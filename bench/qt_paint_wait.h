// Runs the Qt event loop until every watched widget has painted, and every watched item view
// has run its delayed layout and painted what that layout asked for: the benchmarks' "shown on
// screen" point, offscreen included.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace glyphery::bench {

class PaintWait final : public QObject {
public:
    // `widgets` must paint; `views` must run their delayed layout, and paint only if that
    // layout asks for it.
    explicit PaintWait(std::initializer_list<QWidget*> widgets, std::initializer_list<QWidget*> views = {})
        : watched_(widgets), views_(views) {
        Arm();
        for (QWidget* widget : watched_) widget->installEventFilter(this);
    }
    ~PaintWait() override {
        for (QWidget* widget : watched_) widget->removeEventFilter(this);
    }

    // Forgets the paints seen so far.
    void Arm() { painted_.assign(watched_.size(), false); }

    // Processes events until every watched widget has had a paint event since Arm. A widget
    // that never paints within ten seconds ends the run: a figure without its paint would lie.
    void Wait() {
        QElapsedTimer deadline;
        deadline.start();
        while (!AllPainted()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (deadline.elapsed() > 10'000) {
                std::fprintf(stderr, "error: a watched widget did not paint within 10 s\n");
                std::exit(1);
            }
        }
        if (views_.empty()) return;
        // A view's delayed layout is a zero timer started by the change; a zero timer started
        // now fires after it. The repaint the layout asks for is a posted request.
        bool sentinel = false;
        QTimer::singleShot(0, [&sentinel] { sentinel = true; });
        while (!sentinel) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (deadline.elapsed() > 10'000) {
                std::fprintf(stderr, "error: a watched view did not lay out within 10 s\n");
                std::exit(1);
            }
        }
        QCoreApplication::sendPostedEvents();
    }

    // Everything already pending is processed and every watched widget painted.
    void Settle() {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        Arm();
        for (QWidget* widget : watched_) widget->update();
        Wait();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            for (std::size_t i = 0; i < watched_.size(); ++i) {
                if (watched_[i] == watched) painted_[i] = true;
            }
        }
        return false;
    }

private:
    bool AllPainted() const {
        for (bool painted : painted_) {
            if (!painted) return false;
        }
        return true;
    }

    std::vector<QWidget*> watched_;
    std::vector<QWidget*> views_;
    std::vector<bool> painted_;
};

}  // namespace glyphery::bench
