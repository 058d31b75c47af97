// Form1 on Windows: a fixed-size window with Text1 (a multi-line edit) over List1 (the
// character list) and the File menu, its Character Details and Findings windows, forwarding
// their events to Form1Controller and drawing what it tells them.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main_window/form1_controller.h"
#include "main_window/form1_views.h"
#include "platform/win32/about_box.h"
#include "platform/win32/character_details_window.h"
#include "platform/win32/character_list_view.h"
#include "platform/win32/findings_window.h"
#include "platform/win32/text1_box.h"
#include "platform/win32/unique_handles.h"
#include "platform/win32/window_base.h"

namespace glyphery::win32 {

class Form1Window final : public WindowBase, public TextSource, private WindowServices {
public:
    // Creates the window, centred on the screen and hidden. `onEnded` runs when the window
    // has been destroyed (the program posts its quit message there). Null on failure.
    static std::unique_ptr<Form1Window> Create(HINSTANCE instance, const CodePage& page,
                                               RegistryApi& registry, std::function<void()> onEnded);
    ~Form1Window() override;
    Form1Window(const Form1Window&) = delete;
    Form1Window& operator=(const Form1Window&) = delete;

    // Shows the window and gives Text1 the focus.
    void Show(int showCommand);

    // Keyboard handling the message loop gives the window before translating a message:
    // Tab and Shift+Tab move between Text1 and List1; F6 and Shift+F6 move between Form1 and
    // the open Character Details window; F8, Shift+F8 and Ctrl+Shift+F step through the findings
    // and open the Findings window; the Findings window's dialog keys. True when the message was used.
    bool PreTranslateMessage(const MSG& message);

    // The font of Text1 and List1, made for that DPI.
    HFONT Font() const { return font_.Get(); }
    // Text1, a wrapping multi-line edit that shows long paragraphs in pieces; its exact text,
    // selection and undo are Text1Box's, answered through the edit's own messages.
    HWND Text1() const { return text1_; }
    const Text1Box& Text1Text() const { return *text1Box_; }
    const CharacterListView& List1() const { return *list1_; }
    CharacterListView& List1() { return *list1_; }
    // The About box once it has been opened (one instance for the program's life).
    AboutBox* OpenedAboutBox() const { return aboutBox_.get(); }

    // The Character Details window: opened by Enter, a double click or the list menu's Details,
    // showing the list's current row, with the focus in its text. Null until it is first opened.
    CharacterDetailsWindow* DetailsWindow() const { return details_.get(); }
    void OpenDetails();
    // The Findings window: opened by Ctrl+Shift+F or the list menu's Findings. Null until it is
    // first opened.
    FindingsWindow* Findings() const { return findings_.get(); }
    void OpenFindings();
    const Form1Controller& Controller() const { return *controller_; }
    // The units of Text1 highlighted for the list's current row while the list has the focus
    // (Text1's own selection, shown by ES_NOHIDESEL), as [start, end); none once Text1 has the focus.
    std::optional<std::pair<DWORD, DWORD>> Text1Highlight() const { return highlight_; }

    // TextSource: Text1's exact units, kept by Text1Box; the units before its last change's
    // first changed unit are known to be the list's (what the controller's Text1 view tells).
    std::u16string_view Text() const override;
    std::size_t UnchangedPrefix() const override;
    void Listed() const override;

    // WindowServices: the About box, Exit, the clipboard, messages, the beep, the idle work.
    void OpenAboutBox() override;
    void UnloadAndEnd() override;

private:
    class Text1View;
    class DetailsAdapter;

    TextCarrier ClipboardCarrier() const override { return TextCarrier::TerminatedUtf16; }
    std::u16string_view LineEnd() const override { return u"\r\n"; }
    bool CopyText(std::u16string_view text) override;
    bool CopyListing(ReadableListing& listing) override;
    void ShowMessage(std::u16string_view text, std::u16string_view caption) override;
    void Beep() override;
    void ScheduleIdleWork(std::chrono::milliseconds quiet) override;

    Form1Window(HINSTANCE instance, const CodePage& page, RegistryApi& registry,
                std::function<void()> onEnded);
    static LRESULT CALLBACK Text1Procedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool SwitchWindowForF6();
    bool OnCreate() override;
    LRESULT OnCommand(int id, int code, HWND control);
    LRESULT OnContextMenu(HWND target, POINT screen);
    LRESULT OnActivate(WPARAM state);
    LRESULT OnSetFocus();
    LRESULT OnDestroy();
    // The window has moved to a monitor of `dpi`: new fonts, the controls from the table at the new DPI.
    void LayOutForDpi(int dpi) override;
    HWND CreateText1(const RECT& bounds);
    void OnText1Changed(const Text1Box::Change& change);
    // One of the list's commands, from its menu or its keys, or the same keys in Text1.
    void OnListCommand(ListCommand command, bool fromKeyboard);
    // F8, Shift+F8 and Ctrl+Shift+F, wherever the focus is in Form1: the command, or nothing.
    static std::optional<ListCommand> FindingsKey(WPARAM key);
    void MakeFindingsWindow();
    // Text1 takes the focus, its text is about to change or its context menu to open: the
    // highlight becomes a caret after the highlighted unit, so that nothing is selected and
    // nothing can be replaced, cut or copied.
    void DropHighlight(HWND edit);

    HINSTANCE instance_;
    const CodePage& page_;
    RegistryApi& registry_;
    std::function<void()> onEnded_;
    HWND text1_ = nullptr;
    WNDPROC text1Procedure_ = nullptr;  // the edit's own, which Text1Procedure hands messages on to
    HWND lastFocus_ = nullptr;
    std::unique_ptr<Text1Box> text1Box_;
    std::unique_ptr<Text1View> text1View_;
    std::unique_ptr<DetailsAdapter> detailsView_;
    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
    UniqueFont font_;
    std::unique_ptr<CharacterListView> list1_;
    std::unique_ptr<AboutBox> aboutBox_;
    std::unique_ptr<CharacterDetailsWindow> details_;
    std::unique_ptr<FindingsWindow> findings_;
    std::unique_ptr<Form1Controller> controller_;  // made once the views are, after the initial text
    std::optional<std::pair<DWORD, DWORD>> highlight_;
    bool highlightingText1_ = false;  // Text1's selection is being set for the list's row
    bool idlePosted_ = false;         // the idle work's message is on its way
    bool idleTimerSet_ = false;       // the idle work waits for a pause in the typing
};

}  // namespace glyphery::win32
