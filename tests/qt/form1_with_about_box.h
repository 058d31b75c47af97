// A fixture of the Qt tests: Form1 shown and active, with the real About box over a registry
// without System Information entries, and a watchdog that closes a modal loop left open.
#pragma once

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "listing/table_code_page.h"
#include "platform/qt/about_box_opener.h"
#include "platform/qt/form1_window.h"
#include "tests/support/test_registry.h"

namespace glyphery::qt {

// Calls `step` from inside whatever modal loop runs next.
inline void SoonInside(std::function<void()> step) { QTimer::singleShot(0, qApp, std::move(step)); }

class Form1WithAboutBox : public ::testing::Test {
protected:
    void SetUp() override {
        page_ = FindTableCodePage(1252);
        ASSERT_NE(page_, nullptr);
        about_ = std::make_unique<AboutBoxOpener>(*page_, registry_);
        window_ = std::make_unique<Form1Window>(*page_, [this](QWidget* owner) {
            about_->Open(owner);
            ++returns_;
        });
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        // A loop left open by a failure is closed, so that the test ends instead of hanging.
        watchdog_.setSingleShot(true);
        QObject::connect(&watchdog_, &QTimer::timeout, qApp, [] {
            while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
    }

    // Returns once the box has closed again.
    void OpenFromMenu() { window_->findChild<QAction*>("mnufileabout")->trigger(); }

    TestRegistry registry_;  // no System Information entries at all
    const CodePage* page_ = nullptr;
    std::unique_ptr<AboutBoxOpener> about_;
    std::unique_ptr<Form1Window> window_;
    QTimer watchdog_;
    int returns_ = 0;  // how often the About command has returned
};

}  // namespace glyphery::qt
