// The About box opened from Form1's menu: modal over the main window, and its System Info button
// ending in the message box when no tool is registered.
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/qt/qt_printers.h"

#include <functional>

#include "listing/table_code_page.h"
#include "platform/qt/about_box_opener.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/character_list_view.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/raw_text_edit.h"
#include "registry/in_memory_registry.h"
#include "tests/qt/form1_with_about_box.h"

namespace glyphery::qt {
namespace {

// Adds one thing to the base fixture: watchdog_ is started with 10000 ms once the base SetUp has
// finished. The helpers and members the tests use, such as SoonInside, OpenFromMenu, window_,
// about_ and returns_, are inherited.
class AboutBoxTest : public Form1WithAboutBox {
protected:
    void SetUp() override {
        Form1WithAboutBox::SetUp();
        watchdog_.start(10000);
    }
};

TEST_F(AboutBoxTest, MainWindowTakesNoInputWhileTheBoxIsOpen) {
    const QString before = window_->Text1()->RawString();
    bool wasModal = false;
    // Starts at -1 so that a callback that never ran fails the later comparison with 0.
    int returnsWhileOpen = -1;
    SoonInside([&] {
        AboutDialog* dialog = about_->Dialog();
        wasModal = dialog && dialog->isVisible() && QApplication::activeModalWidget() == dialog;
        returnsWhileOpen = returns_;
        // Keys and clicks reach the main window through the window system, which blocks them.
        for (Qt::Key key : {Qt::Key_X, Qt::Key_Y, Qt::Key_Return, Qt::Key_Delete}) {
            QTest::keyClick(window_->windowHandle(), key);
        }
        QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(15, 8));
        // OpenFromMenu does not return while the box is open, so the callback itself has to close
        // it.
        dialog->findChild<QPushButton*>("cmdOK")->click();
    });
    OpenFromMenu();
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(returnsWhileOpen, 0);  // the menu command had not returned yet
    EXPECT_EQ(returns_, 1);
    EXPECT_EQ(window_->Text1()->RawString(), before);
    EXPECT_EQ(window_->List1()->model()->rowCount(), 0);
    EXPECT_FALSE(window_->findChild<QMenu*>("mnufile")->isVisible());
}

TEST_F(AboutBoxTest, SystemInfoWithoutAToolShowsTheMessageOverTheOpenBox) {
    QString text, caption;
    int buttons = -1;
    bool iconless = false, boxStillOpen = false;
    SoonInside([&] {
        AboutDialog* dialog = about_->Dialog();
        // This step is handed over before cmdSysInfo is clicked, because that click does not come
        // back until the message box is dismissed. The dialog pointer is captured by value since
        // it is a local of the enclosing callback, while the results live in the test body, which
        // outlasts the whole modal run.
        SoonInside([&, dialog] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // With no message box up nothing is recorded, so buttons stays -1 and the checks after
            // the loop fail.
            if (box == nullptr) return;
            text = box->text();
            caption = box->windowTitle();
            buttons = int(box->buttons().size());
            iconless = box->icon() == QMessageBox::NoIcon;
            EXPECT_EQ(box->parentWidget(), dialog);
            box->button(QMessageBox::Ok)->click();
            // A further step, so the About box is looked at after the message box's own click
            // handler has finished.
            SoonInside([&, dialog] {
                boxStillOpen = dialog->isVisible();
                dialog->findChild<QPushButton*>("cmdOK")->click();
            });
        });
        dialog->findChild<QPushButton*>("cmdSysInfo")->click();
    });
    OpenFromMenu();
    EXPECT_EQ(text, "System Information Is Unavailable At This Time");
    EXPECT_EQ(caption, "Glyphery");
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(iconless);
    EXPECT_TRUE(boxStillOpen);
    EXPECT_EQ(returns_, 1);
}

TEST_F(AboutBoxTest, OneInstanceLoadedAfreshAtEveryOpening) {
    QStringList captions;
    AboutDialog* first = nullptr;
    for (int opening = 0; opening < 2; ++opening) {
        SoonInside([&] {
            AboutDialog* dialog = about_->Dialog();
            if (first == nullptr) first = dialog;
            EXPECT_EQ(dialog, first);
            captions << dialog->windowTitle();
            // Spoils the title, so that reading "About Glyphery" at the second opening proves it
            // was written again and not merely left over from the first.
            dialog->setWindowTitle("changed while open");
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        OpenFromMenu();
    }
    EXPECT_EQ(captions, QStringList({"About Glyphery", "About Glyphery"}));
    EXPECT_EQ(returns_, 2);
}

}  // namespace
}  // namespace glyphery::qt
