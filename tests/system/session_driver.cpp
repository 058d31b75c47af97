// A test driver of the real program: RunGlyphery, exactly as main() runs it, driven from inside
// through typing, a paste, undo and redo, the About box, its System Info button and File, Exit.
// It prints what it saw ("sysinfo=message" when the message box came, "sysinfo=quiet" when the
// press showed nothing, as when a tool was started) and exits with 0 once every step was seen.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "platform/qt/about_box_opener.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/application.h"
#include "platform/qt/character_list_model.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/raw_text_edit.h"
#include "tests/sanitizers/loader_error.h"

namespace {

using glyphery::qt::AboutBoxOpener;
using glyphery::qt::Form1Window;
using glyphery::qt::RawTextEdit;

struct Seen {
    bool edited = false;
    bool aboutShown = false;
    bool pressed = false;
    bool message = false;
    bool ended = false;
    bool identity = false;  // the desktop entry's name and the version, as the program gives them
};

void Drive(Form1Window& window, AboutBoxOpener& about, Seen& seen) {
    RawTextEdit* text1 = window.findChild<RawTextEdit*>("Text1");
    text1->setFocus();
    QTest::keyClick(text1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(text1, " typed");
    QTest::keyClick(text1, Qt::Key_Return);
    QApplication::clipboard()->setText(QString::fromUtf16(u"pasted\r\n\u3042\u202E\u0301\t") + QChar(0) +
                                       "!");
    QTest::keyClick(text1, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(text1, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(text1, Qt::Key_Y, Qt::ControlModifier);
    const QString expected = QStringLiteral("Paste text here typed\r\npasted\r\n") +
                             QString::fromUtf16(u"\u3042\u202E\u0301\t") + QChar(0) + "!";
    seen.edited =
        text1->RawString() == expected && window.ListModel()->rowCount() == static_cast<int>(expected.size());

    QTimer::singleShot(0, qApp, [&] {
        auto* dialog = about.Dialog();
        seen.aboutShown = dialog != nullptr && dialog->isVisible();
        if (!seen.aboutShown) return;
        // Without a tool the press shows the message box; dismiss it from inside its loop.
        QTimer::singleShot(0, qApp, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen.message = true;
                box->button(QMessageBox::Ok)->click();
            }
        });
        dialog->findChild<QPushButton*>("cmdSysInfo")->click();
        seen.pressed = true;
        dialog->findChild<QPushButton*>("cmdOK")->click();
    });
    window.findChild<QAction*>("mnufileabout")->trigger();  // returns once the box has closed

    seen.ended = true;
    window.findChild<QAction*>("mnufileexit")->trigger();
}

}  // namespace

int main(int argc, char** argv) {
    Seen seen;
    int code = 0;
    {
        QApplication app(argc, argv);
        Q_INIT_RESOURCE(glyphery);
        code = glyphery::qt::RunGlyphery([&seen](Form1Window& window, AboutBoxOpener& about) {
            seen.identity =
                QGuiApplication::desktopFileName() == QStringLiteral("org.glyphery.glyphery") &&
                QCoreApplication::applicationVersion() == QStringLiteral(GLYPHERY_PROJECT_VERSION);
            QTimer::singleShot(0, qApp, [&] { Drive(window, about, seen); });
            QTimer::singleShot(60000, qApp, [] {
                std::fprintf(stderr, "driver: the program did not end within 60 s\n");
                std::_Exit(3);
            });
        });
    }
    glyphery::testing_support::ReleaseLoaderErrorText();
    std::printf("driver: identity=%d edited=%d about=%d pressed=%d sysinfo=%s ended=%d exit=%d\n",
                seen.identity, seen.edited, seen.aboutShown, seen.pressed, seen.message ? "message" : "quiet",
                seen.ended, code);
    return code == 0 && seen.identity && seen.edited && seen.aboutShown && seen.pressed && seen.ended ? 0 : 1;
}
