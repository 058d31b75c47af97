// Builds Form1 from its window table: fixed single border, no minimize or maximize box, the
// client area in twips at the window's DPI, centred on the screen, laid out again when the DPI
// changes; its controls and windows as the views of Form1Controller, their events handed to it.
#include "platform/win32/form1_window.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "core/scoped_value.h"
#include "core/twips.h"
#include "listing/caret_row.h"
#include "listing/readable_listing.h"
#include "main_window/form1_layout.h"
#include "platform/win32/clipboard_text.h"
#include "platform/win32/control_ids.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/wide_text.h"
#include "resources/windows/resource_ids.h"

namespace glyphery::win32 {
namespace {

constexpr wchar_t kClassName[] = L"GlypheryForm1";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
// Posted to Form1 for a slice of Form1Controller's idle work.
constexpr UINT kIdleWorkMessage = WM_APP + 1;
constexpr UINT_PTR kIdleTimerId = 1;  // the idle work after a change, once the typing pauses

bool KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

HICON LoadAppIcon(HINSTANCE instance, int size) {
    return static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_GLYPHERY), IMAGE_ICON, size, size,
                                           LR_DEFAULTCOLOR | LR_SHARED));
}

}  // namespace

// Text1 as the controller sees it: its exact text, its revision, its selection in units, and the
// mark of the list's row, shown as the edit's own selection (ES_NOHIDESEL) while the list has the
// focus.
class Form1Window::Text1View final : public TextBoxView {
public:
    explicit Text1View(Form1Window& form) : form_(form) {}

    std::u16string_view Text() const override { return form_.Text(); }
    std::size_t UnchangedPrefix() const override { return changedFrom_; }
    void Listed() const override { changedFrom_ = 0; }
    std::uint64_t Revision() const override { return revision_; }
    UnitSpan Selection() const override {
        DWORD start = 0;
        DWORD end = 0;
        ::SendMessageW(form_.text1_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                       reinterpret_cast<LPARAM>(&end));
        return UnitSpan{std::min(start, end), std::max(start, end)};
    }
    bool HasFocus() const override { return form_.text1_ != nullptr && ::GetFocus() == form_.text1_; }
    void MarkUnits(UnitSpan units) override {
        {
            const ScopedFlag highlighting(form_.highlightingText1_);
            ::SendMessageW(form_.text1_, EM_SETSEL, static_cast<WPARAM>(units.first),
                           static_cast<LPARAM>(units.end));
            ::SendMessageW(form_.text1_, EM_SCROLLCARET, 0, 0);
        }
        form_.highlight_ =
            std::pair<DWORD, DWORD>(static_cast<DWORD>(units.first), static_cast<DWORD>(units.end));
    }
    void ClearMark() override { form_.DropHighlight(form_.text1_); }
    void PlaceCaret(std::size_t position) override {
        form_.highlight_.reset();
        ::SendMessageW(form_.text1_, EM_SETSEL, static_cast<WPARAM>(position), static_cast<LPARAM>(position));
        ::SendMessageW(form_.text1_, EM_SCROLLCARET, 0, 0);
    }

    // Text1Box has changed the text: units before `firstChanged` are as the list has them.
    void Changed(std::size_t firstChanged) {
        ++revision_;
        changedFrom_ = firstChanged;
    }

private:
    Form1Window& form_;
    mutable std::size_t changedFrom_ = 0;  // the first unit the change being listed touched
    std::uint64_t revision_ = 0;
};

// The Character Details window as the controller sees it. On Windows it takes the focus every way
// it is opened, the mouse's included, for reading at once.
class Form1Window::DetailsAdapter final : public DetailsView {
public:
    explicit DetailsAdapter(Form1Window& form) : form_(form) {}

    bool IsOpen() const override { return form_.details_ && form_.details_->IsOpen(); }
    void Open(std::u16string_view text, bool activate) override {
        if (!form_.details_) {
            form_.details_ = std::make_unique<CharacterDetailsWindow>(form_.instance_, form_.page_);
        }
        form_.details_->Open(form_.Hwnd(), text, activate);
    }
    void Show(std::u16string_view text) override {
        if (form_.details_) form_.details_->Show(text);
    }

private:
    Form1Window& form_;
};

