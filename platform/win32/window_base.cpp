// The window procedure of the program's own windows and dialogs: the object found from the window,
// its creation answered as it went, and every exception caught, reported and answered by the system.
#include "platform/win32/window_base.h"

#include <exception>
#include <string>

#include "platform/win32/system_metrics.h"

namespace glyphery::win32 {
namespace {

// Ties a C++ object to one system window at a time and turns the window's messages into calls on
// that object. CreateFor and RunModalDialog hand `this` to the system, and the first message that
// carries it back lets Attach store it in the window's own data. From then on each message finds
// the object there and goes through Dispatch, until Detach cuts the link. Two fields steer this:
// `window_` is null whenever no window is attached, and `outcome_` starts as SystemRefused and
// tells how far creation got.
void ReportToDebugger(const wchar_t* report) { ::OutputDebugStringW(report); }

// Never null, since ReplaceCaughtReporter puts the debugger's reporter in place of a null one;
// ReportCaught calls it unchecked.
CaughtReporter gReporter = &ReportToDebugger;

// "Glyphery: message 0x0111 ended in an exception: what it said" and a line feed. Says less,
// rather than nothing, when there is no memory for the whole line.
void ReportCaught(UINT message, const char* what) noexcept {
    // Building the line allocates and may throw inside a noexcept function. The fallback passes a
    // literal, which needs no memory; a reporter that throws there too ends the program.
    try {
        std::wstring line = L"Glyphery: message 0x";
        constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
        // Four hex digits for a message up to 0xFFFF, eight above: 0x0111 is read at shifts 12, 8,
        // 4 and 0 and gives 0, 1, 1, 1.
        for (int shift = message > 0xFFFF ? 28 : 12; shift >= 0; shift -= 4) {
            line += kDigits[(message >> shift) & 0xF];
        }
        line += L" ended in an exception: ";
        if (what == nullptr) {
            line += L"not a std::exception";
        } else {
            // With -1 as the input length the count includes the NUL: "abc" gives 4, cut back to 3
            // below. A failed conversion gives 0 and an empty text 1, and both add nothing.
            const int length = ::MultiByteToWideChar(CP_UTF8, 0, what, -1, nullptr, 0);
            if (length > 1) {
                std::wstring said(static_cast<std::size_t>(length), L'\0');
                ::MultiByteToWideChar(CP_UTF8, 0, what, -1, said.data(), length);
                said.resize(static_cast<std::size_t>(length) - 1);  // without its NUL
                line += said;
            }
        }
        line += L'\n';
        gReporter(line.c_str());
    } catch (...) {
        gReporter(L"Glyphery: a message ended in an exception\n");
    }
}

}  // namespace

// Gives back the reporter it replaced, so that a caller can put it back later.
CaughtReporter ReplaceCaughtReporter(CaughtReporter reporter) {
    const CaughtReporter replaced = gReporter;
    gReporter = reporter != nullptr ? reporter : &ReportToDebugger;
    return replaced;
}

void ReportCurrentException(UINT message) noexcept {
    // A bare `throw` with no exception being handled would terminate the program.
    if (!std::current_exception()) {
        return;
    }
    try {
        throw;
    } catch (const std::exception& caught) {
        ReportCaught(message, caught.what());
    } catch (...) {
        ReportCaught(message, nullptr);
    }
}

// Any derived part of the object is already destroyed here, so the window is detached before the
// messages of its destruction can arrive.
WindowBase::~WindowBase() { DestroyDetached(); }

bool WindowBase::RegisterClassOnce(WNDCLASSEXW windowClass) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class already registered under this name is taken as it is, whatever its procedure;
    // CreateFor notices if that procedure never attached the object.
    if (::GetClassInfoExW(windowClass.hInstance, windowClass.lpszClassName, &existing)) {
        return true;
    }
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &WindowBase::WindowProcedure;
    if (::RegisterClassExW(&windowClass) == 0) {
        outcome_ = CreateOutcome::ClassNotRegistered;
        return false;
    }
    return true;
}

