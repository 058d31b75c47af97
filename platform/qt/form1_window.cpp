// Builds Form1 from its layout table, gives Form1Controller its views over the Qt widgets and
// forwards the widgets' events to it.
#include "platform/qt/form1_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <exception>
#include <limits>
#include <optional>
#include <string>

#include "core/scoped_value.h"
#include "core/twips.h"
#include "core/window_placement.h"
#include "main_window/form1_controller.h"
#include "main_window/form1_layout.h"
#include "platform/qt/app_icon.h"
#include "platform/qt/character_details_window.h"
#include "platform/qt/character_list_model.h"
#include "platform/qt/character_list_view.h"
#include "platform/qt/findings_window.h"
#include "platform/qt/plain_message_box.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/raw_text_edit.h"

namespace glyphery::qt {
namespace {

// Puts Form1 together and stands between the Qt widgets and Form1Controller. Events of the text
// box, the list and the idle timer reach the controller through Guarded, which keeps exceptions
// out of Qt. The controller works back through views: the window itself for Text1 and the window's
// services, List1View for the list, and two panes that make their windows on first opening. A
// single-shot timer runs the controller's idle work in slices for as long as DoIdleWork returns
// true. The destructor cuts the widgets' connections before the controller is destroyed.
QString Name(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// A twip is 1/1440 inch, so at 96 dpi 15 twips make one pixel: a left of 120 becomes 8.
QRect TwipsRect(const ControlLayout& control, int dpi) {
    return {TwipsToPixels(control.left, dpi), TwipsToPixels(control.top, dpi),
            TwipsToPixels(control.width, dpi), TwipsToPixels(control.height, dpi)};
}

// Without a screen, or with one that reports no positive resolution, 96 dpi is assumed; a
// fractional value is rounded, so 95.6 gives 96.
int LogicalDpi(const QScreen* screen) {
    const qreal dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? qRound(dpi) : 96;
}

// The right and bottom edges are exclusive. QRect::right() would be one less: left 10 and width
// 100 give 110 here, but 109 there.
ScreenRect ToScreenRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// Moves `window` beside `owner` as core/window_placement.h places it, on the owner's screen.
void PlaceBesideOwner(QWidget& window, const QWidget& owner, BesideSide side) {
    const QScreen* screen = owner.screen();
    if (screen == nullptr) return;
    const QSize size = window.frameGeometry().size();
    const ScreenPoint corner = PlaceBeside(ToScreenRect(owner.frameGeometry()), size.width(), size.height(),
                                           ToScreenRect(screen->availableGeometry()),
                                           TwipsToPixels(kBesideGapTwips, LogicalDpi(screen)), side);
    // For a top-level window move() sets the corner of the frame, which matches the frame sizes
    // the corner was worked out from.
    window.move(corner.x, corner.y);
}

// raise() is for a window that is already open but covered; without `activate` the focus is not
// asked for, so the user can go on typing in Form1.
void BringUp(QWidget& window, bool activate) {
    window.show();
    window.raise();
    if (activate) window.activateWindow();
}

}  // namespace

// List1 for the controller: the model holds the rows, the view the current row.
class Form1Window::List1View final : public ListBoxView {
public:
    List1View(CharacterListModel& model, CharacterListView& view) : model_(model), view_(view) {}

    // Set after construction, because the controller's own constructor takes this view; until then
    // CurrentChanged reports nothing.
    void SetController(Form1Controller& controller) { controller_ = &controller; }

