// Form1 in Qt: the text box, the character list and the File menu, fixed in size, with the
// Character Details and Findings windows it owns; its behaviour is Form1Controller's.
#pragma once

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>

#include "listing/code_page.h"
#include "main_window/form1_views.h"
#include "main_window/list_menu.h"

namespace glyphery {
class Form1Controller;
}

namespace glyphery::qt {

class CharacterDetailsWindow;
class CharacterListModel;
class CharacterListView;
class FindingsWindow;
class RawTextEdit;

// The window is Text1's view and the window's services for the controller; the list and the two
// windows have views of their own.
class Form1Window final : public QMainWindow, public TextBoxView, public WindowServices {
    Q_OBJECT

public:
    // `openAboutBox` shows the About box modally over this window and returns when it closes.
    Form1Window(const CodePage& page, std::function<void(QWidget* owner)> openAboutBox);
    ~Form1Window() override;

    // TextBoxView, over Text1.
    std::u16string_view Text() const override;
    std::size_t UnchangedPrefix() const override;
    void Listed() const override;
    std::uint64_t Revision() const override;
    UnitSpan Selection() const override;
    bool HasFocus() const override;
    void MarkUnits(UnitSpan units) override;
    void ClearMark() override;
    void PlaceCaret(std::size_t position) override;

    // WindowServices.
    void OpenAboutBox() override;
    void UnloadAndEnd() override;
    TextCarrier ClipboardCarrier() const override;
    std::u16string_view LineEnd() const override;
    bool CopyText(std::u16string_view text) override;
    bool CopyListing(ReadableListing& listing) override;
    void ShowMessage(std::u16string_view text, std::u16string_view caption) override;
    void Beep() override;
    void ScheduleIdleWork(std::chrono::milliseconds quiet) override;

    RawTextEdit* Text1() const { return text1_; }
    CharacterListView* List1() const { return list1_; }
    CharacterListModel* ListModel() const { return model_; }
    Form1Controller& Controller() const { return *controller_; }
    // The Character Details and Findings windows, once they have been opened.
    CharacterDetailsWindow* DetailsWindow() const;
    FindingsWindow* Findings() const;

private:
    class List1View;
    class DetailsPane;
    class FindingsPane;

    void BuildMenu();
    void AddText1Commands();
    void PlaceControls(int dpi);
    void RunListCommand(ListCommand command, bool fromKeyboard);
    // Runs an event's work; what fails is told, never thrown into Qt.
    template <class Body>
    void Guarded(const char* what, Body&& body) noexcept;

    std::function<void(QWidget*)> openAboutBox_;
    CharacterListModel* model_ = nullptr;
    RawTextEdit* text1_ = nullptr;
    CharacterListView* list1_ = nullptr;
    std::unique_ptr<List1View> list1View_;
    std::unique_ptr<DetailsPane> details_;
    std::unique_ptr<FindingsPane> findings_;
    std::unique_ptr<Form1Controller> controller_;
    QTimer idle_;  // the controller's idle work, once the events waiting are handled
};

}  // namespace glyphery::qt
