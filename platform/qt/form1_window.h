// Form1 in Qt: the text box, the character list and the File menu, fixed in size.
#pragma once

#include <QMainWindow>
#include <functional>
#include <optional>

#include "listing/code_page.h"
#include "main_window/form1.h"

namespace glyphery::qt {

class CharacterDetailsWindow;
class CharacterListModel;
class CharacterListView;
class RawTextEdit;

class Form1Window final : public QMainWindow, public TextSource, public Form1Frontend {
    Q_OBJECT

public:
    // `openAboutBox` shows the About box modally over this window and returns when it closes.
    Form1Window(const CodePage& page, std::function<void(QWidget* owner)> openAboutBox);

    std::u16string_view Text() const override;
    std::size_t UnchangedPrefix() const override;
    void Listed() const override;
    void OpenAboutBox() override;
    void UnloadAndEnd() override;

    RawTextEdit* Text1() const { return text1_; }
    CharacterListView* List1() const { return list1_; }
    CharacterListModel* ListModel() const { return model_; }
    // The Character Details window, once it has been opened; it follows the current row.
    CharacterDetailsWindow* DetailsWindow() const { return details_; }
    void OpenDetails();

private:
    void BuildMenu();
    void PlaceControls(int dpi);
    // The caret and the list's current row follow each other; neither takes the focus.
    void FollowCaret();
    void FollowCurrentRow(const QModelIndex& current);
    void ShowCurrentDetails();

    std::function<void(QWidget*)> openAboutBox_;
    CharacterListModel* model_ = nullptr;
    RawTextEdit* text1_ = nullptr;
    CharacterListView* list1_ = nullptr;
    CharacterDetailsWindow* details_ = nullptr;  // a child of this window, made when first opened
    bool followingCaret_ = false;                // the current row is being set from the caret
    bool listingText_ = false;                   // the list is taking in a new text
    std::optional<Form1Events> events_;
};

}  // namespace glyphery::qt
