// The base of the program's own windows and dialogs: it creates the window for its object and
// owns the window procedure, with one policy for a creation that fails and for what a handler throws.
#pragma once

#include <windows.h>

namespace glyphery::win32 {

// Where the window procedure reports an exception it caught (one line, ending in a line feed):
// OutputDebugStringW unless replaced; nullptr puts OutputDebugStringW back. Gives back the one
// it replaces, for a test to restore.
using CaughtReporter = void (*)(const wchar_t* report);
CaughtReporter ReplaceCaughtReporter(CaughtReporter reporter);
// Reports the exception being handled, caught around `message` by a procedure of the program's
// own that is no WindowBase's (a control's subclass), as the window procedure reports its own.
// Only inside a catch block; outside one it reports nothing.
void ReportCurrentException(UINT message) noexcept;

// A window made for one object, one window at a time. Its procedure finds the object (stored at
// WM_NCCREATE, or at WM_INITDIALOG for a dialog), hands it every message, and lets go of the
// window at WM_NCDESTROY. No exception leaves the procedure: it is reported, and the message
// gets the answer the system would give it; one thrown while the window is being made makes the
// creation fail.
class WindowBase {
public:
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    // How the last creation went.
    enum class CreateOutcome {
        Created,
        ClassNotRegistered,  // the window class could not be registered
        SystemRefused,       // the system made no window (nor asked the object)
        WindowRefused,       // OnCreate said the window cannot work
        Threw,               // OnCreate threw
    };

    // The window while it exists, otherwise nullptr.
    HWND Hwnd() const { return window_; }
    // The DPI the window is laid out for: its monitor's when it was made, followed on WM_DPICHANGED.
    int Dpi() const { return dpi_; }
    CreateOutcome LastCreateOutcome() const { return outcome_; }

protected:
    WindowBase() = default;
    // A window that still exists is destroyed without handing the object any more messages.
    virtual ~WindowBase();

    // Registers `windowClass` for its module once, with the base's procedure (lpfnWndProc and
    // cbSize are filled in here). False when it cannot be registered.
    bool RegisterClassOnce(WNDCLASSEXW windowClass);
    // Creates a window of a class registered by RegisterClassOnce for this object. Null, with
    // LastCreateOutcome saying why, when there is no window: none is left half-made. Null too
    // while the object has a window already.
    HWND CreateFor(DWORD exStyle, const wchar_t* className, const wchar_t* caption, DWORD style, POINT corner,
                   SIZE size, HWND parent, HMENU menu, HINSTANCE instance);
    // Shows a dialog from `dialogTemplate` modally over `owner` and returns its EndDialog
    // result once it is gone; -1 when it could not be made.
    INT_PTR RunModalDialog(HINSTANCE instance, const DLGTEMPLATE& dialogTemplate, HWND owner);
    // Destroys the window now without handing the object any more messages: for a destructor
    // that must destroy it while its members are still there.
    void DestroyDetached();

    // The window has been made (WM_CREATE; WM_INITDIALOG for a dialog, which sets its own focus
    // here): false when it cannot work, and then it is destroyed and never handed out.
    virtual bool OnCreate() = 0;
    // Every other message the window gets after WM_NCCREATE (after WM_INITDIALOG for a dialog)
    // and before WM_NCDESTROY, WM_DPICHANGED excepted.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The window has moved to a monitor of `dpi` and stands at the system's rectangle for it:
    // fonts and controls at the new DPI. The whole window is drawn again afterwards.
    virtual void LayOutForDpi(int dpi) { static_cast<void>(dpi); }
    // The window is gone (WM_NCDESTROY, or its creation failed): the object forgets its controls.
    virtual void OnWindowGone() {}
    // The answer to a message the object leaves to the system: DefWindowProcW's, FALSE for a dialog.
    LRESULT DefaultAnswer(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT DefaultAnswerFor(HWND window, bool dialog, UINT message, WPARAM wParam, LPARAM lParam);
    // The one dispatch both procedures share, with the catch around every message.
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnCreationMessage();
    LRESULT OnDpiChanged(int dpi, RECT suggested);
    // The window's creation message failed: the object lets go of it, the system destroys it.
    LRESULT Refuse(CreateOutcome outcome);
    void Attach(HWND window);
    void Detach();
    void Gone();

    HWND window_ = nullptr;
    int dpi_ = 96;
    bool dialog_ = false;
    CreateOutcome outcome_ = CreateOutcome::SystemRefused;
};

}  // namespace glyphery::win32