Form1Window::Form1Window(HINSTANCE instance, const CodePage& page, RegistryApi& registry,
                         std::function<void()> onEnded)
    : instance_(instance), page_(page), registry_(registry), onEnded_(std::move(onEnded)) {}

Form1Window::~Form1Window() {
    // Destroyed while its members are still there, without telling the program it ended.
    onEnded_ = nullptr;
    DestroyDetached();
}

std::unique_ptr<Form1Window> Form1Window::Create(HINSTANCE instance, const CodePage& page,
                                                 RegistryApi& registry, std::function<void()> onEnded) {
    std::unique_ptr<Form1Window> window(new Form1Window(instance, page, registry, std::move(onEnded)));
    window->icon_ = LoadAppIcon(instance, ::GetSystemMetrics(SM_CXICON));
    window->smallIcon_ = LoadAppIcon(instance, ::GetSystemMetrics(SM_CXSMICON));
    WNDCLASSEXW windowClass{};
    windowClass.hInstance = instance;
    windowClass.hIcon = window->icon_;
    windowClass.hIconSm = window->smallIcon_;
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    windowClass.lpszClassName = kClassName;
    if (!window->RegisterClassOnce(windowClass)) {
        return nullptr;
    }

    const WindowLayout& layout = Form1Layout();
    const int dpi = SystemDpi();
    UniqueMenu menu(::LoadMenuW(instance, MAKEINTRESOURCEW(IDR_FORM1_MENU)));
    const bool hasMenu = static_cast<bool>(menu);
    const SIZE size =
        WindowSizeForClient(TwipsToPixels(layout.clientWidth, dpi), TwipsToPixels(layout.clientHeight, dpi),
                            kStyle, kExStyle, hasMenu, dpi);
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const POINT corner = CentredOver(work, size);
    const std::wstring caption = ToWide(layout.caption);
    HWND created = window->CreateFor(kExStyle, kClassName, caption.c_str(), kStyle, corner, size, nullptr,
                                     menu.Get(), instance);
    if (created == nullptr) {
        // Its menu is still ours (UniqueMenu destroys it); the window that failed half-way was
        // destroyed without its WM_DESTROY reaching the object, so the program is not told it ended.
        return nullptr;
    }
    static_cast<void>(menu.Release());  // the window owns its menu now
    if (window->Dpi() != dpi) {         // its monitor is not at the system's DPI: the size of its own
        const SIZE own = WindowSizeForClient(TwipsToPixels(layout.clientWidth, window->Dpi()),
                                             TwipsToPixels(layout.clientHeight, window->Dpi()), kStyle,
                                             kExStyle, hasMenu, window->Dpi());
        const POINT centred = CentredOver(work, own);
        ::SetWindowPos(created, nullptr, centred.x, centred.y, own.cx, own.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return window;
}

LRESULT Form1Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            return OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        case WM_CONTEXTMENU:
            return OnContextMenu(reinterpret_cast<HWND>(wParam), POINT{static_cast<short>(LOWORD(lParam)),
                                                                       static_cast<short>(HIWORD(lParam))});
        case WM_ACTIVATE:
            return OnActivate(wParam);
        case WM_SETFOCUS:
            return OnSetFocus();
        case WM_DESTROY:
            return OnDestroy();
        case kIdleWorkMessage:
            // One slice, then the message again behind whatever came in meanwhile; none while a
            // change waits for a pause in the typing.
            idlePosted_ = false;
            if (!idleTimerSet_ && controller_ && controller_->DoIdleWork()) {
                ScheduleIdleWork(std::chrono::milliseconds(0));
            }
            return 0;
        case WM_TIMER:
            if (wParam != kIdleTimerId) return DefaultAnswer(message, wParam, lParam);
            ::KillTimer(Hwnd(), kIdleTimerId);
            idleTimerSet_ = false;
            if (controller_ && controller_->DoIdleWork()) ScheduleIdleWork(std::chrono::milliseconds(0));
            return 0;
        default:
            return DefaultAnswer(message, wParam, lParam);
    }
}

