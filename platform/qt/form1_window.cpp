// Builds Form1 from its layout table and routes its events to the toolkit-free handlers.
#include "platform/qt/form1_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <optional>

#include "core/twips.h"
#include "listing/caret_row.h"
#include "listing/character_details.h"
#include "main_window/form1_layout.h"
#include "platform/qt/app_icon.h"
#include "platform/qt/character_details_window.h"
#include "platform/qt/character_list_model.h"
#include "platform/qt/character_list_view.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/raw_text_edit.h"

namespace glyphery::qt {
namespace {

QString Name(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QRect TwipsRect(const ControlLayout& control, int dpi) {
    return {TwipsToPixels(control.left, dpi), TwipsToPixels(control.top, dpi),
            TwipsToPixels(control.width, dpi), TwipsToPixels(control.height, dpi)};
}

int LogicalDpi(const QScreen* screen) {
    const qreal dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? qRound(dpi) : 96;
}

}  // namespace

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
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setAccessibleName(tr("Text"));
    text1_->setAccessibleDescription(tr("Each UTF-16 code unit of this text is listed in Characters."));
    text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text1_->setTabChangesFocus(true);
    if (const ControlLayout* text = FindControl(layout, "Text1")) {
        text1_->SetRawText(ToQString(text->text));
        text1_->ForgetUndoHistory();  // the initial text is no edit of the user's
    }

    list1_ = new CharacterListView(client);
    list1_->setObjectName(QStringLiteral("List1"));
    list1_->setAccessibleName(tr("Characters"));
    list1_->setModel(model_);
    setTabOrder(text1_, list1_);

    BuildMenu();
    PlaceControls(LogicalDpi(QGuiApplication::primaryScreen()));

    // The initial text is not listed: the list fills on the first change only.
    events_.emplace(*this, *model_, *this);
    connect(text1_, &RawTextEdit::RawTextChanged, this, [this] {
        // Rows removed under the current row move it on: no move of the user's to follow.
        listingText_ = true;
        try {
            // The text box knows which units at the end no edit reached: the list need not
            // compare them to tell where a unit typed in the middle went.
            model_->ExpectUnchangedSuffix(text1_->UnchangedSuffix());
            events_->Text1_Change();
        } catch (...) {
            listingText_ = false;
            throw;
        }
        listingText_ = false;
        FollowCaret();  // the caret's row, where the new text put it
        // An empty text has no row to follow; the window says so.
        if (details_ && details_->isVisible()) ShowCurrentDetails();
    });
    connect(text1_, &RawTextEdit::RawCaretMoved, this, &Form1Window::FollowCaret);
    connect(list1_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Form1Window::FollowCurrentRow);
    connect(list1_, &CharacterListView::DetailsRequested, this, &Form1Window::OpenDetails);
    text1_->setFocus(Qt::OtherFocusReason);
}

void Form1Window::BuildMenu() {
    QMenu* current = nullptr;
    for (const MenuItemLayout& item : Form1Layout().menu) {
        if (item.level == 0) {
            current = menuBar()->addMenu(ToQString(item.caption));
            current->setObjectName(Name(item.name));
            continue;
        }
        if (current == nullptr) continue;
        QAction* action = current->addAction(ToQString(item.caption));
        action->setObjectName(Name(item.name));
        if (item.name == "mnufileabout") {
            connect(action, &QAction::triggered, this, [this] { events_->mnufileabout_Click(); });
        } else if (item.name == "mnufileexit") {
            connect(action, &QAction::triggered, this, [this] { events_->mnufileexit_Click(); });
        }
    }
}

void Form1Window::PlaceControls(int dpi) {
    const WindowLayout& layout = Form1Layout();
    const QSize clientSize(TwipsToPixels(layout.clientWidth, dpi), TwipsToPixels(layout.clientHeight, dpi));
    centralWidget()->setFixedSize(clientSize);
    for (const ControlLayout& control : layout.controls) {
        if (auto* widget = centralWidget()->findChild<QWidget*>(Name(control.name))) {
            widget->setGeometry(TwipsRect(control, dpi));
        }
    }
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedSize(clientSize.width(), clientSize.height() + menuHeight);

    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void Form1Window::FollowCaret() {
    const std::optional<std::size_t> row =
        RowForCaret(text1_->RawSelection().first, static_cast<std::size_t>(model_->rowCount()));
    if (!row) return;
    const QModelIndex index = model_->index(static_cast<int>(*row));
    if (list1_->currentIndex() != index) {
        followingCaret_ = true;
        list1_->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        followingCaret_ = false;
    }
    list1_->scrollTo(index);
}

void Form1Window::FollowCurrentRow(const QModelIndex& current) {
    if (listingText_) return;  // the caret is followed once the list holds the new text
    if (!followingCaret_) {
        const UnitSpan units =
            current.isValid() ? UnitsOfRow(model_->Listing().Text(), static_cast<std::size_t>(current.row()))
                              : UnitSpan{};
        if (units.first == units.end) {
            text1_->ClearHighlight();
        } else {
            text1_->HighlightRawUnits(units.first, units.end);  // a pair's halves both
        }
    }
    if (details_ && details_->isVisible()) ShowCurrentDetails();
}

void Form1Window::OpenDetails() {
    if (details_ == nullptr) {
        details_ = new CharacterDetailsWindow(this);
        // Beside the main window, where it hides neither the text nor the list: on the right,
        // else on the left, kept on the screen.
        const QRect frame = frameGeometry();
        QRect place(frame.topRight() + QPoint(8, 0), details_->frameGeometry().size());
        if (const QScreen* screen = this->screen()) {
            const QRect room = screen->availableGeometry();
            if (place.right() > room.right()) place.moveRight(frame.left() - 8);
            if (place.left() < room.left()) place.moveLeft(room.left());
            if (place.right() > room.right()) place.moveRight(room.right());
            if (place.bottom() > room.bottom()) place.moveBottom(room.bottom());
            if (place.top() < room.top()) place.moveTop(room.top());
        }
        details_->move(place.topLeft());
    }
    ShowCurrentDetails();
    details_->show();
    details_->raise();
    details_->activateWindow();
}

void Form1Window::ShowCurrentDetails() {
    const QModelIndex current = list1_->currentIndex();
    const CharacterListing& listing = model_->Listing();
    details_->ShowDetails(current.isValid()
                              ? ToQString(CharacterDetailsText(
                                    listing.Text(), static_cast<std::size_t>(current.row()), listing.Page()))
                              : QString());
}

std::u16string_view Form1Window::Text() const { return text1_->RawUnits(); }

std::size_t Form1Window::UnchangedPrefix() const { return text1_->UnchangedPrefix(); }

void Form1Window::Listed() const { text1_->MarkListed(); }

void Form1Window::OpenAboutBox() {
    if (openAboutBox_) openAboutBox_(this);
}

void Form1Window::UnloadAndEnd() {
    close();
    QCoreApplication::quit();
}

}  // namespace glyphery::qt