HWND WindowBase::CreateFor(DWORD exStyle, const wchar_t* className, const wchar_t* caption, DWORD style,
                           POINT corner, SIZE size, HWND parent, HMENU menu, HINSTANCE instance) {
    if (window_ != nullptr) {
        return nullptr;
    }
    dialog_ = false;
    // Also the sign that the creation message is still awaited: Dispatch runs OnCreationMessage
    // only while this value stands.
    outcome_ = CreateOutcome::SystemRefused;
    // WM_NCCREATE and WM_CREATE arrive inside this call, so the object is attached and OnCreate
    // has run before it returns. After a null result, `outcome_` keeps the reason Refuse gave, if
    // it ran.
    HWND made = ::CreateWindowExW(exStyle, className, caption, style, corner.x, corner.y, size.cx, size.cy,
                                  parent, menu, instance, this);
    if (made == nullptr) {
        return nullptr;
    }
    if (window_ != made || outcome_ != CreateOutcome::Created) {
        // Not a window of the base's procedure, or its creation went otherwise than told.
        Detach();
        ::DestroyWindow(made);
        outcome_ = CreateOutcome::SystemRefused;
        return nullptr;
    }
    return made;
}

INT_PTR WindowBase::RunModalDialog(HINSTANCE instance, const DLGTEMPLATE& dialogTemplate, HWND owner) {
    if (window_ != nullptr) {
        return -1;
    }
    dialog_ = true;
    outcome_ = CreateOutcome::SystemRefused;
    const INT_PTR result = ::DialogBoxIndirectParamW(
        instance, &dialogTemplate, owner, &WindowBase::DialogProcedure, reinterpret_cast<LPARAM>(this));
    if (window_ != nullptr) {  // gone without its WM_NCDESTROY reaching us
        Detach();
        Gone();
    }
    // A dialog ended with 0 and one that never started can both give 0; `outcome_` tells them
    // apart, and the second becomes -1.
    return outcome_ == CreateOutcome::Created ? result : -1;
}

// Gone is not called on this path: once detached, the window's WM_NCDESTROY no longer finds the
// object, so OnWindowGone does not run.
void WindowBase::DestroyDetached() {
    if (window_ == nullptr) {
        return;
    }
    HWND window = window_;
    Detach();
    ::DestroyWindow(window);
}

LRESULT WindowBase::DefaultAnswer(UINT message, WPARAM wParam, LPARAM lParam) const {
    return DefaultAnswerFor(window_, dialog_, message, wParam, lParam);
}

// Takes the window and its kind as arguments because `window_` may be null by the time the answer
// is needed.
LRESULT WindowBase::DefaultAnswerFor(HWND window, bool dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (dialog) {
        return FALSE;  // the dialog manager answers
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK WindowBase::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created =
            static_cast<WindowBase*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        // An object that already has a window, or is running a dialog, is not attached to another.
        if (created != nullptr && created->window_ == nullptr && !created->dialog_) {
            created->Attach(window);
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    auto* self = reinterpret_cast<WindowBase*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE or after Detach find no object and get the system's
    // answer.
    if (self == nullptr || self->window_ != window) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return self->Dispatch(message, wParam, lParam);
}

INT_PTR CALLBACK WindowBase::DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* created = reinterpret_cast<WindowBase*>(lParam);
        // Refuses a WM_INITDIALOG sent again to a working dialog, whose object already has its
        // window. The first one attaches and goes on to Dispatch below.
        if (created == nullptr || created->window_ != nullptr || !created->dialog_) {
            return FALSE;
        }
        created->Attach(dialog);
    }
    auto* self = reinterpret_cast<WindowBase*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    if (self == nullptr || self->window_ != dialog) {
        return FALSE;
    }
    return self->Dispatch(message, wParam, lParam);
}

