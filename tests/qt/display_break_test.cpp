// Tests that the input box's display breaks, which cut long paragraphs into pieces for layout,
// are seen by nobody: not the raw text, a copy, a screen reader, undo and redo, nor the caret
// and the selection, which move across them as if they were not there.
#include "platform/qt/raw_text_edit.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/shown_text.h"

namespace {

using glyphery::DisplayBreakLimits;
using glyphery::qt::RawTextEdit;
using glyphery::testing_support::Shown;

std::u16string U(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

QString Q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// A run of more than 8 units is cut into pieces of about 4: short texts show many breaks.
class DisplayBreakTest : public ::testing::Test {
protected:
    DisplayBreakTest() : edit_(nullptr, DisplayBreakLimits{8, 6, 4}) {
        edit_.resize(480, 320);
        edit_.show();
        edit_.setFocus();
    }

    std::u16string Raw() const { return U(edit_.RawString()); }
    void Settle() { QCoreApplication::processEvents(); }

    void Paste(std::u16string_view text) {
        QApplication::clipboard()->setText(Q(text));
        QTest::keyClick(&edit_, Qt::Key_V, Qt::ControlModifier);
        Settle();
    }

    std::u16string CopyAll() {
        edit_.selectAll();
        QTest::keyClick(&edit_, Qt::Key_C, Qt::ControlModifier);
        return U(QApplication::clipboard()->text());
    }

    std::u16string Accessible() {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&edit_);
        if (box == nullptr || box->textInterface() == nullptr) return u"<no text interface>";
        return U(box->textInterface()->text(0, box->textInterface()->characterCount()));
    }

    void RawCaret(std::size_t position) { edit_.SetRawSelection(position, position); }

    RawTextEdit edit_;
};

const std::u16string kTexts[] = {
    u"abcdefghijklmnopqrstuvwxyz0123456789",                                    // one long word
    u"4f 6b 20 61 62 63 64 65 66 67 68 69 6a",                                  // a hex dump
    u"{\"a\":1,\"bb\":[2,3],\"ccc\":\"dddd\",\"e\":null}",                      // minified
    u"abcdefghijkl\r\nmnopqrstuvwx\ryz0123456789\nABCDEFGH",                    // long runs between line ends
    u"\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605\U0001F606",  // pairs only
};

TEST_F(DisplayBreakTest, NoReaderEverSeesADisplayBreak) {
    for (const std::u16string& text : kTexts) {
        SCOPED_TRACE(Shown(text));
        edit_.SetRawText(QStringLiteral("start"));
        edit_.selectAll();
        Paste(text);
        ASSERT_GT(edit_.DisplayBreakCount(), 0u) << "the text must be cut for this test to mean anything";
        EXPECT_EQ(Shown(Raw()), Shown(text));
        EXPECT_EQ(Shown(Accessible()), Shown(text));
        EXPECT_EQ(Shown(CopyAll()), Shown(text));

        // A selection across a break copies only the units it covers.
        edit_.SetRawSelection(3, text.size() - 3);
        QTest::keyClick(&edit_, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(Shown(U(QApplication::clipboard()->text())), Shown(text.substr(3, text.size() - 6)));

        // Undo and redo give back the texts exactly.
        QTest::keyClick(&edit_, Qt::Key_Z, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(Shown(Raw()), "start");
        QTest::keyClick(&edit_, Qt::Key_Y, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(Shown(Raw()), Shown(text));
        EXPECT_EQ(Shown(Accessible()), Shown(text));
    }
}

TEST_F(DisplayBreakTest, CaretAndSelectionMoveAcrossBreaksAsIfTheyWereNotThere) {
    const std::u16string text = kTexts[0];
    edit_.SetRawText(Q(text));
    Settle();
    ASSERT_GE(edit_.DisplayBreakCount(), 3u);

    RawCaret(0);
    for (std::size_t i = 1; i <= text.size(); ++i) {
        QTest::keyClick(&edit_, Qt::Key_Right);
        ASSERT_EQ(edit_.RawCaretPosition(), i) << "Right, step " << i;
    }
    for (std::size_t i = text.size(); i-- > 0;) {
        QTest::keyClick(&edit_, Qt::Key_Left);
        ASSERT_EQ(edit_.RawCaretPosition(), i) << "Left, step " << i;
    }
    // Shift+Right selects one unit per press; Ctrl+A all of them.
    for (std::size_t i = 1; i <= 12; ++i) QTest::keyClick(&edit_, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(edit_.RawSelection(), std::make_pair(std::size_t{0}, std::size_t{12}));
    QTest::keyClick(&edit_, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit_.RawSelection(), std::make_pair(std::size_t{0}, text.size()));
}

TEST_F(DisplayBreakTest, BackspaceDeleteAndTypingNextToABreakEditTheUnitBeyondIt) {
    // At every position of the text: Backspace, Delete and a typed letter, each against the
    // same edit on a plain string.
    const std::u16string text = kTexts[0];
    struct Key {
        const char* name;
        Qt::Key key;
    };
    const Key keys[] = {{"Backspace", Qt::Key_Backspace}, {"Delete", Qt::Key_Delete}, {"typing", Qt::Key_Q}};
    for (const Key& key : keys) {
        for (std::size_t at = 0; at <= text.size(); ++at) {
            SCOPED_TRACE(std::string(key.name) + " at " + std::to_string(at));
            edit_.SetRawText(Q(text));
            Settle();
            RawCaret(at);
            QTest::keyClick(&edit_, key.key);
            Settle();
            std::u16string expected = text;
            std::size_t caret = at;
            if (key.key == Qt::Key_Backspace && at > 0) expected.erase(--caret, 1);
            if (key.key == Qt::Key_Delete && at < text.size()) expected.erase(at, 1);
            if (key.key == Qt::Key_Q) expected.insert(caret++, 1, u'q');
            ASSERT_EQ(Shown(Raw()), Shown(expected));
            ASSERT_EQ(edit_.RawCaretPosition(), caret);
        }
    }
}

TEST_F(DisplayBreakTest, TypingOnThroughManyPiecesKeepsEveryPieceShort) {
    edit_.SetRawText(QString());
    std::u16string expected;
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(&edit_, static_cast<Qt::Key>(Qt::Key_A + i % 26));
        expected.push_back(static_cast<char16_t>(u'a' + i % 26));
    }
    Settle();
    EXPECT_EQ(Shown(Raw()), Shown(expected));
    // No block of the document is longer than the limit, and each holds some text.
    for (QTextBlock block = edit_.document()->begin(); block.isValid(); block = block.next()) {
        EXPECT_LE(block.length() - 1, 8);
        EXPECT_GE(block.length() - 1, 1);
    }
    // One undo takes all the typing back.
    QTest::keyClick(&edit_, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Shown(Raw()), "");
    EXPECT_EQ(edit_.document()->blockCount(), 1);
}

}  // namespace