bool Form1Window::OnCreate() {
    const WindowLayout& layout = Form1Layout();
    const int dpi = Dpi();
    const ControlLayout* text = FindControl(layout, "Text1");
    const ControlLayout* list = FindControl(layout, "List1");
    if (text == nullptr || list == nullptr) {
        return false;
    }
    font_ = CreateMessageFont(dpi);
    const RECT textBox = ControlRect(*text, dpi);
    const std::wstring initial = ToWide(text->text);
    text1_ = CreateText1(textBox);
    if (text1_ == nullptr) {
        return false;
    }
    text1View_ = std::make_unique<Text1View>(*this);
    text1Box_ = std::make_unique<Text1Box>(
        text1_, [this](const Text1Box::Change& change) { OnText1Changed(change); });
    // Subclassed by its window procedure, not SetWindowSubclass: under Wine each message to a
    // window subclassed that way costs a request to the server (its property), a fifth of a
    // millisecond, and a key sends Text1 a dozen.
    ::SetWindowLongPtrW(text1_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    text1Procedure_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(text1_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Form1Window::Text1Procedure)));
    ::SendMessageW(text1_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(initial.c_str()));
    ::ShowWindow(text1_, SW_SHOWNA);

    list1_ = std::make_unique<CharacterListView>(Hwnd(), ControlId("List1"), ControlRect(*list, dpi), page_,
                                                 font_.Get());
    if (list1_->Hwnd() == nullptr) {
        return false;
    }
    // The initial text is not listed: the list fills at the first change.
    WindowServices& services = *this;
    controller_ = std::make_unique<Form1Controller>(*text1View_, *list1_, services, page_);
    detailsView_ = std::make_unique<DetailsAdapter>(*this);
    controller_->SetDetails(detailsView_.get());
    MakeFindingsWindow();
    list1_->SetActions(
        {[this](ListCommand command, bool fromKeyboard) { OnListCommand(command, fromKeyboard); },
         [this] { controller_->CurrentRowChanged(); },
         [this] {
             if (details_) {
                 details_->Close();
             }
         },
         [this](std::size_t row) { return controller_->MarkOfRow(row); }});
    lastFocus_ = text1_;
    return true;
}

// A multi-line edit without scroll bars that wraps at its width; Enter types CR LF. Created
// hidden, without text. Its long paragraphs are shown in pieces (Text1Box), so it never lays out
// a long line, and it never needs to stop wrapping.
HWND Form1Window::CreateText1(const RECT& bounds) {
    constexpr DWORD kStyle =
        WS_CHILD | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL;
    HWND edit = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", kStyle, bounds.left, bounds.top,
                                  bounds.right - bounds.left, bounds.bottom - bounds.top, Hwnd(),
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId("Text1"))),
                                  instance_, nullptr);
    if (edit != nullptr) {
        ::SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
        ::SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);  // no limit of its own
    }
    return edit;
}

// A change of Text1's text, made and told by Text1Box: the list is filled again from the first
// changed unit on; a change typed moves the list's row to the caret, the whole text set at
// once moves no caret of the user's and the list keeps its row.
void Form1Window::OnText1Changed(const Text1Box::Change& change) {
    text1View_->Changed(change.firstChanged);
    if (!controller_) {
        return;  // the initial text is not listed
    }
    controller_->Text1_Change(!change.whole);
}

