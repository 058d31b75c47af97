// Tests of the keys only X11's key bindings have, on an X display (tests/qt/on_x_display.sh): the
// delete to the end of a line (Ctrl+K) takes what it takes in a bare QPlainTextEdit, however many
// display breaks cut the paragraph; a whole line's (Ctrl+U), which a bare box ignores, does
// nothing either. Skipped offscreen.
#include "platform/qt/raw_text_edit.h"

#include <QApplication>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <string>

#include "platform/qt/qt_text.h"
#include "tests/support/shown_text.h"

namespace glyphery::qt {
namespace {

using testing_support::Shown;

TEST(XKeys, LineDeletesTakeWhatTheyTakeInABareBox) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    RawTextEdit edit(nullptr, DisplayBreakLimits{8, 6, 4});
    QPlainTextEdit bare;
    for (QPlainTextEdit* box : {static_cast<QPlainTextEdit*>(&edit), &bare}) {
        box->resize(480, 320);
        box->show();
    }
    bare.setUndoRedoEnabled(false);
    const std::u16string texts[] = {u"0123456789012345678901234567890123456789",
                                    u"one two three four five six seven\nand a second paragraph, long too"};
    int checked = 0;
    for (const QKeySequence::StandardKey key :
         {QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine}) {
        const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
        if (bindings.isEmpty()) continue;
        const QKeyCombination combination = bindings.front()[0];
        for (const std::u16string& text : texts) {
            for (std::size_t at = 0; at <= text.size(); ++at) {
                SCOPED_TRACE(bindings.front().toString().toStdString() + " at " + std::to_string(at) +
                             " of " + Shown(text));
                edit.SetRawText(ToQString(text));
                ASSERT_GE(edit.DisplayBreakCount(), 2u);
                edit.SetRawSelection(at, at);
                bare.setPlainText(ToQString(text));
                QTextCursor cursor = bare.textCursor();
                cursor.setPosition(static_cast<int>(at));
                bare.setTextCursor(cursor);
                QTest::keyClick(&edit, combination.key(), combination.keyboardModifiers());
                QTest::keyClick(&bare, combination.key(), combination.keyboardModifiers());
                ASSERT_EQ(Shown(ToU16String(edit.RawString())), Shown(ToU16String(bare.toPlainText())));
                ASSERT_EQ(edit.RawCaretPosition(), static_cast<std::size_t>(bare.textCursor().position()));
                ++checked;
            }
        }
    }
    if (checked == 0) GTEST_SKIP() << "no key for deleting to a line's end on this platform";
}

}  // namespace
}  // namespace glyphery::qt
