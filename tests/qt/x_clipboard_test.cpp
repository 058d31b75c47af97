// Tests of the text box through the real X11 clipboard, against xclip as the other program: what
// a NUL at the end of the text becomes on the way in and on the way out. They run only on an X
// display (tests/qt/on_x_display.sh starts one); offscreen they are skipped.
#include "platform/qt/raw_text_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/qt/qt_text.h"
#include "tests/support/shown_text.h"

namespace glyphery::qt {
namespace {

using namespace std::string_literals;
using testing_support::Shown;

const QString kUtf8Target = QStringLiteral("text/plain;charset=utf-8");

class XClipboard : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
        xclip_ = QStandardPaths::findExecutable(QStringLiteral("xclip"));
        if (xclip_.isEmpty()) GTEST_SKIP() << "needs xclip";
        box_.resize(320, 200);
        box_.show();
        box_.setFocus();
    }
    void TearDown() override {
        if (owner_) {
            owner_->kill();
            owner_->waitForFinished(2000);
        }
    }

    // Has xclip own the clipboard with `bytes` under `target` (xclip's own default when empty),
    // until the test ends.
    bool Offer(const QByteArray& bytes, const QString& target = {}) {
        owner_ = std::make_unique<QProcess>();
        QStringList arguments{QStringLiteral("-quiet"), QStringLiteral("-selection"),
                              QStringLiteral("clipboard"), QStringLiteral("-i")};
        if (!target.isEmpty()) arguments << QStringLiteral("-t") << target;
        owner_->start(xclip_, arguments);
        if (!owner_->waitForStarted(5000)) return false;
        owner_->write(bytes);
        owner_->closeWriteChannel();
        // Until this program sees the new owner's text.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000) {
            QCoreApplication::processEvents();
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            if (data != nullptr && !QGuiApplication::clipboard()->ownsClipboard() &&
                !data->formats().isEmpty())
                return true;
            QTest::qWait(20);
        }
        return false;
    }

    // What xclip reads from the clipboard under `target`; this program answers meanwhile.
    QByteArray Read(const QString& target) {
        QProcess reader;
        reader.start(xclip_, {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                              QStringLiteral("-t"), target});
        QElapsedTimer waited;
        waited.start();
        while (reader.state() != QProcess::NotRunning && waited.elapsed() < 5000) {
            QCoreApplication::processEvents();
            reader.waitForFinished(10);
        }
        return reader.readAllStandardOutput();
    }

    std::u16string PasteByKey() {
        box_.SetRawText(QStringLiteral("old"));
        QTest::keyClick(&box_, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&box_, Qt::Key_V, Qt::ControlModifier);
        return ToU16String(box_.RawString());
    }

    QString xclip_;
    std::unique_ptr<QProcess> owner_;
    RawTextEdit box_;
};

TEST_F(XClipboard, TrailingNulsOfTheMimeTargetArePastedAll) {
    ASSERT_TRUE(Offer(QByteArray("x\0\0", 3), kUtf8Target));
    EXPECT_EQ(Shown(PasteByKey()), Shown(u"x\0\0"s));
}

TEST_F(XClipboard, AStringTargetLosesOnlyTheNulQtTakesForItsEnd) {
    // xclip offers UTF8_STRING alone. Qt's X11 clipboard reads a NUL at the end of a string target
    // as the end of a C string and drops it; the units before it, NULs too, all come in.
    ASSERT_TRUE(Offer(QByteArray("x\0\0y\0\0", 6)));
    EXPECT_EQ(Shown(PasteByKey()), Shown(u"x\0\0y\0"s));
}

TEST_F(XClipboard, ACopyOffersTheMimeTargetWithItsTrailingNuls) {
    box_.SetRawText(ToQString(u"x\0\0"s));
    QTest::keyClick(&box_, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box_, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(QGuiApplication::clipboard()->ownsClipboard());
    EXPECT_TRUE(Read(QStringLiteral("TARGETS")).contains(kUtf8Target.toLatin1()));
    EXPECT_EQ(Read(kUtf8Target), QByteArray("x\0\0", 3));
    // And as the string target too, unchanged: what a reader of it drops is the reader's doing.
    EXPECT_EQ(Read(QStringLiteral("UTF8_STRING")), QByteArray("x\0\0", 3));
}

}  // namespace
}  // namespace glyphery::qt