LRESULT WindowBase::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    // A handler may destroy the window: what the answer needs is kept here.
    HWND window = window_;
    const bool dialog = dialog_;
    if (message == WM_NCDESTROY) {  // the last message: the object lets go of the window
        // Detached first, so OnWindowGone already sees no window; after Gone only the local copies
        // are used.
        Detach();
        Gone();
        return DefaultAnswerFor(window, dialog, message, wParam, lParam);
    }
    if (message == (dialog ? WM_INITDIALOG : WM_CREATE) && outcome_ == CreateOutcome::SystemRefused) {
        return OnCreationMessage();  // once: not again for one sent to a window that works
    }
    try {
        if (message == kDpiChangedMessage) {
            // A missing rectangle or a DPI of 0 falls through to the default answer at the end.
            if (lParam != 0 && LOWORD(wParam) > 0) {
                return OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            }
        } else {
            return HandleMessage(message, wParam, lParam);
        }
    } catch (const std::exception& caught) {
        ReportCaught(message, caught.what());
    } catch (...) {
        ReportCaught(message, nullptr);
    }
    return DefaultAnswerFor(window, dialog, message, wParam, lParam);
}

LRESULT WindowBase::OnCreationMessage() {
    // Set before OnCreate, which can then rely on the window's real DPI.
    dpi_ = WindowDpi(window_);
    const UINT message = dialog_ ? WM_INITDIALOG : WM_CREATE;
    // Stands when OnCreate returns false; an exception turns it into Threw.
    CreateOutcome outcome = CreateOutcome::WindowRefused;
    try {
        if (OnCreate()) {
            outcome = CreateOutcome::Created;
        }
    } catch (const std::exception& caught) {
        ReportCaught(message, caught.what());
        outcome = CreateOutcome::Threw;
    } catch (...) {
        ReportCaught(message, nullptr);
        outcome = CreateOutcome::Threw;
    }
    if (outcome != CreateOutcome::Created) {
        return Refuse(outcome);
    }
    outcome_ = outcome;
    return dialog_ ? FALSE : 0;  // a dialog has set its own focus
}

LRESULT WindowBase::Refuse(CreateOutcome outcome) {
    outcome_ = outcome;
    HWND window = window_;
    const bool dialog = dialog_;
    // Detached before the system destroys the window, so its WM_NCDESTROY does not call Gone a
    // second time.
    Detach();
    Gone();
    if (dialog) {
        ::EndDialog(window, -1);  // the dialog manager destroys it before it is ever shown
        return FALSE;
    }
    return -1;  // CreateWindowEx destroys it and gives null
}

LRESULT WindowBase::OnDpiChanged(int dpi, RECT suggested) {
    // Stored before the window is resized, because SetWindowPos sends size messages to the
    // handlers before it returns.
    dpi_ = dpi;
    ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    LayOutForDpi(dpi);
    // The layout may have led to the window's end.
    if (window_ != nullptr) {
        ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    if (dialog_) {
        ::SetWindowLongPtrW(window_, DWLP_MSGRESULT, 0);
        return TRUE;  // handled: the dialog manager scales nothing of its own
    }
    return 0;
}

// The slot depends on `dialog_`, which therefore must not change while a window is attached; both
// creating methods set it only after finding `window_` null.
void WindowBase::Attach(HWND window) {
    window_ = window;
    ::SetWindowLongPtrW(window, dialog_ ? DWLP_USER : GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void WindowBase::Detach() {
    // A second call does nothing, so paths that may already have detached can call it again.
    if (window_ == nullptr) {
        return;
    }
    ::SetWindowLongPtrW(window_, dialog_ ? DWLP_USER : GWLP_USERDATA, 0);
    window_ = nullptr;
}

void WindowBase::Gone() {
    // An exception must not pass into the system code that called the procedure. It is reported
    // under WM_NCDESTROY even when Refuse or RunModalDialog made the call.
    try {
        OnWindowGone();
    } catch (const std::exception& caught) {
        ReportCaught(WM_NCDESTROY, caught.what());
    } catch (...) {
        ReportCaught(WM_NCDESTROY, nullptr);
    }
}

}  // namespace glyphery::win32
