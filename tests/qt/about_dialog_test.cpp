// Offscreen tests of the About box: its modal life, keys, control places, picture and messages.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "about/frm_about_layout.h"
#include "core/twips.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/plain_message_box.h"

namespace glyphery::qt {
namespace {

// Differs from QDialog::Accepted (1) and QDialog::Rejected (0), so a dialog ended by the watchdog
// can't pass for one that closed in either normal way.
constexpr int kTimedOut = -77;
const QString kBackground = QStringLiteral(":/glyphery/about-background.jpg");

// Runs a modal loop and does `act` from inside it; closes whatever is still modal after a
// few seconds so that a box that fails to close fails the test instead of hanging it.
void RunInsideModalLoop(const std::function<void()>& start, const std::function<void()>& act, bool& acted) {
    acted = false;
    // Queued before start() because start() blocks: the zero timer fires once the modal loop
    // handles events. act and acted are captured by reference, so start() must run such a loop
    // before it returns.
    QTimer::singleShot(0, qApp, [&] {
        acted = true;
        act();
    });
    // A local timer, so it is destroyed on return and can't close a dialog of a later run. Being
    // single-shot, it ends at most one dialog.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [] {
        // QMessageBox is a QDialog too, so the same cast serves both the About box and the plain
        // message box.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->done(kTimedOut);
        }
    });
    watchdog.start(5000);
    start();
}

// Gives each test a fresh owner and a dialog that is built but not yet opened. Tests look at the
// built dialog directly or go through OpenAndAct, whose callback must close the box, or else the
// watchdog does so after five seconds.
class AboutDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner_.setGeometry(100, 80, 500, 400);
        owner_.setWindowIcon(QIcon(QStringLiteral(":/glyphery/icon-32.png")));
        dialog_ = new AboutDialog(&owner_);
    }

    // Opens the box and runs `act` while it is shown; returns openModal()'s result.
    int OpenAndAct(const std::function<void()>& act) {
        // Holds the timeout value until OpenModal returns, so a run that never got a result does
        // not look like an accepted or rejected one.
        int result = kTimedOut;
        bool acted = false;
        RunInsideModalLoop([&] { result = dialog_->OpenModal(); }, act, acted);
        EXPECT_TRUE(acted);
        EXPECT_FALSE(dialog_->isVisible());
        return result;
    }

    // Searches by object name and type together, at any depth. The result is null when either does
    // not match, so a wrong type shows up as a missing child.
    template <typename T>
    T* Child(const char* name) const {
        return dialog_->findChild<T*>(QString::fromLatin1(name));
    }

    int ScreenDpi() const { return qRound(dialog_->screen()->logicalDotsPerInch()); }

    // The rectangle the layout table gives a control, in pixels of the dialog's client area. Each
    // of the four numbers is converted by itself, so the width is the converted width and not the
    // difference of two converted edges. A twip is 1/1440 inch: at 96 dpi, 15 twips make one
    // pixel.
    QRect Place(const ControlLayout& control) const {
        const int dpi = ScreenDpi();
        return QRect(TwipsToPixels(control.left, dpi), TwipsToPixels(control.top, dpi),
                     TwipsToPixels(control.width, dpi), TwipsToPixels(control.height, dpi));
    }

    QWidget owner_;          // stands in for the main window
    AboutDialog* dialog_{};  // owned by owner_
};