// The Findings window's events go to the controller, which tells it what to show.
void Form1Window::MakeFindingsWindow() {
    FindingsWindow::Actions actions;
    actions.rowText = [this](std::size_t n) { return controller_->FindingRowText(n); };
    actions.chosen = [this](std::size_t n) { controller_->FindingChosen(n); };
    actions.categoryShown = [this](findings::FindingCategory category, bool shown) {
        controller_->SetCategoryShown(category, shown);
    };
    actions.copyRepairedText = [this] { controller_->CopyRepairedText(); };
    findings_ = std::make_unique<FindingsWindow>(instance_, Hwnd(), std::move(actions));
    controller_->SetFindings(findings_.get());
}

void Form1Window::OnListCommand(ListCommand command, bool fromKeyboard) {
    if (controller_) {
        controller_->RunListCommand(command, fromKeyboard);
    }
}

std::optional<ListCommand> Form1Window::FindingsKey(WPARAM key) {
    const bool control = KeyDown(VK_CONTROL);
    const bool alt = KeyDown(VK_MENU);
    const bool shift = KeyDown(VK_SHIFT);
    if (key == VK_F8 && !control && !alt) {
        return shift ? ListCommand::PreviousFinding : ListCommand::NextFinding;
    }
    if (key == 'F' && control && shift && !alt) {
        return ListCommand::Findings;
    }
    return std::nullopt;
}

void Form1Window::Show(int showCommand) {
    ::ShowWindow(Hwnd(), showCommand);
    ::UpdateWindow(Hwnd());
    ::SetFocus(text1_);
}

bool Form1Window::PreTranslateMessage(const MSG& message) {
    if (findings_) {
        MSG dialogMessage = message;
        if (findings_->PreTranslateMessage(dialogMessage)) {
            return true;
        }
    }
    if (message.message == WM_KEYDOWN && message.wParam == VK_F6) {
        return SwitchWindowForF6();
    }
    if (message.message == WM_KEYDOWN && Hwnd() != nullptr &&
        (message.hwnd == text1_ || (list1_ && message.hwnd == list1_->Hwnd()))) {
        // Before translation, so that Ctrl+Shift+F types no character into Text1.
        if (const std::optional<ListCommand> command = FindingsKey(message.wParam)) {
            OnListCommand(*command, true);
            return true;
        }
    }
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || Hwnd() == nullptr ||
        (::GetKeyState(VK_CONTROL) & 0x8000) != 0 || (::GetKeyState(VK_MENU) & 0x8000) != 0) {
        return false;
    }
    HWND focus = ::GetFocus();
    if (focus == nullptr || (focus != Hwnd() && !::IsChild(Hwnd(), focus))) {
        return false;
    }
    const bool backwards = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (HWND next =
            ::GetNextDlgTabItem(Hwnd(), focus == Hwnd() ? nullptr : focus, backwards ? TRUE : FALSE)) {
        ::SetFocus(next);
    }
    return true;
}

// F6 and Shift+F6 go from Form1 to the open details window and back; Form1 gives the focus back
// to the control that had it when it was left.
bool Form1Window::SwitchWindowForF6() {
    if (Hwnd() == nullptr || !details_ || !details_->IsOpen() || (::GetKeyState(VK_CONTROL) & 0x8000) != 0 ||
        (::GetKeyState(VK_MENU) & 0x8000) != 0 || !::IsWindowEnabled(Hwnd())) {
        return false;
    }
    HWND focus = ::GetFocus();
    if (details_->Holds(focus)) {
        ::SetActiveWindow(Hwnd());
        return true;
    }
    if (focus != nullptr && (focus == Hwnd() || ::IsChild(Hwnd(), focus))) {
        details_->Activate();
        return true;
    }
    return false;
}

