// Tests of what the character list's model tells its views, as any Qt view hears it: Qt's model
// tester checks every signal against the rows, and each edit typed, deleted or pasted into Form1
// is reported as the rows it inserted, removed or changed, with a reset only when nothing of the
// old text is left.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "listing/table_code_page.h"
#include "platform/qt/character_list_model.h"
#include "platform/qt/form1_window.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/raw_text_edit.h"
#include "tests/support/shown_text.h"

namespace glyphery::qt {
namespace {

using testing_support::Shown;

// These tests drive Form1's text box with keys, selections and clipboard pastes, and compare the
// list model's signals and rows with the text that results. The fixture builds a window on code
// page 1252, attaches a second view and Qt's model tester to its model, and collects the tester's
// warnings through a process-wide message handler. One test checks exact row ranges, one checks
// when a reset is sent, and one runs mixed edits over oddly shaped texts. Signal spies must be
// cleared before the edit they are to measure, while the tester's warnings gather until TearDown
// looks at them.
class ModelTesterLog;
ModelTesterLog* currentLog = nullptr;  // the log the message handler writes to

// Collects what Qt's model tester reports (it warns in the "qt.modeltest" category).
class ModelTesterLog {
public:
    ModelTesterLog() {
        // Qt's message handler is a plain function without an object, so it finds its log through
        // this pointer. It is set before the handler is installed, and there is room for one log
        // at a time.
        currentLog = this;
        previous_ = qInstallMessageHandler(&Handle);
    }
    ~ModelTesterLog() {
        qInstallMessageHandler(previous_);
        currentLog = nullptr;
    }
    const std::vector<std::string>& Failures() const { return failures_; }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        // Warnings from the model tester are kept and not printed; every other message goes on to
        // the handler that was installed before, if there was one.
        if (currentLog != nullptr && context.category != nullptr &&
            std::string(context.category) == "qt.modeltest") {
            currentLog->failures_.push_back(message.toStdString());
            return;
        }
        if (currentLog != nullptr && currentLog->previous_ != nullptr)
            currentLog->previous_(type, context, message);
    }
    QtMessageHandler previous_ = nullptr;
    std::vector<std::string> failures_;
};

// Each spy records from its construction on, so changes made to the model earlier, such as the
// first filling, are not counted.
struct Signals {
    explicit Signals(QAbstractItemModel* model)
        : inserted(model, &QAbstractItemModel::rowsInserted),
          removed(model, &QAbstractItemModel::rowsRemoved),
          changed(model, &QAbstractItemModel::dataChanged),
          reset(model, &QAbstractItemModel::modelReset) {}
    void Clear() {
        inserted.clear();
        removed.clear();
        changed.clear();
        reset.clear();
    }
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy changed;
    QSignalSpy reset;
};

// The rows [first, last] a rowsInserted or rowsRemoved reported.
std::pair<int, int> RowsOf(const QList<QVariant>& arguments) {
    // Argument 0 is the parent index; 1 and 2 are the first and last row, both included, so five
    // rows inserted at 2 read as {2, 6}.
    return {arguments.at(1).toInt(), arguments.at(2).toInt()};
}
// dataChanged carries two indexes instead of row numbers, top left and bottom right, and the last
// row is included here too.
std::pair<int, int> ChangedRowsOf(const QList<QVariant>& arguments) {
    return {arguments.at(0).value<QModelIndex>().row(), arguments.at(1).value<QModelIndex>().row()};
}

class ModelSignalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const CodePage* page = FindTableCodePage(1252);
        ASSERT_NE(page, nullptr);
        window_ = std::make_unique<Form1Window>(*page, [](QWidget*) {});
        window_->show();
        // A second, plain view of the same model: it must follow every change as a view does.
        plainView_.setModel(window_->ListModel());
        plainView_.show();
        // In Warning mode a broken rule becomes a logged message instead of ending the program,
        // which lets the test finish and TearDown report it.
        tester_ = std::make_unique<QAbstractItemModelTester>(
            window_->ListModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
        Text1()->setFocus();
    }
    // The streamed part is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    void TearDown() override { EXPECT_TRUE(log_.Failures().empty()) << log_.Failures().front(); }