    void ShowCharacters(std::u16string_view text, std::size_t unchanged) override {
        // Rows removed under the current row move it on: no move of the user's to report.
        const ScopedFlag taking(takingText_);
        model_.ShowCharacters(text, unchanged);
    }
    std::optional<std::size_t> CurrentRow() const override {
        const QModelIndex current = view_.currentIndex();
        if (!current.isValid()) return std::nullopt;
        return static_cast<std::size_t>(current.row());
    }
    void MakeCurrent(std::size_t row) override {
        // A row past the end is ignored: with 5 rows, row 5 does nothing. Since rowCount() is an
        // int, the check also keeps the cast below in range.
        if (row >= static_cast<std::size_t>(model_.rowCount())) return;
        const QModelIndex index = model_.index(static_cast<int>(row));
        // A row that is already current is only scrolled into view. Any other raises
        // currentRowChanged, so the controller hears of its own move through CurrentChanged just
        // as it hears of the user's.
        if (view_.currentIndex() != index) {
            view_.selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        view_.scrollTo(index);
    }
    bool HasFocus() const override { return view_.hasFocus(); }
    void RedrawMarks() override { view_.viewport()->update(); }

    // The view's current row moved.
    void CurrentChanged() {
        if (!takingText_ && controller_ != nullptr) controller_->CurrentRowChanged();
    }

private:
    CharacterListModel& model_;
    CharacterListView& view_;
    Form1Controller* controller_ = nullptr;
    // Set while the model takes a new text; the selection model reports its moves within that
    // call, so CurrentChanged can tell them from the user's.
    bool takingText_ = false;
};

// The Character Details window, made when first opened, beside Form1.
class Form1Window::DetailsPane final : public DetailsView {
public:
    explicit DetailsPane(QWidget& owner) : owner_(owner) {}

    CharacterDetailsWindow* Window() const { return window_; }

    // A closed window may still exist, merely hidden, so having a window is not enough to be open.
    bool IsOpen() const override { return window_ != nullptr && window_->isVisible(); }
    void Open(std::u16string_view text, bool activate) override {
        // The window is placed beside Form1 only when it is made; later openings leave it where
        // the user moved it.
        if (window_ == nullptr) {
            window_ = new CharacterDetailsWindow(&owner_);  // owned by Form1
            PlaceBesideOwner(*window_, owner_, BesideSide::Right);
        }
        // Filled before it is brought up, so the window does not appear with the details of an
        // earlier row.
        window_->ShowDetails(ToQString(text));
        BringUp(*window_, activate);
    }
    void Show(std::u16string_view text) override {
        // Updates a window made earlier, even a hidden one, but never makes one: before the first
        // Open the text is dropped.
        if (window_ != nullptr) window_->ShowDetails(ToQString(text));
    }

private:
    QWidget& owner_;
    CharacterDetailsWindow* window_ = nullptr;
};

// The Findings window, made when first opened, beside Form1.
class Form1Window::FindingsPane final : public FindingsView {
public:
    FindingsPane(QWidget& owner, Form1Controller& controller) : owner_(owner), controller_(controller) {}

    FindingsWindow* Window() const { return window_; }