// Text1's messages: Text1Box answers those that read or change the text in exact positions;
// after those that may move the caret, the list follows it.
LRESULT CALLBACK Form1Window::Text1Procedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Form1Window*>(::GetWindowLongPtrW(edit, GWLP_USERDATA));
    if (self == nullptr) {
        return ::DefWindowProcW(edit, message, wParam, lParam);
    }
    const WNDPROC original = self->text1Procedure_;
    if (message == WM_NCDESTROY) {  // the edit's own procedure from now on
        ::SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        ::SetWindowLongPtrW(edit, GWLP_USERDATA, 0);
        return ::CallWindowProcW(original, edit, message, wParam, lParam);
    }
    if (!self->text1Box_ || self->text1Box_->Direct()) {
        return ::CallWindowProcW(original, edit, message, wParam,
                                 lParam);  // Text1Box talks to the edit itself
    }
    // Messages after which the caret may stand elsewhere; the list follows it.
    bool caretMay = false;
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_IME_CHAR:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_PASTE:
        case WM_CUT:
        case WM_CLEAR:
        case WM_UNDO:
        case EM_UNDO:
        case EM_REPLACESEL:
            caretMay = true;
            break;
        case WM_MOUSEMOVE:
            caretMay = (wParam & MK_LBUTTON) != 0;
            break;
        case EM_SETSEL:
            caretMay = !self->highlightingText1_;
            if (caretMay) {
                self->highlight_.reset();  // a selection of the caller's own from now on
            }
            break;
        default:
            break;
    }
    try {
        if (self->highlight_ && (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)) {
            self->highlight_.reset();  // the click puts the caret, before or after Text1 takes the focus
        }
        if (self->highlight_ &&
            (message == WM_SETFOCUS || message == WM_KEYDOWN || message == WM_CHAR || message == WM_PASTE ||
             message == WM_CUT || message == WM_CLEAR || message == EM_REPLACESEL ||
             message == WM_CONTEXTMENU)) {  // the edit's menu offers what the selection allows
            self->DropHighlight(edit);
        }
        if (message == WM_SETTEXT) {
            self->highlight_.reset();  // the whole text goes, and its selection with it
        }
    } catch (...) {
        ReportCurrentException(message);  // nothing may unwind into the edit control; it goes on as it is
    }
    if (message == WM_KEYDOWN) {  // the findings' keys, sent to Text1 itself
        try {
            if (const std::optional<ListCommand> command = FindingsKey(wParam)) {
                self->OnListCommand(*command, true);
                return 0;
            }
        } catch (...) {
            ReportCurrentException(message);
            return 0;  // nothing may unwind into the edit control
        }
    }
    std::optional<LRESULT> answered;
    try {
        answered = self->text1Box_->Handle(message, wParam, lParam);
    } catch (...) {
        ReportCurrentException(message);  // nothing may unwind into the edit control; it goes on as it is
    }
    const LRESULT result = answered ? *answered : ::CallWindowProcW(original, edit, message, wParam, lParam);
    if (caretMay && edit == self->text1_ && self->controller_) {
        try {
            self->controller_->CaretMoved();
        } catch (...) {
            ReportCurrentException(message);  // nothing may unwind into the edit control
        }
    }
    return result;
}

std::u16string_view Form1Window::Text() const {
    return text1Box_ ? std::u16string_view(text1Box_->Text()) : std::u16string_view();
}

std::size_t Form1Window::UnchangedPrefix() const { return text1View_ ? text1View_->UnchangedPrefix() : 0; }

void Form1Window::Listed() const {
    if (text1View_) text1View_->Listed();
}

LRESULT Form1Window::OnCommand(int id, int code, HWND control) {
    if (control != nullptr && control == text1_) {
        if (code == EN_CHANGE && text1Box_ && !text1Box_->Changing()) {
            text1Box_->TakeEditsChange();  // a change the edit made on its own
        }
        return 0;
    }
    if (control == nullptr && code == 0 && controller_) {  // a menu item
        if (id == IDM_MNUFILEABOUT) {
            controller_->mnufileabout_Click();
        } else if (id == IDM_MNUFILEEXIT) {
            controller_->mnufileexit_Click();
        }
    }
    return 0;
}

LRESULT Form1Window::OnContextMenu(HWND target, POINT screen) {
    if (list1_ && target == list1_->Hwnd()) {
        list1_->ShowContextMenu(screen);
        return 0;
    }
    return DefaultAnswer(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), MAKELPARAM(screen.x, screen.y));
}

