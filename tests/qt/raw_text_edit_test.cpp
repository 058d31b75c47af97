// Tests of the exact-text input box: special units pasted, typed, copied, dropped, undone and
// joined across edits, each checked against a plain model of the raw text.
#include "platform/qt/raw_text_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/qt/qt_document_breaks.h"
#include "tests/support/shown_text.h"
#include "text/raw_text.h"

namespace {

using glyphery::RawText;
using glyphery::qt::RawTextEdit;

// The tests drive a RawTextEdit with keys, the clipboard, drops and input method events, then
// compare two things: RawString, which must hold the exact units, and the QTextDocument, which
// shows a break as one character. What the document should show is worked out by DocumentStarts,
// and by ExpectedDocument and BreakCount on top of it, without asking the widget. RawText, the map
// between raw and document positions, is also tested alone. The raw text has to be right straight
// after an action, while the document is often checked only after Settle, when queued events have
// run.
std::u16string U(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

// The length is passed along, so a NUL inside the text is kept and the view need not end in one.
QString Q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

using glyphery::testing_support::Shown;

// U+2028 is missing on purpose: it stays an ordinary character within its block. U+FDD0 and U+FDD1
// are the units Qt uses inside a document to mark frames.
bool IsBreak(char16_t unit) {
    return unit == u'\r' || unit == u'\n' || unit == u'\u2029' || unit == u'\uFDD0' || unit == u'\uFDD1';
}

// The test's own reading of a raw text as the document should show it: the raw start of every
// document character (a CR LF pair is one), then the text's end.
std::vector<std::size_t> DocumentStarts(std::u16string_view raw) {
    // For a, CR, LF, b the result is {0, 1, 3, 4}: three document characters and the end. An empty
    // text gives {0}, so the list is never empty and its size less one is the document length.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < raw.size();) {
        starts.push_back(i);
        i += (raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') ? 2 : 1;
    }
    starts.push_back(raw.size());
    return starts;
}

// The last start is the text's end and not a character, so the loop stops before it. The text a,
// CR, LF, b becomes a, U+2029, b.
std::u16string ExpectedDocument(std::u16string_view raw) {
    std::u16string chars;
    const std::vector<std::size_t> starts = DocumentStarts(raw);
    for (std::size_t i = 0; i + 1 < starts.size(); ++i)
        chars.push_back(IsBreak(raw[starts[i]]) ? u'\u2029' : raw[starts[i]]);
    return chars;
}

// Counting in the expected document makes a CR LF count once: CR, CR, LF has two breaks and
// therefore three blocks.
int BreakCount(std::u16string_view raw) {
    int breaks = 0;
    for (const char16_t unit : ExpectedDocument(raw)) breaks += unit == u'\u2029' ? 1 : 0;
    return breaks;
}

// characterCount includes the separator that ends the last block, which is not part of the text,
// so an empty document counts 1 and gives an empty string here.
std::u16string DocumentChars(const QTextDocument& doc) {
    std::u16string chars;
    for (int i = 0; i + 1 < doc.characterCount(); ++i) chars.push_back(doc.characterAt(i).unicode());
    return chars;
}

void Settle() { QCoreApplication::processEvents(); }

class RawTextEditTest : public ::testing::Test {
protected:
    RawTextEditTest() {
        edit_.resize(480, 320);
        edit_.show();
        edit_.setFocus();
    }

    std::u16string Raw() const { return U(edit_.RawString()); }

    // Puts the caret (and anchor) at document positions.
    void Select(int anchor, int position) {
        // The first setPosition moves anchor and caret together, the second only the caret, so the
        // anchor may lie after the position. textCursor returns a copy, which takes effect only
        // through setTextCursor. A CR LF counts as one position here.
        QTextCursor cursor = edit_.textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        edit_.setTextCursor(cursor);
    }
    void Caret(int position) { Select(position, position); }

    // Drops text at a point of the viewport, as a drag from elsewhere would.
    bool DropText(QPoint point, std::u16string_view text) {
        // The enter event comes before the drop, as in a real drag, and both go to the viewport,
        // where a scroll area receives its drag events. sendEvent returns only after the event is
        // handled, so the data can live on the stack.
        QMimeData data;
        data.setText(Q(text));
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit_.viewport(), &enter);
        QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit_.viewport(), &drop);
        return drop.isAccepted();
    }

    void PasteByKey(std::u16string_view text) {
        QApplication::clipboard()->setText(Q(text));
        QTest::keyClick(&edit_, Qt::Key_V, Qt::ControlModifier);
    }

    // The document must show exactly one break per raw break, with the same other characters.
    void ExpectDocumentShows(std::u16string_view raw) {
        // A document without breaks still has one block, hence the added 1.
        EXPECT_EQ(edit_.document()->blockCount(), BreakCount(raw) + 1) << Shown(raw);
        EXPECT_EQ(Shown(DocumentChars(*edit_.document())), Shown(ExpectedDocument(raw)));
    }

    RawTextEdit edit_;
};

struct SpecialText {
    const char* name;
    std::u16string text;
};

// The random edit test below uses the same texts as its pool of pastes, so an addition here
// changes its sequence of steps too.
const std::vector<SpecialText>& SpecialTexts() {
    static const std::vector<SpecialText> kTexts = {
        {"CR LF", u"a\r\nb"},
        {"lone CR", u"a\rb"},
        {"lone LF", u"a\nb"},
        {"two CR LF", u"\r\n\r\n"},
        {"LF then CR", u"\n\r"},
        {"CR then CR LF", u"\r\r\n"},
        {"line separator", u"\u2028"},
        {"paragraph separator", u"\u2029"},
        {"no-break space", u"\u00A0"},
        {"tab", u"\t"},
        {"byte order mark", u"\uFEFF"},
        {"zero widths", u"\u200B\u200C\u200D"},
        {"frame markers", u"\uFDD0\uFDD1"},
        {"mixed", u"x\r\n\r\u2028\n\u2029\u00A0\t\uFEFF\u200B\uFDD0y\uFDD1\r"},
    };
    return kTexts;
}