    bool IsOpen() const override { return window_ != nullptr && window_->isVisible(); }
    void Open(bool activate) override {
        if (window_ == nullptr) {
            window_ = new FindingsWindow(controller_, &owner_);  // owned by Form1
            PlaceBesideOwner(*window_, owner_, BesideSide::Left);
        }
        BringUp(*window_, activate);
        // The keyboard goes straight to the findings, so the arrow keys and Enter work on them at
        // once.
        if (activate) window_->List()->setFocus(Qt::ShortcutFocusReason);
    }
    // This and the two methods below drop what they are given until Open has made the window, so
    // the contents must be sent after the first Open.
    void ShowSummary(std::u16string_view summary) override {
        if (window_ != nullptr) window_->ShowSummary(ToQString(summary));
    }
    void ShowFindingCount(std::size_t count, std::size_t unchanged) override {
        if (window_ != nullptr) window_->ShowCount(count, unchanged);
    }
    void ShowStatus(std::u16string_view status) override {
        if (window_ != nullptr) window_->ShowStatus(ToQString(status));
    }

private:
    QWidget& owner_;
    Form1Controller& controller_;
    FindingsWindow* window_ = nullptr;
};

// The flags leave out the minimise and maximise buttons, in keeping with the fixed size that
// PlaceControls sets.
Form1Window::Form1Window(const CodePage& page, std::function<void(QWidget*)> openAboutBox)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      openAboutBox_(std::move(openAboutBox)) {
    const WindowLayout& layout = Form1Layout();
    setObjectName(Name(layout.name));
    setWindowTitle(ToQString(layout.caption));
    setWindowIcon(AppIcon());
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Form1Client"));
    setCentralWidget(client);

    model_ = new CharacterListModel(page, this);
    text1_ = new RawTextEdit(client);
    // PlaceControls finds each widget by its object name, so this must stay the name used in the
    // layout table; List1's likewise.
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setAccessibleName(tr("Text"));
    text1_->setAccessibleDescription(tr("Each UTF-16 code unit of this text is listed in Characters."));
    text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text1_->setTabChangesFocus(true);
    if (const ControlLayout* text = FindControl(layout, "Text1")) {
        // Done before RawTextChanged is connected further down, so setting the initial text does
        // not reach the controller.
        text1_->SetRawText(ToQString(text->text));
        text1_->ForgetUndoHistory();  // the initial text is no edit of the user's
    }

    list1_ = new CharacterListView(client);
    list1_->setObjectName(QStringLiteral("List1"));
    list1_->setAccessibleName(tr("Characters"));
    list1_->setModel(model_);
    setTabOrder(text1_, list1_);

    // The order matters: the controller needs the list's view, and the Findings pane needs the
    // controller. The links back are set once both ends exist.
    list1View_ = std::make_unique<List1View>(*model_, *list1_);
    details_ = std::make_unique<DetailsPane>(*this);
    controller_ = std::make_unique<Form1Controller>(*this, *list1View_, *this, page);
    findings_ = std::make_unique<FindingsPane>(*this, *controller_);
    list1View_->SetController(*controller_);
    controller_->SetDetails(details_.get());
    controller_->SetFindings(findings_.get());
    list1_->SetMarkSource([this](int row) {
        // Without the check a row of -1 would turn into a huge std::size_t.
        return row < 0 ? std::nullopt : controller_->MarkOfRow(static_cast<std::size_t>(row));
    });

    BuildMenu();
    AddText1Commands();
    // Comes after the widgets and the menu are made: it looks the widgets up by name and adds the
    // menu bar's height to the window's.
    PlaceControls(LogicalDpi(QGuiApplication::primaryScreen()));

    // The initial text is not listed: the list fills on the first change only.
    connect(text1_, &RawTextEdit::RawTextChanged, this, [this] {
        Guarded("listing the text", [this] {
            // The text box knows which units at the end no edit reached: the list need not
            // compare them to tell where a unit typed in the middle went.
            model_->ExpectUnchangedSuffix(text1_->UnchangedSuffix());
            // The hint above holds for the next ShowCharacters only, so it has to be given anew
            // before each change is handled.
            controller_->Text1_Change();
        });
    });
    connect(text1_, &RawTextEdit::RawCaretMoved, this,
            [this] { Guarded("following the caret", [this] { controller_->CaretMoved(); }); });
    // setModel gives a view a new selection model, so this connection has to be made after it.
    connect(list1_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Guarded("following the list's row", [this] { list1View_->CurrentChanged(); }); });
    connect(list1_, &CharacterListView::CommandChosen, this, &Form1Window::RunListCommand);
    idle_.setSingleShot(true);
    // A zero interval fires once the event loop has dealt with what is waiting, so input is
    // handled between two slices.
    idle_.setInterval(0);
    connect(&idle_, &QTimer::timeout, this, [this] {
        Guarded("counting the findings", [this] {
            if (controller_->DoIdleWork()) ScheduleIdleWork(std::chrono::milliseconds(0));
        });
    });
    text1_->setFocus(Qt::OtherFocusReason);
}

Form1Window::~Form1Window() {
    // The widgets outlive the controller and its views by a little: nothing of theirs reaches
    // the controller any more.
    idle_.stop();
    // The null signal and slot match everything: each connection from this sender to this window
    // goes, the lambdas' included, as they have the window as their context.
    disconnect(text1_, nullptr, this, nullptr);
    disconnect(list1_->selectionModel(), nullptr, this, nullptr);
    disconnect(list1_, nullptr, this, nullptr);
    // The delegate's mark source reads controller_ whenever a row is drawn, so it has to go before
    // the controller does.
    list1_->SetMarkSource({});
}

// Runs `body` and lets no exception out into Qt's event handling. `what` completes both the log
// line and the message, so it must read as an action: "listing the text" gives "could not finish
// listing the text".
template <class Body>
void Form1Window::Guarded(const char* what, Body&& body) noexcept {
    try {
        body();
        return;
    } catch (const std::exception& error) {
        qWarning("Form1: %s failed: %s", what, error.what());
    } catch (...) {
        qWarning("Form1: %s failed", what);
    }
    // Said once the event is over, never from inside the event that failed.
    const QString message =
        tr("Glyphery could not finish %1: there was not enough memory.").arg(QLatin1String(what));
    // Posted to this window, so Qt drops the call if the window is destroyed first; the message is
    // captured by value because this function has returned by then.
    QMetaObject::invokeMethod(
        this, [this, message] { ShowPlainMessage(this, message, windowTitle()); }, Qt::QueuedConnection);
}

void Form1Window::BuildMenu() {
    QMenu* current = nullptr;
    // The table is flat: an entry of level 0 opens a new top-level menu, and the entries after it
    // go into that menu until the next level 0.
    for (const MenuItemLayout& item : Form1Layout().menu) {
        if (item.level == 0) {
            current = menuBar()->addMenu(ToQString(item.caption));
            current->setObjectName(Name(item.name));
            continue;
        }
        // An entry that comes before the first level 0 has no menu to go into and is skipped.
        if (current == nullptr) continue;
        QAction* action = current->addAction(ToQString(item.caption));
        action->setObjectName(Name(item.name));
        // Clicks are matched by name, so an entry with any other name is shown but does nothing
        // until a branch is added here.
        if (item.name == "mnufileabout") {
            connect(action, &QAction::triggered, this, [this] { controller_->mnufileabout_Click(); });
        } else if (item.name == "mnufileexit") {
            connect(action, &QAction::triggered, this, [this] { controller_->mnufileexit_Click(); });
        }
    }
}

// The steps through the findings and the Findings window by their keys in Text1 too, as in the
// list (the list's own keys are its menu's).
void Form1Window::AddText1Commands() {
    for (const ListMenuItem& item : ListMenu()) {
        if (item.command != ListCommand::NextFinding && item.command != ListCommand::PreviousFinding &&
            item.command != ListCommand::Findings)
            continue;
        auto* action = new QAction(ToQString(item.caption), text1_);
        // The suffix keeps this action's name apart from that of List1's action for the same
        // entry, so a search by name can tell them apart.
        action->setObjectName(Name(item.name) + QStringLiteral("Text1"));
        action->setShortcut(QKeySequence(ToQString(item.keys), QKeySequence::PortableText));
        action->setShortcutContext(Qt::WidgetShortcut);
        const ListCommand command = item.command;
        connect(action, &QAction::triggered, this, [this, command] { RunListCommand(command, true); });
        text1_->addAction(action);
    }
}

void Form1Window::RunListCommand(ListCommand command, bool fromKeyboard) {
    Guarded("the command", [&] { controller_->RunListCommand(command, fromKeyboard); });
}

void Form1Window::PlaceControls(int dpi) {
    const WindowLayout& layout = Form1Layout();
    const QSize clientSize(TwipsToPixels(layout.clientWidth, dpi), TwipsToPixels(layout.clientHeight, dpi));
    centralWidget()->setFixedSize(clientSize);
    for (const ControlLayout& control : layout.controls) {
        // A control in the table that has no widget of its name is passed over.
        if (auto* widget = centralWidget()->findChild<QWidget*>(Name(control.name))) {
            widget->setGeometry(TwipsRect(control, dpi));
        }
    }
    // The size hint is used because the menu bar has not been laid out yet when the constructor
    // calls this.
    const int menuHeight = menuBar()->sizeHint().height();
    // The menu bar takes its height from the window, not from the client area: a client 300 pixels
    // high under a menu of 22 needs 322.
    setFixedSize(clientSize.width(), clientSize.height() + menuHeight);

    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Read after setFixedSize, so that it is the final size that gets centred.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

CharacterDetailsWindow* Form1Window::DetailsWindow() const { return details_->Window(); }

FindingsWindow* Form1Window::Findings() const { return findings_->Window(); }

// --- Text1 ------------------------------------------------------------------------------------

std::u16string_view Form1Window::Text() const { return text1_->RawUnits(); }

std::size_t Form1Window::UnchangedPrefix() const { return text1_->UnchangedPrefix(); }

void Form1Window::Listed() const { text1_->MarkListed(); }

std::uint64_t Form1Window::Revision() const { return text1_->Revision(); }

UnitSpan Form1Window::Selection() const {
    const auto [first, end] = text1_->RawSelection();
    return {first, end};
}

bool Form1Window::HasFocus() const { return text1_->hasFocus(); }

void Form1Window::MarkUnits(UnitSpan units) { text1_->HighlightRawUnits(units.first, units.end); }

void Form1Window::ClearMark() { text1_->ClearHighlight(); }

// Equal ends make an empty selection, which is just a caret; whatever was selected before is no
// longer.
void Form1Window::PlaceCaret(std::size_t position) { text1_->SetRawSelection(position, position); }

// --- the window's services --------------------------------------------------------------------

void Form1Window::OpenAboutBox() {
    if (openAboutBox_) openAboutBox_(this);
}

void Form1Window::UnloadAndEnd() {
    // close() only hides the window, as WA_DeleteOnClose is off; quit() then ends the event loop
    // whatever other windows are open.
    close();
    QCoreApplication::quit();
}

// The clipboard hands text on as UTF-8, with LF line ends.
TextCarrier Form1Window::ClipboardCarrier() const { return TextCarrier::Utf8; }

std::u16string_view Form1Window::LineEnd() const { return u"\n"; }

bool Form1Window::CopyText(std::u16string_view text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    clipboard->setText(ToQString(text));
    return true;
}

bool Form1Window::CopyListing(ReadableListing& listing) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A listing of more than 2,147,483,647 units is refused before anything is allocated for it,
    // and the caller learns of it by the false.
    if (clipboard == nullptr || listing.Length() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    // Written straight into the string the clipboard takes: the listing is held once.
    QString all(static_cast<qsizetype>(listing.Length()), Qt::Uninitialized);
    // The string's memory is uninitialized, so WriteTo must fill exactly Length() units. QChar is
    // a single UTF-16 unit, which is what lets the buffer be written as char16_t.
    listing.WriteTo(reinterpret_cast<char16_t*>(all.data()));
    clipboard->setText(all);
    return true;
}

void Form1Window::ShowMessage(std::u16string_view text, std::u16string_view caption) {
    ShowPlainMessage(this, ToQString(text), ToQString(caption));
}

void Form1Window::Beep() { QApplication::beep(); }

// A positive `quiet` restarts the countdown on each call: with 300 ms, calls at 0 and 100 ms lead
// to one slice at 400 ms. With zero the timer is started only if it is not running, so a wait
// under way is not cut short. A single-shot timer is already inactive when its timeout is handled,
// so the handler can schedule the next slice.
void Form1Window::ScheduleIdleWork(std::chrono::milliseconds quiet) {
    if (quiet.count() > 0) {
        idle_.start(quiet);  // a slice waiting is put off
    } else if (!idle_.isActive()) {
        idle_.start(0);
    }
}

}  // namespace glyphery::qt