// Checks the texts that opening the box writes over the design texts. The ASSERT lines leave only
// this helper, so the caller carries on after a missing label; they are there to keep the text
// checks from using a null pointer.
void ExpectLoaded(AboutDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Glyphery"));
    auto* title = dialog.findChild<QLabel*>(QStringLiteral("lblTitle"));
    auto* version = dialog.findChild<QLabel*>(QStringLiteral("lblVersion"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Glyphery"));
    EXPECT_EQ(version->text(), QStringLiteral("Version " GLYPHERY_PROJECT_VERSION));
}

// The dialog is built but never opened here, so these are the texts before loading. The ampersand
// in "&System Info..." marks the shortcut letter and is part of what text() returns.
TEST_F(AboutDialogTest, BeforeLoadingShowsTheDesignTexts) {
    EXPECT_EQ(Child<QLabel>("lblTitle")->text(), QStringLiteral("Application Title"));
    EXPECT_EQ(Child<QLabel>("lblVersion")->text(), QStringLiteral("Version"));
    EXPECT_EQ(Child<QPushButton>("cmdOK")->text(), QStringLiteral("OK"));
    EXPECT_EQ(Child<QPushButton>("cmdSysInfo")->text(), QStringLiteral("&System Info..."));
    EXPECT_TRUE(Child<QLabel>("lblDescription_0")->text().startsWith(QStringLiteral("A simple little")));
    EXPECT_TRUE(Child<QLabel>("lblDescription_1")->text().startsWith(QChar(0x00A9)));
}

TEST_F(AboutDialogTest, EveryOpeningLoadsAgainAndIsModalOverTheOwner) {
    // The second pass is the real test: the first one leaves "stale" in the title and both labels,
    // and ExpectLoaded passes again only if opening rewrites all three.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        const int result = OpenAndAct([&] {
            EXPECT_TRUE(dialog_->isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), dialog_);
            EXPECT_NE(dialog_->windowModality(), Qt::NonModal);
            ExpectLoaded(*dialog_);
            EXPECT_EQ(dialog_->focusWidget(), Child<QWidget>("cmdOK"));
            // Spoil what Load wrote; the next opening must write it again.
            dialog_->setWindowTitle(QStringLiteral("stale"));
            Child<QLabel>("lblTitle")->setText(QStringLiteral("stale"));
            Child<QLabel>("lblVersion")->setText(QStringLiteral("stale"));
            QTest::mouseClick(Child<QPushButton>("cmdOK"), Qt::LeftButton);
        });
        EXPECT_EQ(result, QDialog::Accepted);
    }
    // Two openings must not have left a second dialog under the owner.
    EXPECT_EQ(owner_.findChildren<AboutDialog*>().size(), 1);
}