// Keeps the focus on the control that had it when the window is left and entered again.
LRESULT Form1Window::OnActivate(WPARAM state) {
    if (LOWORD(state) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(Hwnd(), focus)) {
            lastFocus_ = focus;
        }
    }
    return DefaultAnswer(WM_ACTIVATE, state, 0);
}

LRESULT Form1Window::OnSetFocus() {
    if (lastFocus_ != nullptr && ::IsWindow(lastFocus_)) {
        ::SetFocus(lastFocus_);
    }
    return 0;
}

void Form1Window::OpenAboutBox() {
    if (!aboutBox_) {
        aboutBox_ = std::make_unique<AboutBox>(instance_, icon_, registry_, page_);
    }
    aboutBox_->ShowModal(Hwnd());
}

void Form1Window::UnloadAndEnd() { ::DestroyWindow(Hwnd()); }

void Form1Window::OpenDetails() {
    if (controller_) controller_->OpenDetails(true);
}

void Form1Window::OpenFindings() {
    if (controller_) controller_->OpenFindings(false);
}

bool Form1Window::CopyText(std::u16string_view text) { return SetClipboardText(Hwnd(), text); }

bool Form1Window::CopyListing(ReadableListing& listing) {
    return SetClipboardTextWrittenBy(Hwnd(), listing.Length(),
                                     [&listing](char16_t* target) { listing.WriteTo(target); });
}

void Form1Window::ShowMessage(std::u16string_view text, std::u16string_view caption) {
    const std::wstring shownText = ToWide(text);
    const std::wstring shownCaption = ToWide(caption);
    ::MessageBoxW(Hwnd(), shownText.c_str(), shownCaption.c_str(), MB_OK | MB_ICONWARNING);
}

void Form1Window::Beep() { ::MessageBeep(MB_OK); }

void Form1Window::ScheduleIdleWork(std::chrono::milliseconds quiet) {
    if (Hwnd() == nullptr) return;
    if (quiet.count() > 0) {
        // Set again, the timer starts over: the slice waits for a pause in the typing.
        idleTimerSet_ = ::SetTimer(Hwnd(), kIdleTimerId, static_cast<UINT>(quiet.count()), nullptr) != 0;
        if (idleTimerSet_) return;
    }
    if (!idlePosted_) {
        idlePosted_ = ::PostMessageW(Hwnd(), kIdleWorkMessage, 0, 0) != FALSE;
    }
}

void Form1Window::DropHighlight(HWND edit) {
    if (!highlight_) {
        return;
    }
    const DWORD after = highlight_->second;
    highlight_.reset();
    const ScopedFlag highlighting(highlightingText1_);  // the list stays on the unit it showed
    ::SendMessageW(edit, EM_SETSEL, after, after);
}

void Form1Window::LayOutForDpi(int dpi) {
    const WindowLayout& layout = Form1Layout();
    const ControlLayout* text = FindControl(layout, "Text1");
    const ControlLayout* list = FindControl(layout, "List1");
    if (text == nullptr || list == nullptr) {
        return;
    }
    UniqueFont font = CreateMessageFont(dpi);
    if (!font) {
        return;  // the controls keep the font they have
    }
    const RECT textBox = ControlRect(*text, dpi);
    if (text1_ != nullptr) {
        ::SendMessageW(text1_, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), FALSE);
        ::SetWindowPos(text1_, nullptr, textBox.left, textBox.top, textBox.right - textBox.left,
                       textBox.bottom - textBox.top, SWP_NOZORDER | SWP_NOACTIVATE);
        ::SendMessageW(text1_, EM_SCROLLCARET, 0, 0);
    }
    if (list1_) {
        list1_->SetFont(font.Get());
        list1_->Place(ControlRect(*list, dpi));
    }
    const UniqueFont old = std::exchange(font_, std::move(font));  // no control draws with it now
}

LRESULT Form1Window::OnDestroy() {
    if (onEnded_) {
        onEnded_();
    }
    return 0;
}

}  // namespace glyphery::win32
