// Tests that the input box's word moves, word deletes and double and triple clicks see the raw
// text and not the display breaks that cut it into pieces: at every position of texts of every
// shape, each lands where it lands in a bare QPlainTextEdit holding the same text in one piece.
#include "platform/qt/raw_text_edit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/qt_text.h"
#include "tests/support/shown_text.h"

namespace glyphery::qt {
namespace {

using testing_support::Shown;

struct Sample {
    const char* name;
    std::u16string text;  // line breaks are LF: the bare box's positions are then raw positions
};

std::u16string Digits(std::size_t count) {
    std::u16string digits;
    for (std::size_t i = 0; i < count; ++i) digits.push_back(static_cast<char16_t>(u'0' + i % 10));
    return digits;
}

const std::vector<Sample>& Samples() {
    static const std::vector<Sample> kSamples = {
        {"long word", Digits(70)},
        {"hex dump", u"4f 6b 20 61 62 63 64 65 66 67 68 69 6a 6b\n30 31 32 33 34 35 36 37 38 39 3a 3b"},
        {"base64", u"QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo+/0123456789abcdefghij=="},
        {"minified", u"{\"a\":1,\"bb\":[2,3],\"ccc\":\"dddd\",\"e\":null,\"ff\":{\"g\":true}}"},
        {"words", u"Hello, world... foo-bar baz\tquux  corge!\n\nsecond paragraph of words, then more"},
    };
    return kSamples;
}

// The raw-text box with short pieces (a run of more than 8 units is cut into pieces of about 4)
// beside a bare QPlainTextEdit of the same size, both holding the same text.
class WordMoveTest : public ::testing::Test {
protected:
    WordMoveTest() : edit_(nullptr, DisplayBreakLimits{8, 6, 4}) {
        for (QPlainTextEdit* box : {static_cast<QPlainTextEdit*>(&edit_), &bare_}) {
            box->resize(480, 320);
            box->show();
        }
        bare_.setUndoRedoEnabled(false);
    }

    void Load(const std::u16string& text) {
        edit_.SetRawText(ToQString(text));
        bare_.setPlainText(ToQString(text));
        QCoreApplication::processEvents();
    }

    std::u16string Raw() const { return ToU16String(edit_.RawString()); }
    std::u16string BareText() const { return ToU16String(bare_.toPlainText()); }

    // Puts the caret of both boxes at `position`, with the selection from `anchor` to it.
    void Place(std::size_t anchor, std::size_t position) {
        edit_.SetRawSelection(anchor, position);
        QTextCursor cursor = bare_.textCursor();
        cursor.setPosition(static_cast<int>(anchor));
        cursor.setPosition(static_cast<int>(position), QTextCursor::KeepAnchor);
        bare_.setTextCursor(cursor);
    }

    std::pair<std::size_t, std::size_t> Ours() const {
        const QTextCursor cursor = edit_.textCursor();
        const auto [start, end] = edit_.RawSelection();
        const bool backwards = cursor.position() < cursor.anchor();
        return backwards ? std::make_pair(end, start) : std::make_pair(start, end);
    }
    std::pair<std::size_t, std::size_t> Bare() const {
        const QTextCursor cursor = bare_.textCursor();
        return {static_cast<std::size_t>(cursor.anchor()), static_cast<std::size_t>(cursor.position())};
    }

    // Where to click in each box for a click that puts the caret before unit `position`: just
    // inside the unit's left edge, or wherever the box's own hit test says that position is.
    QPoint OursAt(std::size_t position) const {
        const QRect unit = edit_.RawUnitRect(position);
        for (const int dx : {1, 0, 2}) {
            const QPoint point(unit.left() + dx, unit.center().y());
            if (edit_.RawPositionAt(point) == position) return point;
        }
        ADD_FAILURE() << "no point of the raw-text box hits position " << position;
        return {};
    }
    QPoint BareAt(std::size_t position) const {
        QTextCursor cursor(bare_.document());
        cursor.setPosition(static_cast<int>(position));
        const QRect caret = bare_.cursorRect(cursor);
        for (const int dx : {1, 0, 2, -1}) {
            const QPoint point(caret.left() + dx, caret.center().y());
            if (bare_.cursorForPosition(point).position() == static_cast<int>(position)) return point;
        }
        ADD_FAILURE() << "no point of the bare box hits position " << position;
        return {};
    }