TEST_F(AboutDialogTest, EachWayOfClosingEndsTheModalLoop) {
    struct Case {
        const char* name;
        std::function<void(AboutDialog&)> close;
        int result;
    };
    // One dialog goes through all the cases in turn, so each case also shows that the box can be
    // opened again after the previous way of closing. A key sent to the label is not used there
    // and travels up to the dialog, which presses its default button. Closing the window counts as
    // rejecting it.
    const std::vector<Case> cases{
        {"OK clicked",
         [](AboutDialog& d) {
             QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
         },
         QDialog::Accepted},
        {"Enter on the box (default button)", [](AboutDialog& d) { QTest::keyClick(&d, Qt::Key_Return); },
         QDialog::Accepted},
        {"Enter on the focused OK", [](AboutDialog& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Return); },
         QDialog::Accepted},
        {"keypad Enter on a label",
         [](AboutDialog& d) {
             QTest::keyClick(d.findChild<QLabel*>(QStringLiteral("lblTitle")), Qt::Key_Enter);
         },
         QDialog::Accepted},
        {"Esc on the focused OK", [](AboutDialog& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Escape); },
         QDialog::Rejected},
        {"Esc on the box", [](AboutDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, QDialog::Rejected},
        {"close button", [](AboutDialog& d) { d.close(); }, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int result = OpenAndAct([&] {
            // Some cases send their key to the focused widget, so it must exist. A failed ASSERT
            // leaves only this callback; the watchdog then ends the loop and the result is
            // kTimedOut.
            ASSERT_NE(dialog_->focusWidget(), nullptr);
            c.close(*dialog_);
        });
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(AboutDialogTest, SysInfoSignalsOncePerClickAndTheBoxStaysOpen) {
    QSignalSpy spy(dialog_, &AboutDialog::SysInfoRequested);
    const int result = OpenAndAct([&] {
        auto* sysInfo = Child<QPushButton>("cmdSysInfo");
        for (int click = 1; click <= 3; ++click) {
            QTest::mouseClick(sysInfo, Qt::LeftButton);
            // The count is cumulative, so after clicks 1, 2 and 3 it must read 1, 2 and 3; a
            // doubled signal would show at the first click.
            EXPECT_EQ(spy.count(), click);
            EXPECT_TRUE(dialog_->isVisible());
        }
        QTest::mouseClick(Child<QPushButton>("cmdOK"), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // Checked again after the box has closed, so the OK click must not have added a signal.
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(AboutDialogTest, OKIsTheDefaultButtonAndTabOrderFollowsTheTable) {
    auto* ok = Child<QPushButton>("cmdOK");
    auto* sysInfo = Child<QPushButton>("cmdSysInfo");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(sysInfo->isDefault());
    EXPECT_EQ(ok->nextInFocusChain(), sysInfo);
}

TEST_F(AboutDialogTest, ControlsSitAtTheirTwipsConvertedAtTheScreenDpi) {
    const WindowLayout& layout = FrmAboutLayout();
    const int dpi = ScreenDpi();
    EXPECT_EQ(dialog_->size(),
              QSize(TwipsToPixels(layout.clientWidth, dpi), TwipsToPixels(layout.clientHeight, dpi)));
    // Literal numbers, independent of TwipsToPixels, which both sides of the check above rely on.
    // They hold at 96 dpi only.
    if (dpi == 96) {
        EXPECT_EQ(dialog_->size(), QSize(296, 227));
    }

    struct Named {
        const char* objectName;
        const char* layoutName;
        const char* className;
    };
    // Object names use an underscore where the layout table uses an index in brackets, so
    // lblDescription(0) is found as lblDescription_0. Both spellings have to stay in step with the
    // dialog and the table.
    const Named named[] = {
        {"cmdOK", "cmdOK", "QPushButton"},
        {"cmdSysInfo", "cmdSysInfo", "QPushButton"},
        {"lblDescription_0", "lblDescription(0)", "QLabel"},
        {"lblTitle", "lblTitle", "QLabel"},
        {"lblVersion", "lblVersion", "QLabel"},
        {"lblDescription_1", "lblDescription(1)", "QLabel"},
        {"lblDescription_2", "lblDescription(2)", "QLabel"},
    };
    EXPECT_EQ(dialog_->objectName(), QStringLiteral("frmAbout"));
    for (const Named& n : named) {
        SCOPED_TRACE(n.objectName);
        auto* widget = Child<QWidget>(n.objectName);
        ASSERT_NE(widget, nullptr);
        // Compares the class name itself, so a subclass that declares its own meta-object would
        // fail here although findChild would accept it.
        EXPECT_STREQ(widget->metaObject()->className(), n.className);
        const ControlLayout* control = FindControl(layout, n.layoutName);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(widget->geometry(), Place(*control));
    }
    auto* spare = Child<QLabel>("lblDescription_2");
    // isHidden is used because the dialog has not been shown: isVisible would be false for every
    // control, while isHidden is true only for one hidden on its own account.
    EXPECT_TRUE(spare->isHidden());
    EXPECT_TRUE(spare->text().isEmpty());
}

TEST_F(AboutDialogTest, FixedDialogBorderWithCloseButtonOnly) {
    const QSize size = dialog_->size();
    EXPECT_EQ(dialog_->minimumSize(), size);
    EXPECT_EQ(dialog_->maximumSize(), size);
    // Equal minimum and maximum sizes make Qt clamp this request, so the size must come out
    // unchanged.
    dialog_->resize(size + QSize(50, 40));
    EXPECT_EQ(dialog_->size(), size);
    EXPECT_FALSE(dialog_->isSizeGripEnabled());

    const Qt::WindowFlags flags = dialog_->windowFlags();
    // The window type is a value under a mask and not a single bit, so it is masked out and
    // compared whole.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(dialog_->parentWidget(), &owner_);
}

TEST_F(AboutDialogTest, ShowsTheOwnersIconAndIsCentredOnIt) {
    // Copies of a QIcon share their cache key, so equal keys mean the same icon and not just one
    // that looks alike.
    EXPECT_EQ(dialog_->windowIcon().cacheKey(), owner_.windowIcon().cacheKey());
    // A box without an owner has nobody to take an icon from and must still have one.
    AboutDialog alone;
    EXPECT_FALSE(alone.windowIcon().isNull());

    owner_.show();  // a shown owner has its window frame, as the main window does
    // Two positions, so a place worked out once and kept would fail at the second opening.
    for (const QPoint ownerPos : {QPoint(100, 80), QPoint(150, 120)}) {
        owner_.move(ownerPos);
        OpenAndAct([&] {
            const QPoint delta = dialog_->frameGeometry().center() - owner_.frameGeometry().center();
            // Centres are whole pixels: a frame 500 wide at x = 100 spans 100 to 599 and gives 349
            // for 349.5. The limit of 2 adds both axes together, leaving room for one pixel of
            // rounding in each.
            EXPECT_LE(delta.manhattanLength(), 2) << delta.x() << "," << delta.y();
            dialog_->close();
        });
    }
}

// Every button's label, with the padding the style keeps around a label, inside the frame of
// its button, whose rectangle the layout table fixes. The suite runs again at twice the size
// (QT_SCALE_FACTOR=2, a ctest of its own).
TEST_F(AboutDialogTest, NoButtonLabelIsClipped) {
    const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                            ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                            : 1.0;
    OpenAndAct([&] {
        // Shows that the scale factor really took effect; otherwise the run at twice the size
        // would only repeat the normal one.
        EXPECT_EQ(dialog_->devicePixelRatioF(), scale);
        for (QPushButton* button : dialog_->findChildren<QPushButton*>()) {
            SCOPED_TRACE(button->objectName().toStdString());
            QStyleOptionButton option;
            // initFrom fills in only what every widget has, such as state, rectangle and font. The
            // text and the default-button features are added by hand, because the style may use
            // them when it works out the contents rectangle.
            option.initFrom(button);
            option.text = button->text();
            if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
            if (button->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
            const QRect inside =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
            // Drops the shortcut marker, which is not drawn: "&System Info..." is measured as
            // "System Info...". The replacement works on a copy, so the button keeps its text.
            const QString shown = QString(button->text()).replace(QStringLiteral("&"), QString());
            ASSERT_FALSE(shown.isEmpty());
            const QFontMetrics metrics(button->font());
            EXPECT_LE(metrics.horizontalAdvance(shown) + margin, inside.width()) << shown.toStdString();
            EXPECT_LE(metrics.height() + margin, inside.height()) << shown.toStdString();
            EXPECT_TRUE(button->rect().contains(inside));
            // Without a lower limit, a label could be made to fit by shrinking its font until
            // nobody could read it.
            EXPECT_GE(button->font().pointSizeF(), 6.0);  // still a readable size
        }
        dialog_->close();
    });
}

TEST_F(AboutDialogTest, LabelTextColours) {
    const QColor black(Qt::black);
    for (const char* name : {"lblTitle", "lblDescription_0", "lblDescription_1", "lblDescription_2"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Child<QLabel>(name)->palette().color(QPalette::WindowText), black);
    }
    auto* version = Child<QLabel>("lblVersion");
    // The attribute is set once a widget is given a palette of its own. This label must have none,
    // so that its text colour follows the application's palette, unlike the labels fixed to black
    // above.
    EXPECT_FALSE(version->testAttribute(Qt::WA_SetPalette));
    EXPECT_EQ(version->palette().color(QPalette::WindowText),
              QApplication::palette(version).color(QPalette::WindowText));
}

// Compares red, green and blue separately and ignores alpha. The tolerance is inclusive: with the
// default of 3, channel values 200 and 203 are near, 200 and 204 are not.
bool Near(QRgb a, QRgb b, int tolerance = 3) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

TEST_F(AboutDialogTest, PictureIsDrawnUnscaledAtTheTopLeftAndShowsThroughTheLabels) {
    // The picture and the grab are both brought to the same format, so their pixel values can be
    // compared directly.
    const QImage picture = QImage(kBackground).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull()) << "cannot read " << kBackground.toStdString();
    EXPECT_EQ(picture.size(), QSize(300, 231));

    QImage shot;
    OpenAndAct([&] {
        shot = dialog_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        dialog_->close();
    });
    ASSERT_EQ(shot.size(), dialog_->size());
    // The picture must be larger than the client area both ways: at 96 dpi, 300 by 231 against 296
    // by 227. The spare pixels are cut off at the right and bottom, and every position in the grab
    // is also a valid position in the picture.
    EXPECT_LT(shot.width(), picture.width());
    EXPECT_LT(shot.height(), picture.height());

    // A few spots no control covers, including the far corner of the client area.
    const int right = shot.width() - 1;
    const int bottom = shot.height() - 1;
    for (const QPoint p : {QPoint(0, 0), QPoint(5, 5), QPoint(290, 10), QPoint(right, 0), QPoint(0, bottom),
                           QPoint(right, bottom), QPoint(150, 20)}) {
        EXPECT_TRUE(Near(shot.pixel(p), picture.pixel(p)))
            << "at " << p.x() << "," << p.y() << ": " << std::hex << shot.pixel(p) << " vs "
            << picture.pixel(p);
    }

    // Everywhere outside the controls, the grab is the picture itself.
    std::vector<QRect> covered;
    // Takes in every control of the table, the hidden spare label as well, so its area is left out
    // of the comparison too.
    for (const ControlLayout& control : FrmAboutLayout().controls) covered.push_back(Place(control));
    int outside = 0;
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            bool inControl = false;
            for (const QRect& r : covered) inControl = inControl || r.contains(x, y);
            if (inControl) continue;
            ++outside;
            if (!Near(shot.pixel(x, y), picture.pixel(x, y))) ++differing;
        }
    }
    // Keeps the next check from passing on too few pixels. For a grab of 296 by 227, which is
    // 67192 pixels, more than 33596 must lie outside the controls.
    EXPECT_GT(outside, shot.width() * shot.height() / 2);
    EXPECT_EQ(differing, 0);

    // Labels paint only their text: most of each label's rectangle is still the picture.
    for (const char* name : {"lblTitle", "lblVersion", "lblDescription_0", "lblDescription_1"}) {
        SCOPED_TRACE(name);
        const QRect r = Child<QLabel>(name)->geometry();
        int same = 0;
        // bottom() and right() of a QRect are the last row and column inside it, hence <= in both
        // loops. Each near pixel adds 1 to the count.
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) same += Near(shot.pixel(x, y), picture.pixel(x, y));
        }
        // A label that filled its background would cover the picture and fall below half.
        EXPECT_GT(same, r.width() * r.height() / 2);
    }
}

TEST(PlainMessageBox, OKOnlyNoIconWithTextAndCaptionModalOverItsOwner) {
    QWidget owner;
    const QString text = QStringLiteral("System Information Is Unavailable At This Time");
    const QString caption = QStringLiteral("About Glyphery");
    // Turns null by itself when the box is destroyed, which lets the test ask after the loop
    // whether the box is gone without touching a dead object.
    QPointer<QMessageBox> seen;
    bool acted = false;
    RunInsideModalLoop([&] { ShowPlainMessage(&owner, text, caption); },
                       [&] {
                           seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                           ASSERT_NE(seen, nullptr);
                           EXPECT_EQ(seen->objectName(), QStringLiteral("msgSysInfo"));
                           EXPECT_EQ(seen->parentWidget(), &owner);
                           EXPECT_TRUE(seen->isVisible());
                           EXPECT_EQ(seen->text(), text);
                           EXPECT_EQ(seen->windowTitle(), caption);
                           EXPECT_EQ(seen->icon(), QMessageBox::NoIcon);
                           EXPECT_TRUE(seen->iconPixmap().isNull());
                           const QList<QAbstractButton*> buttons = seen->buttons();
                           ASSERT_EQ(buttons.size(), 1);
                           // Asks for the button's role in the box rather than its text, which may
                           // be translated.
                           EXPECT_EQ(seen->standardButton(buttons.front()), QMessageBox::Ok);
                           QTest::mouseClick(buttons.front(), Qt::LeftButton);
                       },
                       acted);
    EXPECT_TRUE(acted);
    EXPECT_TRUE(seen.isNull()) << "the box should be gone once dismissed";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(PlainMessageBox, EscAndEnterDismissIt) {
    QWidget owner;
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        bool closedByKey = false;
        bool acted = false;
        RunInsideModalLoop(
            [&] { ShowPlainMessage(&owner, QStringLiteral("text"), QStringLiteral("caption")); },
            [&] {
                auto* box = QApplication::activeModalWidget();
                ASSERT_NE(box, nullptr);
                QTest::keyClick(box, key);
                // Read here, while the modal call has yet to return and the box still exists. It
                // also tells a box closed by the key from one the watchdog closed, since both
                // would let the loop end.
                closedByKey = !box->isVisible();
            },
            acted);
        EXPECT_TRUE(acted);
        EXPECT_TRUE(closedByKey);
    }
}

}  // namespace
}  // namespace glyphery::qt