// --- clipboard --------------------------------------------------------------------------------

TEST_F(RawTextEditTest, PasteAndCopyKeepEverySpecialUnit) {
    for (const SpecialText& special : SpecialTexts()) {
        SCOPED_TRACE(special.name);
        // The brackets reveal a unit that is lost at either edge of the paste or that swallows its
        // neighbour.
        const std::u16string expected = u"[" + special.text + u"]";

        // Through the clipboard's text and the paste key, between two characters.
        edit_.SetRawText(QStringLiteral("[]"));
        Caret(1);
        PasteByKey(special.text);
        EXPECT_EQ(Shown(Raw()), Shown(expected));
        Settle();
        ExpectDocumentShows(expected);

        // Copying everything gives the same units back.
        edit_.selectAll();
        // The clipboard still holds the text without brackets from the paste, so the comparison
        // fails if the copy does nothing.
        QTest::keyClick(&edit_, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(Shown(U(QApplication::clipboard()->text())), Shown(expected));

        // Through text/plain bytes and the paste slot.
        edit_.SetRawText(QStringLiteral("[]"));
        Caret(1);
        auto data = std::make_unique<QMimeData>();
        // Only encoded bytes are offered here, so the paste has to decode them. The byte order
        // mark is the telling case, as a decoder may drop it at the start of its input.
        data->setData(QStringLiteral("text/plain"), Q(special.text).toUtf8());
        QApplication::clipboard()->setMimeData(data.release());  // the clipboard owns it
        edit_.paste();
        EXPECT_EQ(Shown(Raw()), Shown(expected));
    }
}

TEST_F(RawTextEditTest, CopyAndCutOfASelectionCarryItsExactUnits) {
    // The CR LF is one document position but two raw ones, so the selection from 1 to 4 covers raw
    // units 1 to 5. The no-break space is included because Qt's own plain text conversion turns it
    // into a space.
    edit_.SetRawText(Q(u"x\r\ny\u00A0z"));
    // Document: x, break, y, no-break space, z. Select the break through the space.
    Select(1, 4);
    QTest::keyClick(&edit_, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Shown(U(QApplication::clipboard()->text())), Shown(u"\r\ny\u00A0"));

    QTest::keyClick(&edit_, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Shown(U(QApplication::clipboard()->text())), Shown(u"\r\ny\u00A0"));
    EXPECT_EQ(Shown(Raw()), "xz");

    // And back in at the other end.
    Caret(2);
    QTest::keyClick(&edit_, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Shown(Raw()), Shown(u"xz\r\ny\u00A0"));
}

TEST_F(RawTextEditTest, DropInsertsTheExactTextWhereItFalls) {
    edit_.SetRawText(QStringLiteral("ab"));
    QTextCursor at = edit_.textCursor();
    at.setPosition(1);
    const QPoint point = edit_.cursorRect(at).center();
    const int where = edit_.cursorForPosition(point).position();
    // The point is mapped back to a position first, so that a failure below concerns the insertion
    // and not a point that fell elsewhere.
    ASSERT_EQ(where, 1);

    EXPECT_TRUE(DropText(point, u"x\r\ny\u00A0\r"));
    EXPECT_EQ(Shown(Raw()), Shown(u"ax\r\ny\u00A0\rb"));
    Settle();
    ExpectDocumentShows(u"ax\r\ny\u00A0\rb");
}

// --- keys -------------------------------------------------------------------------------------

TEST_F(RawTextEditTest, EnterTypesCrLfAndBackspaceOrDeleteRemoveItWhole) {
    QTest::keyClicks(&edit_, QStringLiteral("ab"));
    QTest::keyClick(&edit_, Qt::Key_Return);
    EXPECT_EQ(Shown(Raw()), Shown(u"ab\r\n"));
    EXPECT_EQ(edit_.document()->blockCount(), 2);

    // The caret stands after the pair, and one key press has to take both units.
    QTest::keyClick(&edit_, Qt::Key_Backspace);
    EXPECT_EQ(Shown(Raw()), "ab");

    QTest::keyClick(&edit_, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&edit_, Qt::Key_Return, Qt::ShiftModifier);  // not a line separator here
    EXPECT_EQ(Shown(Raw()), Shown(u"ab\r\n\r\n"));

    Caret(2);
    QTest::keyClick(&edit_, Qt::Key_Delete);
    EXPECT_EQ(Shown(Raw()), Shown(u"ab\r\n"));
    QTest::keyClick(&edit_, Qt::Key_Delete);
    EXPECT_EQ(Shown(Raw()), "ab");

    // Enter over a selection replaces it.
    Select(0, 2);
    QTest::keyClick(&edit_, Qt::Key_Return);
    EXPECT_EQ(Shown(Raw()), Shown(u"\r\n"));
}

TEST_F(RawTextEditTest, TabMovesTheFocusButAPastedTabStays) {
    // A window of its own is needed because Tab must have another widget to go to. hasFocus is
    // true only in an active window, hence the wait.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new RawTextEdit(&window);
    auto* next = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(next);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());

    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_TRUE(edit->RawString().isEmpty());

    QApplication::clipboard()->setText(QStringLiteral("\t"));
    edit->paste();
    EXPECT_EQ(edit->RawString(), QStringLiteral("\t"));
}