    RawTextEdit edit_;
    QPlainTextEdit bare_;
};

TEST_F(WordMoveTest, TheRawTextIsCutIntoPieces) {
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        Load(sample.text);
        EXPECT_GE(edit_.DisplayBreakCount(), 3u) << "without pieces this test would prove nothing";
    }
}

TEST_F(WordMoveTest, WordMovesLandWhereTheyLandInABareBox) {
    struct Move {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
    };
    const Move moves[] = {
        {"Ctrl+Right", Qt::ControlModifier, Qt::Key_Right},
        {"Ctrl+Left", Qt::ControlModifier, Qt::Key_Left},
        {"Ctrl+Shift+Right", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Right},
        {"Ctrl+Shift+Left", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Left},
    };
    for (const Sample& sample : Samples()) {
        Load(sample.text);
        for (const Move& move : moves) {
            for (std::size_t at = 0; at <= sample.text.size(); ++at) {
                // From a caret, and from a selection that ends there.
                for (const std::size_t anchor : {at, at > 2 ? at - 2 : at}) {
                    SCOPED_TRACE(std::string(sample.name) + ", " + move.name + " from " +
                                 std::to_string(anchor) + "-" + std::to_string(at));
                    Place(anchor, at);
                    QTest::keyClick(&edit_, move.key, move.modifiers);
                    QTest::keyClick(&bare_, move.key, move.modifiers);
                    ASSERT_EQ(Ours(), Bare());
                }
            }
        }
    }
}

TEST_F(WordMoveTest, WordDeletesRemoveWhatTheyRemoveInABareBox) {
    const std::pair<const char*, Qt::Key> deletes[] = {{"Ctrl+Backspace", Qt::Key_Backspace},
                                                       {"Ctrl+Delete", Qt::Key_Delete}};
    for (const Sample& sample : Samples()) {
        for (const auto& [name, key] : deletes) {
            for (std::size_t at = 0; at <= sample.text.size(); ++at) {
                SCOPED_TRACE(std::string(sample.name) + ", " + name + " at " + std::to_string(at));
                Load(sample.text);
                Place(at, at);
                QTest::keyClick(&edit_, key, Qt::ControlModifier);
                QTest::keyClick(&bare_, key, Qt::ControlModifier);
                ASSERT_EQ(Shown(Raw()), Shown(BareText()));
                ASSERT_EQ(Ours(), Bare());
            }
        }
    }
    // A selection goes whole, however far the word around it reaches; one undo brings it back.
    Load(Digits(70));
    Place(10, 30);
    QTest::keyClick(&edit_, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Shown(Raw()), Shown(Digits(70).erase(10, 20)));
    QTest::keyClick(&edit_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Shown(Raw()), Shown(Digits(70)));
}

TEST_F(WordMoveTest, DoubleAndTripleClicksSelectWhatTheySelectInABareBox) {
    for (const Sample& sample : Samples()) {
        Load(sample.text);
        for (std::size_t at = 0; at < sample.text.size(); ++at) {
            if (sample.text[at] == u'\n') continue;  // no unit to click on
            SCOPED_TRACE(std::string(sample.name) + ", clicks on unit " + std::to_string(at));
            QTest::mouseDClick(edit_.viewport(), Qt::LeftButton, {}, OursAt(at));
            QTest::mouseDClick(bare_.viewport(), Qt::LeftButton, {}, BareAt(at));
            ASSERT_EQ(Ours(), Bare()) << "double click";
            QTest::mouseClick(edit_.viewport(), Qt::LeftButton, {}, OursAt(at));
            QTest::mouseClick(bare_.viewport(), Qt::LeftButton, {}, BareAt(at));
            ASSERT_EQ(Ours(), Bare()) << "triple click";
        }
    }
}

TEST_F(WordMoveTest, ALongWordIsOneWordHoweverManyPiecesShowIt) {
    // A word of 10,000 digits with the box's own piece size (about 96 units).
    RawTextEdit box;
    box.resize(480, 320);
    box.show();
    const std::u16string word = Digits(10'000);
    box.SetRawText(ToQString(u"ab " + word + u" cd"));
    QCoreApplication::processEvents();
    ASSERT_GE(box.DisplayBreakCount(), 50u);
    const std::size_t start = 3;
    const std::size_t end = start + word.size();

    box.SetRawSelection(start, start);
    QTest::keyClick(&box, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(box.RawCaretPosition(), end + 1);  // past the word and the space after it
    QTest::keyClick(&box, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(box.RawCaretPosition(), start);
    box.SetRawSelection(start + 5000, start + 5000);
    QTest::keyClick(&box, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box.RawSelection(), std::make_pair(start + 5000, end + 1));

    const QRect middle = box.RawUnitRect(start + 5000);
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, QPoint(middle.left() + 2, middle.center().y()));
    EXPECT_EQ(box.RawSelection(), std::make_pair(start, end));

    // A drag with the button still down keeps the whole word, and reaches on by whole words.
    const QRect after = box.RawUnitRect(end + 2);
    QTest::mouseMove(box.viewport(), QPoint(after.left() + 2, after.center().y()));
    QMouseEvent drag(QEvent::MouseMove, QPointF(after.left() + 2, after.center().y()),
                     box.viewport()->mapToGlobal(QPointF(after.left() + 2, after.center().y())), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &drag);
    EXPECT_EQ(box.RawSelection(), std::make_pair(start, end + 3));  // through "cd"
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, QPoint(after.left() + 2, after.center().y()));

    box.SetRawSelection(end, end);
    QTest::keyClick(&box, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_TRUE(box.RawString() == QStringLiteral("ab  cd"))
        << "the word is gone whole: " << box.RawString().size();
}

TEST_F(WordMoveTest, ACrLfIsOneStepBetweenParagraphs) {
    Load(u"one two");  // the bare box is not used: it has no CR LF
    edit_.SetRawText(QStringLiteral("alpha\r\nbeta"));
    edit_.SetRawSelection(5, 5);
    QTest::keyClick(&edit_, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(edit_.RawCaretPosition(), 7u);  // after the LF, not between the CR and the LF
    QTest::keyClick(&edit_, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(edit_.RawCaretPosition(), 5u);
    QTest::keyClick(&edit_, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(edit_.RawString(), QStringLiteral("alphabeta"));
}

}  // namespace
}  // namespace glyphery::qt