    RawTextEdit* Text1() const { return window_->Text1(); }
    CharacterListModel* Model() const { return window_->ListModel(); }
    void Paste(const std::u16string& text) {
        QApplication::clipboard()->setText(ToQString(text));
        QTest::keyClick(Text1(), Qt::Key_V, Qt::ControlModifier);
    }
    // Every row of both views' model shows the unit of the text at its place.
    void ExpectRowsShowTheText() {
        const std::u16string& raw = Text1()->RawUnits();
        // The counts must agree first, because the loop uses the row number to index the text. A
        // failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(Model()->rowCount(), static_cast<int>(raw.size()));
        for (int row = 0; row < Model()->rowCount(); ++row) {
            ASSERT_EQ(Model()->index(row).data(CharacterListModel::UnitRole).toUInt(),
                      raw[static_cast<std::size_t>(row)])
                << "row " << row;
        }
        // Lets the views do their queued work on this state before the next edit changes the rows
        // again.
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order: the tester and the plain view go before the window
    // whose model they watch, and the log goes last, so it still receives messages while the
    // others are torn down.
    ModelTesterLog log_;
    std::unique_ptr<Form1Window> window_;
    QListView plainView_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

TEST_F(ModelSignalsTest, EachEditIsReportedAsTheRowsItChanged) {
    Text1()->SetRawText(QStringLiteral("abcdefghij"));  // the first text: rows inserted from none
    ExpectRowsShowTheText();
    Signals heard(Model());
    using Rows = std::pair<int, int>;
    struct Edit {
        const char* name;
        std::function<void()> edit;
        std::vector<Rows> removed;
        std::vector<Rows> inserted;
        std::vector<Rows> changed;
        std::u16string after;
    };
    const auto caret = [&](std::size_t at) { Text1()->SetRawSelection(at, at); };
    const auto select = [&](std::size_t from, std::size_t to) { Text1()->SetRawSelection(from, to); };
    // The edits build on one another: each starts from the text the one before left in `after`, so
    // inserting, removing or reordering an entry shifts the rows expected of those that follow.
    const std::vector<Edit> edits = {
        {"a key in the middle",
         [&] {
             caret(3);
             QTest::keyClick(Text1(), Qt::Key_X);
         },
         {},
         {{3, 3}},
         {},
         u"abcxdefghij"},
        {"a key at the end",
         [&] {
             caret(11);
             QTest::keyClick(Text1(), Qt::Key_Y);
         },
         {},
         {{11, 11}},
         {},
         u"abcxdefghijy"},
        {"Backspace",
         [&] {
             caret(4);
             QTest::keyClick(Text1(), Qt::Key_Backspace);
         },
         {{3, 3}},
         {},
         {},
         u"abcdefghijy"},
        {"Delete under the current row",
         [&] {
             caret(0);
             QTest::keyClick(Text1(), Qt::Key_Delete);
         },
         {{0, 0}},
         {},
         {},
         u"bcdefghijy"},
        {"a key over as many units",
         [&] {
             // One unit replaces one, d by z, so the row count stays the same and row 2 is
             // reported as changed, not as removed and inserted.
             select(2, 3);
             QTest::keyClick(Text1(), Qt::Key_Z);
         },
         {},
         {},
         {{2, 2}},
         u"bczefghijy"},
        {"a key over three units",
         [&] {
             // Three units give way to one: rows 1 to 3 are removed and row 1 is inserted.
             select(1, 4);
             QTest::keyClick(Text1(), Qt::Key_Q);
         },
         {{1, 3}},
         {{1, 1}},
         {},
         u"bqfghijy"},
        {"a paste in the middle",
         [&] {
             // The paste has five units, and CR and LF take a row each, hence rows 2 to 6.
             caret(2);
             Paste(u"\r\n12\t");
         },
         {},
         {{2, 6}},
         {},
         u"bq\r\n12\tfghijy"},
        {"a paste over two units",
         [&] {
             select(0, 2);
             Paste(u"PASTE");
         },
         {{0, 1}},
         {{0, 4}},
         {},
         u"PASTE\r\n12\tfghijy"},
        {"Ctrl+Backspace",
         [&] {
             caret(5);
             QTest::keyClick(Text1(), Qt::Key_Backspace, Qt::ControlModifier);
         },
         {{0, 4}},
         {},
         {},
         u"\r\n12\tfghijy"},
        {"undo",
         [&] { QTest::keyClick(Text1(), Qt::Key_Z, Qt::ControlModifier); },
         {},
         {{0, 4}},
         {},
         u"PASTE\r\n12\tfghijy"},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // Clearing comes before the caret or selection is moved, so a model signal caused by that
        // move would be counted as well.
        heard.Clear();
        edit.edit();
        // The text is checked first and ends the test if wrong, since the expected rows of this
        // and all later edits depend on it.
        ASSERT_EQ(Shown(Text1()->RawUnits()), Shown(edit.after));
        EXPECT_EQ(heard.reset.count(), 0);
        std::vector<Rows> removed, inserted, changed;
        // Each kind of signal is gathered in its own list, so the order within a kind is checked
        // but not the order between removals and insertions.
        for (const QList<QVariant>& arguments : heard.removed) removed.push_back(RowsOf(arguments));
        for (const QList<QVariant>& arguments : heard.inserted) inserted.push_back(RowsOf(arguments));
        for (const QList<QVariant>& arguments : heard.changed) changed.push_back(ChangedRowsOf(arguments));
        EXPECT_EQ(removed, edit.removed);
        EXPECT_EQ(inserted, edit.inserted);
        EXPECT_EQ(changed, edit.changed);
        ExpectRowsShowTheText();
    }
}

TEST_F(ModelSignalsTest, AResetOnlyWhenNothingOfTheOldTextIsLeft) {
    Text1()->SetRawText(QStringLiteral("old text"));
    Signals heard(Model());
    QTest::keyClick(Text1(), Qt::Key_A, Qt::ControlModifier);
    Paste(u"brand new");
    EXPECT_EQ(heard.reset.count(), 1);
    // The reset must stand alone; rows reported besides it would make a view apply the change
    // twice.
    EXPECT_EQ(heard.inserted.count() + heard.removed.count() + heard.changed.count(), 0);
    ExpectRowsShowTheText();

    heard.Clear();
    // Emptying the list counts as a reset too, not as the removal of rows 0 to 8.
    QTest::keyClick(Text1(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Text1(), Qt::Key_Delete);
    EXPECT_EQ(heard.reset.count(), 1);
    ExpectRowsShowTheText();

    // From an empty list the rows come in as rows inserted.
    heard.Clear();
    Paste(u"again");
    EXPECT_EQ(heard.reset.count(), 0);
    ASSERT_EQ(heard.inserted.count(), 1);
    EXPECT_EQ(RowsOf(heard.inserted.front()), std::make_pair(0, 4));
    ExpectRowsShowTheText();
}

TEST_F(ModelSignalsTest, TextsOfEveryShapeKeepTheRowsRightThroughManyEdits) {
    // Edits of every kind at places spread over texts that are not lines of words; the model tester
    // checks every signal as it comes, and the rows are compared with the text after each.
    const std::u16string texts[] = {
        std::u16string(3000, u'7'),
        std::u16string(20'000, u'8'),  // long enough for a change to wait beside the listing
        u"4f 6b 20 61 62 63 64 65 66 67 68 69 6a 6b 6c 6d 6e 6f\r\n70 71 72 73 74 75 76 77",
        u"QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo+/0123456789abcdefghij==",
        u"{\"a\":1,\"bb\":[2,3],\"ccc\":\"dddd\",\"e\":null}\u2028\U0001F600\u00A0\r\u0000",
    };
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(Shown(text.substr(0, 20)));
        Text1()->SetRawText(ToQString(text));
        for (std::size_t step = 0; step < 24; ++step) {
            const std::size_t size = Text1()->RawUnits().size();
            // The modulus is size + 1 so that the place after the last unit can be chosen too.
            // With 3000 units, step 0 types one more, and step 1 gives 7919 % 3002 = 1915.
            const std::size_t at = (step * 7919) % (size + 1);
            // Selects zero to three units, cut off at the end of the text. Together with step % 6
            // the pairs repeat after 12 steps, so the 24 steps meet each pair twice; Delete, for
            // example, comes with two units selected and with none.
            Text1()->SetRawSelection(at, std::min(size, at + step % 4));
            switch (step % 6) {
                case 0:
                    QTest::keyClick(Text1(), Qt::Key_W);
                    break;
                case 1:
                    QTest::keyClick(Text1(), Qt::Key_Backspace);
                    break;
                case 2:
                    QTest::keyClick(Text1(), Qt::Key_Delete);
                    break;
                case 3:
                    Paste(u"p\u00E4ste\r\n");
                    break;
                case 4:
                    QTest::keyClick(Text1(), Qt::Key_Z, Qt::ControlModifier);
                    break;
                case 5:
                    QTest::keyClick(Text1(), Qt::Key_Return);
                    break;
            }
            // The rows are compared with whatever the text box now holds, so no expected text is
            // needed for undo or Return.
            ExpectRowsShowTheText();
        }
    }
}

}  // namespace
}  // namespace glyphery::qt