// --- undo -------------------------------------------------------------------------------------

TEST_F(RawTextEditTest, UndoAndRedoRestoreTheExactText) {
    // The document's own undo stays off because the document holds only a break character, which
    // does not tell whether it stood for CR, LF or both.
    EXPECT_FALSE(edit_.document()->isUndoRedoEnabled());
    // The first state is the empty box. Seven records follow, so there are seven steps to undo and
    // then to redo.
    std::vector<std::u16string> states{Raw()};
    const auto record = [&] { states.push_back(Raw()); };

    PasteByKey(u"a\rb");
    record();
    PasteByKey(u"\u00A0\n");
    record();
    QTest::keyClick(&edit_, Qt::Key_Return);
    record();
    QTest::keyClicks(&edit_, QStringLiteral("xyz"));  // one step: typing runs together
    record();
    Caret(1);
    QTest::keyClick(&edit_, Qt::Key_Delete);  // the lone CR
    record();
    // With the CR gone, positions 0 to 3 cover a, b and the no-break space.
    Select(0, 3);
    PasteByKey(u"\uFDD0\r\n\u2029");
    record();
    // Setting the text by call counts as an undoable step as well, so the loop below begins by
    // taking it back.
    edit_.SetRawText(Q(u"\u2028\r"));
    record();
    ASSERT_EQ(Shown(states.back()), Shown(u"\u2028\r"));

    for (std::size_t i = states.size() - 1; i > 0; --i) {
        QTest::keyClick(&edit_, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Shown(Raw()), Shown(states[i - 1])) << "undo to state " << i - 1;
        Settle();
        ExpectDocumentShows(states[i - 1]);
    }
    QTest::keyClick(&edit_, Qt::Key_Z, Qt::ControlModifier);  // nothing left to undo
    EXPECT_EQ(Raw(), states.front());

    for (std::size_t i = 1; i < states.size(); ++i) {
        // The two redo shortcuts take turns: odd steps use Ctrl+Shift+Z, even ones Ctrl+Y.
        if (i % 2 == 0)
            QTest::keyClick(&edit_, Qt::Key_Y, Qt::ControlModifier);
        else
            QTest::keyClick(&edit_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Shown(Raw()), Shown(states[i])) << "redo to state " << i;
        Settle();
        ExpectDocumentShows(states[i]);
    }
}

TEST_F(RawTextEditTest, ContextMenuUndoAndRedoUseTheRawHistory) {
    PasteByKey(u"a\r\n");
    // Opens the box's menu and returns its action called `name`, or null.
    const auto menuAction = [&](const char* name) -> QAction* {
        // A menu from an earlier call is closed and its deferred deletion carried out at once, so
        // that the new menu is the only one found below. An action returned by an earlier call
        // must therefore not be used after the next one.
        for (QMenu* menu : edit_.findChildren<QMenu*>()) menu->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), edit_.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&edit_, &event);
        const QList<QMenu*> menus = edit_.findChildren<QMenu*>();
        if (menus.size() != 1) return nullptr;
        for (QAction* action : menus.front()->actions())
            if (action->objectName() == QLatin1String(name)) return action;
        return nullptr;
    };

    QAction* undo = menuAction("edit-undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isEnabled());
    QAction* redo = menuAction("edit-redo");
    ASSERT_NE(redo, nullptr);
    EXPECT_FALSE(redo->isEnabled());

    // Asking for the redo action closed the menu that held the first undo action, so it has to be
    // fetched again.
    undo = menuAction("edit-undo");
    ASSERT_NE(undo, nullptr);
    undo->trigger();
    EXPECT_EQ(Shown(Raw()), "");

    undo = menuAction("edit-undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isEnabled());
    redo = menuAction("edit-redo");
    ASSERT_NE(redo, nullptr);
    EXPECT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_EQ(Shown(Raw()), Shown(u"a\r\n"));
    for (QMenu* menu : edit_.findChildren<QMenu*>()) menu->close();
}

// --- CR and LF meeting across edits ----------------------------------------------------------

TEST_F(RawTextEditTest, PastedLfAfterACrJoinsIntoOneBreak) {
    PasteByKey(u"\r");
    PasteByKey(u"\n");
    EXPECT_EQ(Shown(Raw()), Shown(u"\r\n"));
    ExpectDocumentShows(u"\r\n");
    // One Backspace must empty the box, which shows that the two pastes have become a single
    // break.
    QTest::keyClick(&edit_, Qt::Key_Backspace);
    EXPECT_EQ(Shown(Raw()), "");

    // A CR pasted in front of an LF.
    edit_.SetRawText(Q(u"a\nb"));
    Caret(1);
    PasteByKey(u"\r");
    EXPECT_EQ(Shown(Raw()), Shown(u"a\r\nb"));
    ExpectDocumentShows(u"a\r\nb");
    // Pasting between the CR and LF is not possible by caret; replacing the pair splits it.
    Select(1, 2);
    // The pasted text takes the place of both units, so a lone CR and a lone LF remain with the
    // bar between them, which makes two breaks.
    PasteByKey(u"\r|\n");
    EXPECT_EQ(Shown(Raw()), Shown(u"a\r|\nb"));
    ExpectDocumentShows(u"a\r|\nb");
}

TEST_F(RawTextEditTest, DeletingWhatStoodBetweenCrAndLfLeavesOneBreak) {
    // In start, other characters keep a CR and an LF apart. The key removes them, at the caret or
    // over the selection, which leaves joined; a Backspace at afterBreak then leaves without.
    // Equal anchor and position mean a plain caret.
    struct Case {
        const char* name;
        std::u16string start;
        int anchor;
        int position;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::u16string joined;
        int afterBreak;  // document position right after the joined break
        std::u16string without;
    };
    // In the selection case the document positions are a 0, CR 1, b 2, c 3, LF 4, d 5. Removing 2
    // to 4 brings CR and LF together as the break at position 1, so the caret after it is at 2.
    const Case cases[] = {
        {"backspace", u"\rx\n", 2, 2, Qt::Key_Backspace, Qt::NoModifier, u"\r\n", 1, u""},
        {"delete", u"\rx\n", 1, 1, Qt::Key_Delete, Qt::NoModifier, u"\r\n", 1, u""},
        {"selection", u"a\rbc\nd", 2, 4, Qt::Key_Backspace, Qt::NoModifier, u"a\r\nd", 2, u"ad"},
        {"word", u"\rword\n", 5, 5, Qt::Key_Backspace, Qt::ControlModifier, u"\r\n", 1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit_.SetRawText(Q(c.start));
        Select(c.anchor, c.position);
        // The spy is created after the text is set, so it counts only what the key press causes.
        QSignalSpy changed(&edit_, &RawTextEdit::RawTextChanged);
        QTest::keyClick(&edit_, c.key, c.modifiers);
        EXPECT_EQ(Shown(Raw()), Shown(c.joined));
        Settle();
        // The raw text is checked a second time because joining the breaks in the document must
        // not feed back into it.
        EXPECT_EQ(Shown(Raw()), Shown(c.joined));
        ExpectDocumentShows(c.joined);
        EXPECT_EQ(changed.count(), 1);  // joining the breaks is no change of the text

        // The pair is one break now: one Backspace after it takes both units.
        Caret(c.afterBreak);
        QTest::keyClick(&edit_, Qt::Key_Backspace);
        EXPECT_EQ(Shown(Raw()), Shown(c.without));

        // Undo splits it again, exactly.
        QTest::keyClick(&edit_, Qt::Key_Z, Qt::ControlModifier);
        // The undo before this one returned the pair that Backspace took; this one returns what
        // stood between CR and LF.
        QTest::keyClick(&edit_, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Shown(Raw()), Shown(c.start));
        Settle();
        ExpectDocumentShows(c.start);
    }
}

TEST_F(RawTextEditTest, InputMethodLfAfterACrJoinsOnceTheEventIsOver) {
    edit_.SetRawText(Q(u"a\r"));
    QSignalSpy changed(&edit_, &RawTextEdit::RawTextChanged);
    QInputMethodEvent commit;
    commit.setCommitString(Q(u"\nb"));
    QApplication::sendEvent(&edit_, &commit);
    // The raw text must be complete as soon as the event returns, while the document is checked
    // only after Settle. The join must not add a second signal.
    EXPECT_EQ(Shown(Raw()), Shown(u"a\r\nb"));
    Settle();
    ExpectDocumentShows(u"a\r\nb");
    EXPECT_EQ(changed.count(), 1);
}

// --- change notification ----------------------------------------------------------------------

TEST_F(RawTextEditTest, RawTextChangedFiresOncePerChangeAndNeverForNoChange) {
    struct Action {
        const char* name;
        std::function<void()> act;
        int expected;
    };
    // The steps share one box and depend on their order: pasting the selected text over itself,
    // for example, needs the selection and the clipboard left by the two steps before it.
    const std::vector<Action> actions = {
        {"set text", [&] { edit_.SetRawText(Q(u"ab\u00A0")); }, 1},
        {"set the same text", [&] { edit_.SetRawText(Q(u"ab\u00A0")); }, 0},
        {"arrow", [&] { QTest::keyClick(&edit_, Qt::Key_Left); }, 0},
        {"home", [&] { QTest::keyClick(&edit_, Qt::Key_Home); }, 0},
        {"backspace at the start", [&] { QTest::keyClick(&edit_, Qt::Key_Backspace); }, 0},
        {"select", [&] { Select(0, 2); }, 0},
        {"copy", [&] { QTest::keyClick(&edit_, Qt::Key_C, Qt::ControlModifier); }, 0},
        {"paste the selected text over itself", [&] { edit_.paste(); }, 0},
        {"type over the selection", [&] { QTest::keyClick(&edit_, Qt::Key_Q); }, 1},
        {"type", [&] { QTest::keyClick(&edit_, Qt::Key_R); }, 1},
        {"paste", [&] { PasteByKey(u"\r\n\r"); }, 1},
        {"end", [&] { QTest::keyClick(&edit_, Qt::Key_End, Qt::ControlModifier); }, 0},
        {"delete at the end", [&] { QTest::keyClick(&edit_, Qt::Key_Delete); }, 0},
        {"backspace", [&] { QTest::keyClick(&edit_, Qt::Key_Backspace); }, 1},
        {"undo", [&] { QTest::keyClick(&edit_, Qt::Key_Z, Qt::ControlModifier); }, 1},
        {"redo", [&] { QTest::keyClick(&edit_, Qt::Key_Y, Qt::ControlModifier); }, 1},
        {"redo with nothing to redo", [&] { QTest::keyClick(&edit_, Qt::Key_Y, Qt::ControlModifier); }, 0},
        {"cut by call",
         [&] {
             edit_.selectAll();
             edit_.cut();
         },
         1},
        {"clear the empty box", [&] { edit_.SetRawText(QString()); }, 0},
    };
    QSignalSpy changed(&edit_, &RawTextEdit::RawTextChanged);
    for (const Action& action : actions) {
        SCOPED_TRACE(action.name);
        const int before = changed.count();
        action.act();
        // Queued events run before the count is read, so a late second signal is charged to the
        // action that caused it.
        Settle();
        EXPECT_EQ(changed.count() - before, action.expected) << Shown(Raw());
    }
    EXPECT_EQ(Shown(Raw()), "");
}

// --- large text -------------------------------------------------------------------------------

TEST_F(RawTextEditTest, EditsInTheMiddleOfALargeTextStayExact) {
    // Three pieces add 6, 5 and 5 units, so 12,500 rounds give exactly 200,000 units, or 187,500
    // document characters at 15 a round.
    std::u16string text;
    for (int i = 0; text.size() < 200000; ++i) text += (i % 3 == 0) ? u"abc\u00A0\r\n" : u"de\rf\n";
    edit_.SetRawText(Q(text));
    const std::vector<std::size_t> starts = DocumentStarts(text);
    const int middle = static_cast<int>(starts.size() / 2);
    Caret(middle);
    // The middle is document position 93,750, which is 6,250 rounds in, so the raw position is
    // 100,000. From here on it is moved by hand with each edit.
    std::size_t at = starts[static_cast<std::size_t>(middle)];
    for (int i = 0; i < 50; ++i) {
        QTest::keyClick(&edit_, Qt::Key_K);
        text.insert(at++, 1, u'k');
        // Enter follows each tenth letter, so 50 letters bring five breaks, and the last key of
        // the loop is an Enter.
        if (i % 10 == 9) {
            QTest::keyClick(&edit_, Qt::Key_Return);
            text.insert(at, u"\r\n");
            at += 2;
        }
    }
    // This removes the pair typed last, which is why the model drops the two units before its
    // insertion point.
    QTest::keyClick(&edit_, Qt::Key_Backspace);
    text.erase(at - 2, 2);
    EXPECT_TRUE(Raw() == text);
    Settle();
    EXPECT_EQ(edit_.document()->blockCount(), BreakCount(text) + 1);
}

// --- the map alone ----------------------------------------------------------------------------

// Checks every position of the map against the test's own reading of the text.
::testing::AssertionResult MapMatches(const RawText& raw) {
    // Both directions are checked, the end position included. The raw position between a CR and
    // its LF is not asked for, since no document position matches it.
    const std::vector<std::size_t> starts = DocumentStarts(raw.Text());
    if (raw.DocumentLength() != starts.size() - 1)
        return ::testing::AssertionFailure()
               << "document length " << raw.DocumentLength() << ", expected " << starts.size() - 1;
    for (std::size_t d = 0; d < starts.size(); ++d) {
        if (raw.ToRaw(d) != starts[d])
            return ::testing::AssertionFailure()
                   << "ToRaw(" << d << ") = " << raw.ToRaw(d) << ", expected " << starts[d];
        if (raw.ToDocument(starts[d]) != d)
            return ::testing::AssertionFailure() << "ToDocument(" << starts[d] << ") wrong";
    }
    if (raw.DocumentText() != ExpectedDocument(raw.Text()))
        return ::testing::AssertionFailure() << "document characters differ";
    return ::testing::AssertionSuccess();
}

TEST(RawTextMap, FollowsRandomEditsJoinsAndUndo) {
    RawText raw(glyphery::qt::kDocumentBreaks);
    // The fixed seed repeats the same edits on each run with the same standard library, so a
    // failing step can be found again by its number.
    std::mt19937 random(20240611);
    // CR and LF appear twice each, so four of the nine choices are one of them, and pairs are
    // often made and split.
    const std::u16string units = u"ab\r\n\r\n\u2029\u00A0\uFDD0";
    // The upper bound is included, so pick(3) == 0 is true for one step in four, and an index into
    // a string needs its size less one.
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(random); };
    std::vector<std::u16string> history{raw.Text()};
    // What a list filled at the last MarkListed holds: the prefix RawText vouches for must be
    // the same in it and in the text now, or the list would keep stale rows.
    std::u16string listed;
    const auto vouchedPrefixHolds = [&] {
        // The lengths are compared first, because a prefix longer than either text could not match
        // and must fail rather than be cut short by compare.
        const std::size_t kept = raw.UnchangedPrefix();
        return kept <= listed.size() && kept <= raw.Text().size() &&
               listed.compare(0, kept, raw.Text(), 0, kept) == 0;
    };
    // ... and so must the suffix, which the list trusts to tell where the rows after a change went;
    // the two never overlap in the text now.
    const auto vouchedSuffixHolds = [&] {
        const std::size_t kept = raw.UnchangedSuffix();
        const std::u16string& now = raw.Text();
        return kept <= listed.size() && kept + raw.UnchangedPrefix() <= now.size() &&
               listed.compare(listed.size() - kept, kept, now, now.size() - kept, kept) == 0;
    };
    // Nothing has been marked as listed yet, so no unit can be vouched for.
    EXPECT_EQ(raw.UnchangedPrefix(), 0u);
    for (int step = 0; step < 4000; ++step) {
        // Marking only about one step in four leaves several edits between marks, so the kept
        // ranges are tested over more than a single change.
        if (pick(3) == 0) {
            raw.MarkListed();
            listed = raw.Text();
            ASSERT_EQ(raw.UnchangedPrefix(), raw.Size());
            ASSERT_EQ(raw.UnchangedSuffix(), 0u);  // all of it is the prefix already
        }
        const std::u16string before = raw.Text();
        if (pick(2) == 0 && raw.DocumentLength() > 0) {
            // As if the document changed on its own: characters read back, breaks as U+2029.
            const std::size_t at = pick(raw.DocumentLength());
            // At most three characters go, and never more than there are after the chosen
            // position.
            const std::size_t removed = std::min(pick(3), raw.DocumentLength() - at);
            std::u16string chars;
            for (std::size_t n = pick(2); n > 0; --n) chars.push_back(pick(3) == 0 ? u'\u2029' : u'c');
            raw.Mirror(at, removed, chars);
            // MapMatches reads a CR LF as one character, so joins left pending by the mirrored
            // edit are taken until none remains.
            while (raw.TakeJoin()) {
            }
        } else {
            const std::size_t start = pick(raw.Size());
            // Raw positions may fall between a CR and its LF, so this branch also splits pairs,
            // which a document position cannot do.
            const std::size_t end = start + std::min(pick(3), raw.Size() - start);
            std::u16string text;
            for (std::size_t n = pick(3); n > 0; --n) text.push_back(units[pick(units.size() - 1)]);
            raw.Replace(start, end, text);
        }
        ASSERT_TRUE(MapMatches(raw)) << "step " << step << ": " << Shown(raw.Text());
        ASSERT_TRUE(vouchedPrefixHolds()) << "step " << step << ": " << Shown(raw.Text());
        ASSERT_TRUE(vouchedSuffixHolds()) << "step " << step << ": " << Shown(raw.Text());
        // An edit that leaves the same text must not become an undo step. If it did, the loops
        // below would be out of step with the history.
        if (raw.Text() != before) history.push_back(raw.Text());
        // Trimming keeps the full map check of each step small. Removing 100 units is bound to
        // change the text, so this one is recorded without a comparison.
        if (raw.Size() > 200) {
            raw.Replace(0, 100, {});
            history.push_back(raw.Text());
        }
    }
    for (std::size_t i = history.size() - 1; i > 0; --i) {
        ASSERT_TRUE(raw.Undo().has_value());
        ASSERT_EQ(Shown(raw.Text()), Shown(history[i - 1])) << "undo to " << i - 1;
        ASSERT_TRUE(MapMatches(raw));
        ASSERT_TRUE(vouchedPrefixHolds()) << "undo to " << i - 1;
        ASSERT_TRUE(vouchedSuffixHolds()) << "undo to " << i - 1;
        // New marks on the way back test the kept ranges for undo steps at different distances
        // from the last listing.
        if (i % 7 == 0) {
            raw.MarkListed();
            listed = raw.Text();
        }
    }
    // One undo for each recorded change has emptied the history, so the next must report nothing.
    EXPECT_FALSE(raw.Undo().has_value());
    // No new mark is made here: listed stays as it was at the last mark of the undo loop, and the
    // kept ranges must hold against it through the redo steps.
    for (std::size_t i = 1; i < history.size(); ++i) {
        ASSERT_TRUE(raw.Redo().has_value());
        ASSERT_EQ(Shown(raw.Text()), Shown(history[i]));
        ASSERT_TRUE(vouchedPrefixHolds()) << "redo to " << i;
        ASSERT_TRUE(vouchedSuffixHolds()) << "redo to " << i;
    }
    EXPECT_THROW(raw.Replace(raw.Size(), raw.Size() + 1, u"x"), std::out_of_range);
    EXPECT_THROW(raw.Mirror(raw.DocumentLength() + 1, 0, u"x"), std::out_of_range);
    // The two refused calls must have left the text and the map as they were.
    EXPECT_TRUE(MapMatches(raw));
}

// --- random edits against a plain model -------------------------------------------------------

TEST_F(RawTextEditTest, TwentyThousandRandomEditsMatchAPlainModel) {
    std::mt19937 random(1234567);
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    // Unlike pick above, the bound is excluded. Zero is handled apart because n - 1 would wrap to
    // the largest size.
    const auto below = [&](std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    // The extra texts end or begin with half a pair, so that pastes meet often: x CR followed by
    // LF y makes one break between two letters.
    const std::vector<std::u16string> pastes = [] {
        std::vector<std::u16string> texts;
        for (const SpecialText& special : SpecialTexts()) texts.push_back(special.text);
        for (const char16_t* extra : {u"\r", u"\n", u"x\r", u"\ny", u"\r\n", u"pq"})
            texts.emplace_back(extra);
        return texts;
    }();
    const std::vector<std::u16string> commits = {u"\u00E9", u"ab", u"x\ny", u"\n", u"\u00A0z"};

    std::u16string model;
    // Both stacks hold whole texts: undo the one before each step, redo those that were undone.
    std::vector<std::u16string> undo;
    std::vector<std::u16string> redo;
    bool typingOpen = false;  // the last step was typing that the next typing may extend
    // The raw position where the last typing step left the caret. It has a meaning only while
    // typingOpen is true.
    std::size_t typingEnd = 0;
    std::deque<std::string> recent;
    QSignalSpy changed(&edit_, &RawTextEdit::RawTextChanged);

    for (int step = 0; step < 20000; ++step) {
        // This describes the text before the step, and the conversions below use it even after the
        // key has been sent, since the model is still to be changed.
        const std::vector<std::size_t> starts = DocumentStarts(model);
        // Positions now: a QTextCursor copy would follow the edit about to happen.
        const QTextCursor cursor = edit_.textCursor();
        const int positionNow = cursor.position();
        // If document and model had drifted apart, at() would throw here instead of reading past
        // the list.
        const std::size_t start = starts.at(static_cast<std::size_t>(cursor.selectionStart()));
        const std::size_t end = starts.at(static_cast<std::size_t>(cursor.selectionEnd()));
        const std::size_t caret = starts.at(static_cast<std::size_t>(positionNow));
        const int docLength = static_cast<int>(starts.size() - 1);
        const std::u16string before = model;
        const int signalsBefore = static_cast<int>(changed.count());
        std::string what;
        bool typed = false;    // a typing step (may join the previous one)
        bool resets = true;    // the widget closes the typing step here
        bool history = false;  // the step is an undo or redo, not a new change

        const auto replace = [&](std::size_t from, std::size_t to, std::u16string_view text) {
            model.replace(from, to - from, text);
        };
        // Deletes the selection, or up to where `move` takes the caret, with `key`.
        const auto deleteBy = [&](Qt::Key key, Qt::KeyboardModifiers modifiers,
                                  QTextCursor::MoveOperation move) {
            // A copy of the cursor makes the move first, so that Qt's own word rules decide what
            // the model loses. It must do so before the key press, which changes the text under
            // it. At an edge of the text the probe stays put and the range is empty.
            QTextCursor probe = cursor;
            probe.movePosition(move, QTextCursor::KeepAnchor);
            const std::size_t other = starts.at(static_cast<std::size_t>(probe.position()));
            QTest::keyClick(&edit_, key, modifiers);
            if (start != end)
                replace(start, end, {});
            else
                replace(std::min(other, caret), std::max(other, caret), {});
        };
        const bool longText = model.size() > 300;
        int op = std::uniform_int_distribution<int>(0, 99)(random);
        // Past 300 units, 70 percent of the typing, Enter and plain paste steps become a Backspace
        // (40) or the removal of a selection (70). The checks after each step read the whole text,
        // so its length decides how long the test runs.
        if (longText && (op < 31 || (op >= 57 && op < 67)) && chance(70))
            op = chance(50) ? 40 : 70;  // a long text mostly shrinks

        // The width of each range is its share in percent: 24 for typing, 7 for Enter, 14 for
        // Backspace, and so on down to 1 shared by setting the text and dropping.
        if (op < 24) {
            const char16_t letter = op < 3 ? u'\u00A0' : u"abcxyz "[below(7)];
            what = "type " + Shown(std::u16string(1, letter));
            QTest::keyClicks(&edit_, Q(std::u16string(1, letter)));
            typed = true;
            replace(start, end, std::u16string(1, letter));
        } else if (op < 31) {
            what = "enter";
            QTest::keyClick(&edit_, chance(50) ? Qt::Key_Return : Qt::Key_Enter);
            // Enter is not marked as typed, so it is an undo step of its own and letters typed
            // after it begin another.
            replace(start, end, u"\r\n");
        } else if (op < 45) {
            what = "backspace";
            QTest::keyClick(&edit_, Qt::Key_Backspace);
            // Without a selection the range runs back to the previous document start. After a, CR,
            // LF the starts are {0, 1, 3}, so at position 2 raw units 1 to 3 go and the pair is
            // removed whole.
            if (start != end)
                replace(start, end, {});
            else if (positionNow > 0)
                replace(starts[static_cast<std::size_t>(positionNow - 1)], caret, {});
        } else if (op < 53) {
            what = "delete";
            deleteBy(Qt::Key_Delete, Qt::NoModifier, QTextCursor::NextCharacter);
        } else if (op < 55) {
            what = "ctrl+backspace";
            deleteBy(Qt::Key_Backspace, Qt::ControlModifier, QTextCursor::PreviousWord);
        } else if (op < 57) {
            what = "ctrl+delete";
            deleteBy(Qt::Key_Delete, Qt::ControlModifier, QTextCursor::NextWord);
        } else if (op < 67) {
            const std::u16string& text = pastes[below(pastes.size())];
            what = "paste " + Shown(text);
            QApplication::clipboard()->setText(Q(text));
            if (chance(50))
                QTest::keyClick(&edit_, Qt::Key_V, Qt::ControlModifier);
            else
                edit_.paste();
            replace(start, end, text);
        } else if (op < 75) {
            // Replace or remove a random selection.
            const int anchor = static_cast<int>(below(static_cast<std::size_t>(docLength) + 1));
            const int position = static_cast<int>(below(static_cast<std::size_t>(docLength) + 1));
            Select(anchor, position);
            // The range comes from the new selection, because start and end still describe the one
            // before Select.
            const std::size_t from = starts[static_cast<std::size_t>(std::min(anchor, position))];
            const std::size_t to = starts[static_cast<std::size_t>(std::max(anchor, position))];
            if (chance(50) || longText) {
                what = "select " + std::to_string(anchor) + "-" + std::to_string(position) + " and backspace";
                QTest::keyClick(&edit_, Qt::Key_Backspace);
                // Anchor and position may be equal. Backspace then has no selection and takes the
                // character before the caret, or nothing at 0.
                if (from != to)
                    replace(from, to, {});
                else if (position > 0)
                    replace(starts[static_cast<std::size_t>(position - 1)], from, {});
            } else {
                const std::u16string& text = pastes[below(pastes.size())];
                what = "select " + std::to_string(anchor) + "-" + std::to_string(position) + " and paste " +
                       Shown(text);
                QApplication::clipboard()->setText(Q(text));
                QTest::keyClick(&edit_, Qt::Key_V, Qt::ControlModifier);
                replace(from, to, text);
            }
        } else if (op < 81) {
            what = "undo";
            history = true;
            QTest::keyClick(&edit_, Qt::Key_Z, Qt::ControlModifier);
            // With nothing to undo the model stays as it is, and the checks below then demand an
            // unchanged text and no signal.
            if (!undo.empty()) {
                redo.push_back(model);
                model = undo.back();
                undo.pop_back();
            }
        } else if (op < 85) {
            what = "redo";
            history = true;
            if (chance(50))
                QTest::keyClick(&edit_, Qt::Key_Y, Qt::ControlModifier);
            else
                QTest::keyClick(&edit_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            if (!redo.empty()) {
                undo.push_back(model);
                model = redo.back();
                redo.pop_back();
            }
        } else if (op < 94) {
            static const std::pair<Qt::Key, Qt::KeyboardModifiers> kMoves[] = {
                {Qt::Key_Left, Qt::NoModifier},      {Qt::Key_Right, Qt::NoModifier},
                {Qt::Key_Up, Qt::NoModifier},        {Qt::Key_Down, Qt::NoModifier},
                {Qt::Key_Home, Qt::NoModifier},      {Qt::Key_End, Qt::NoModifier},
                {Qt::Key_Left, Qt::ShiftModifier},   {Qt::Key_Right, Qt::ShiftModifier},
                {Qt::Key_Home, Qt::ShiftModifier},   {Qt::Key_End, Qt::ControlModifier},
                {Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_Right, Qt::ControlModifier},
            };
            const auto& move = kMoves[below(std::size(kMoves))];
            what = "move " + QKeySequence(move.first | move.second).toString().toStdString();
            // The text stays the same, but resets is left true: the model closes the typing step
            // after such a key even when the caret has nowhere to go.
            QTest::keyClick(&edit_, move.first, move.second);
        } else if (op < 97) {
            // Caret right before or after a break, or anywhere.
            std::vector<int> breaks;
            for (int d = 0; d < docLength; ++d)
                if (IsBreak(model[starts[static_cast<std::size_t>(d)]])) breaks.push_back(d);
            int position = static_cast<int>(below(static_cast<std::size_t>(docLength) + 1));
            if (!breaks.empty() && chance(70)) position = breaks[below(breaks.size())] + (chance(50) ? 1 : 0);
            what = "caret to " + std::to_string(position);
            Caret(position);
            // A caret set by call closes the typing step only if it really moves, unlike the
            // movement keys above.
            resets = position != positionNow;
        } else if (op < 99) {
            const std::u16string& text = commits[below(commits.size())];
            what = "input method commit " + Shown(text);
            QInputMethodEvent commit;
            commit.setCommitString(Q(text));
            QApplication::sendEvent(&edit_, &commit);
            // A commit counts as typing, so it can extend the step of the letters typed just
            // before it, and they can extend it.
            typed = true;
            replace(start, end, text);
        } else if (chance(50)) {
            std::u16string text;
            // Up to three pieces are joined, and none at all sets the empty text.
            for (std::size_t n = below(4); n > 0; --n) text += pastes[below(pastes.size())];
            what = "set text " + Shown(text);
            edit_.SetRawText(Q(text));
            model = text;
            resets = model != before;
        } else {
            const std::u16string& text = pastes[below(pastes.size())];
            QTextCursor at = cursor;
            at.setPosition(static_cast<int>(below(static_cast<std::size_t>(docLength) + 1)));
            const QPoint point = edit_.cursorRect(at).center();
            // The drop lands wherever the view maps the point, which need not be the position it
            // was made from, so the model uses the position read back.
            const int where = edit_.cursorForPosition(point).position();
            what = "drop " + Shown(text) + " at " + std::to_string(where);
            DropText(point, text);
            const std::size_t rawAt = starts[static_cast<std::size_t>(where)];
            // A drop inserts and leaves the selected text alone, so the range is empty, unlike
            // that of a paste.
            replace(rawAt, rawAt, text);
        }

        // The model's history: a change is a new step, unless it is typing that goes on from
        // where the last typing step ended.
        const bool change = model != before;
        if (!history && change) {
            // Two letters typed in a row share one undo step. A selection, or a caret that is not
            // where the last typing ended, starts a new one.
            const bool joins = typed && typingOpen && start == end && caret == typingEnd;
            if (!joins) undo.push_back(before);
            // A new change drops what could be redone, even when it extends the open typing step.
            redo.clear();
        }
        if (typed) {
            // Typing that changes nothing, such as a letter over the same selected letter, leaves
            // the typing step as it was, open or closed.
            if (change) typingOpen = true;
        } else if (resets || history) {
            typingOpen = false;
        }

        recent.push_back(std::to_string(step) + ": " + what);
        if (recent.size() > 12) recent.pop_front();
        const auto trail = [&] {
            std::string lines;
            for (const std::string& line : recent) lines += "\n  " + line;
            return lines;
        };

        ASSERT_EQ(Shown(Raw()), Shown(model)) << "right after step" << trail();
        Settle();
        // The same check again, because the events may still change the document, and that must
        // not reach the raw text.
        ASSERT_EQ(Shown(Raw()), Shown(model)) << "after events, step" << trail();
        // The signals are counted after the events, so one sent late or twice is caught in its own
        // step.
        ASSERT_EQ(static_cast<int>(changed.count()) - signalsBefore, change ? 1 : 0)
            << "signals, step" << trail();
        ASSERT_EQ(edit_.document()->blockCount(), BreakCount(model) + 1) << "blocks" << trail();
        // Reading the document one character at a time is slow, so it is done on one step in 16,
        // while the block count above is checked on each.
        if (step % 16 == 0) {
            ASSERT_EQ(Shown(DocumentChars(*edit_.document())), Shown(ExpectedDocument(model)))
                << "document" << trail();
        }
        // This has to wait for Settle. An LF committed after a lone CR may still stand as a second
        // break until the join, with the caret at document position 2, while the model's starts
        // are {0, 2} and end at index 1.
        if (typed && change)
            typingEnd = DocumentStarts(model).at(static_cast<std::size_t>(edit_.textCursor().position()));
    }
}

}  // namespace
