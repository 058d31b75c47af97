// The window base, for a window and for a modal dialog: a creation that fails leaves no window,
// a handler that throws is reported and answered by the system, and a move to another DPI puts
// the window at the system's rectangle before it is laid out again.
#include "platform/win32/window_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win32/system_metrics.h"
#include "win32_test_support.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

// Drives a WindowBase subclass through creation, throwing handlers and DPI changes, as a plain
// window and as a modal dialog, and holds both to the same results. ProbeWindow overrides the
// base's hooks, fails or throws on request and records what it is handed in public fields.
// WithOpen levels the two kinds: a window is still open when it returns and the test destroys it,
// while a dialog is checked inside its modal loop and has closed by then. Exceptions the base
// catches reach the tests as text, through a reporter the fixture swaps in for each test.
constexpr wchar_t kClassName[] = L"GlypheryWindowBaseTest";
constexpr wchar_t kCaption[] = L"Base test";
// The characters of "Base test" without the terminator, as WM_GETTEXTLENGTH counts them: 4 + 1 +
// 4. It must change along with kCaption.
constexpr LRESULT kCaptionLength = 9;
constexpr RECT kPlace{100, 100, 400, 300};
constexpr UINT kThrowsStd = WM_APP + 1;
// WM_APP is 0x8000, so this message is 0x8002, the number the throw test looks for in the second
// report.
constexpr UINT kThrowsOther = WM_APP + 2;
constexpr UINT kAnswered = WM_APP + 3;
// Neither 0 nor TRUE, so it cannot be mistaken for a default answer or for the mere "handled" of a
// dialog procedure.
constexpr LRESULT kOwnAnswer = 1234;

// The reporter is a plain function pointer without a context argument, so it finds the running
// test's list through this. It is null before SetUp and after TearDown, and CollectReport does not
// check it.
std::vector<std::wstring>* gReports = nullptr;

void CollectReport(const wchar_t* report) { gReports->emplace_back(report); }

enum class Kind { Window, Dialog };

enum class CreateStep { Works, Refuses, ThrowsStd, ThrowsOther };

// A window or dialog that does what the test asks at its creation and in its handlers, and
// tells what it was handed.
class ProbeWindow final : public WindowBase {
public:
    explicit ProbeWindow(CreateStep create = CreateStep::Works) : create_(create) {}

    struct Layout {
        int dpi;
        RECT frame;  // the window's rectangle when it was laid out
    };

    // A window at kPlace, or null.
    HWND Make() {
        WNDCLASSEXW windowClass{};
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        if (!RegisterClassOnce(windowClass)) {
            return nullptr;
        }
        return CreateFor(0, kClassName, kCaption, WS_POPUP | WS_CAPTION, POINT{kPlace.left, kPlace.top},
                         SIZE{kPlace.right - kPlace.left, kPlace.bottom - kPlace.top}, nullptr, nullptr,
                         ::GetModuleHandleW(nullptr));
    }

    // A modal dialog at kPlace; `whileOpen` runs inside its modal loop and closes it.
    INT_PTR RunDialog(std::function<void(ProbeWindow&)> whileOpen) {
        // A DLGTEMPLATE must be followed directly by its menu, class and title fields. A zero word
        // in each means no menu, the system's dialog class and an empty title.
        struct EmptyDialogTemplate {
            DLGTEMPLATE dialog;
            WORD menu;
            WORD windowClass;
            WORD title;
        };
        // Set before the dialog exists, because HandleMessage chooses by it how to hand back an
        // answer.
        dialog_ = true;
        // The system wants the template on a four-byte boundary. The zeroed fields also give it no
        // controls and no size, so OnCreate has to place the dialog.
        alignas(4) EmptyDialogTemplate dialogTemplate{};
        dialogTemplate.dialog.style = WS_POPUP | WS_CAPTION | DS_NOIDLEMSG;
        ModalSteps steps({[&] {
            // Without a window the step returns before `whileOpen`, so a dialog whose creation
            // failed does not run the test's check.
            if (Hwnd() == nullptr) {
                return false;
            }
            // The dialog is ended only after the check returns. The 7 becomes the modal loop's
            // result, which WithOpen expects and which cannot be confused with the -1 of a failed
            // creation.
            whileOpen(*this);
            ::EndDialog(Hwnd(), 7);
            return true;
        }});
        const INT_PTR result = RunModalDialog(::GetModuleHandleW(nullptr), dialogTemplate.dialog, nullptr);
        EXPECT_FALSE(steps.TimedOut());
        return result;
    }

    // Kept after the window is gone, so that a test can ask the system whether that handle still
    // names a window.
    HWND seenAtCreate = nullptr;
    int gone = 0;
    int handedAfterGone = 0;
    bool throwOnTextLength = false;
    std::vector<Layout> layouts;

private:
    // Places and titles the window before it follows `create_`, so even a creation about to fail
    // has the caption by which the test searches for a leftover dialog.
    bool OnCreate() override {
        seenAtCreate = Hwnd();
        ::SetWindowPos(Hwnd(), nullptr, kPlace.left, kPlace.top, kPlace.right - kPlace.left,
                       kPlace.bottom - kPlace.top, SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetWindowTextW(Hwnd(), kCaption);  // a dialog's template has none
        switch (create_) {
            case CreateStep::Works:
                return true;
            case CreateStep::Refuses:
                return false;
            case CreateStep::ThrowsStd:
                throw std::runtime_error("no room for the controls");
            case CreateStep::ThrowsOther:
                throw 42;
        }
        return false;
    }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (gone > 0) {
            ++handedAfterGone;
        }
        if (message == kThrowsStd || (message == WM_GETTEXTLENGTH && throwOnTextLength)) {
            throw std::runtime_error("the handler's own fault");
        }
        if (message == kThrowsOther) {
            throw 42;
        }
        if (message == kAnswered) {
            if (dialog_) {  // a dialog's answer goes through DWLP_MSGRESULT
                ::SetWindowLongPtrW(Hwnd(), DWLP_MSGRESULT, kOwnAnswer);
                // TRUE marks the message as handled, and the sender then gets the stored 1234.
                // Returning 1234 itself would lose the value, as a dialog procedure's result is
                // read as a yes or no.
                return TRUE;
            }
            return kOwnAnswer;
        }
        return DefaultAnswer(message, wParam, lParam);
    }

    void LayOutForDpi(int dpi) override {
        // Read at the time of the call, so a layout that ran before the move would record the old
        // rectangle.
        RECT frame{};
        ::GetWindowRect(Hwnd(), &frame);
        layouts.push_back({dpi, frame});
    }

    void OnWindowGone() override { ++gone; }

    CreateStep create_;
    bool dialog_ = false;
};

class WindowBaseTest : public testing::Test {
protected:
    void SetUp() override {
        gReports = &reports_;
        replaced_ = ReplaceCaughtReporter(&CollectReport);
    }
    void TearDown() override {
        ReplaceCaughtReporter(replaced_);
        gReports = nullptr;
    }

    // Runs `check` on a working window or inside a working dialog's modal loop.
    static void WithOpen(Kind kind, ProbeWindow& probe, const std::function<void(ProbeWindow&)>& check) {
        if (kind == Kind::Window) {
            ASSERT_NE(probe.Make(), nullptr);
            check(probe);
            return;
        }
        // An ASSERT that fails in `check` returns from `check` alone, so the dialog is still
        // ended. The flag shows that the modal loop really ran it.
        bool checked = false;
        EXPECT_EQ(probe.RunDialog([&](ProbeWindow& open) {
            check(open);
            checked = true;
        }),
                  7);
        EXPECT_TRUE(checked);
    }

    std::vector<std::wstring> reports_;
    CaughtReporter replaced_ = nullptr;
};

const char* KindName(Kind kind) { return kind == Kind::Window ? "window" : "dialog"; }

TEST_F(WindowBaseTest, ACreationThatFailsGivesNoWindowAndLeavesNone) {
    struct Case {
        CreateStep step;
        WindowBase::CreateOutcome outcome;
        const wchar_t* reported;  // in the one report, or nullptr for none
    };
    const Case cases[] = {
        {CreateStep::Refuses, WindowBase::CreateOutcome::WindowRefused, nullptr},
        {CreateStep::ThrowsStd, WindowBase::CreateOutcome::Threw, L"no room for the controls"},
        {CreateStep::ThrowsOther, WindowBase::CreateOutcome::Threw, L"not a std::exception"},
    };
    for (const Kind kind : {Kind::Window, Kind::Dialog}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(KindName(kind)) + ", step " + std::to_string(static_cast<int>(c.step)));
            reports_.clear();
            ProbeWindow probe(c.step);
            if (kind == Kind::Window) {
                EXPECT_EQ(probe.Make(), nullptr);
            } else {
                EXPECT_EQ(probe.RunDialog([](ProbeWindow&) { ADD_FAILURE() << "the dialog ran"; }), -1);
            }
            EXPECT_EQ(probe.LastCreateOutcome(), c.outcome);
            ASSERT_NE(probe.seenAtCreate, nullptr) << "OnCreate was never asked";
            EXPECT_FALSE(::IsWindow(probe.seenAtCreate)) << "a half-made window is left";
            // The dialog's class is the system's own, so it is searched by caption alone; the
            // window is searched by class and caption.
            EXPECT_EQ(::FindWindowW(kind == Kind::Window ? kClassName : nullptr, kCaption), nullptr);
            EXPECT_EQ(probe.Hwnd(), nullptr);
            EXPECT_EQ(probe.gone, 1);
            EXPECT_EQ(probe.handedAfterGone, 0) << "the object was handed the dying window's messages";
            if (c.reported == nullptr) {
                EXPECT_TRUE(reports_.empty());
            } else {
                ASSERT_EQ(reports_.size(), 1U);
                EXPECT_NE(reports_[0].find(c.reported), std::wstring::npos);
                EXPECT_NE(reports_[0].find(kind == Kind::Window ? L"0x0001" : L"0x0110"), std::wstring::npos)
                    << "names WM_CREATE or WM_INITDIALOG";
            }
        }

        // The same object makes a working window afterwards, and lets go of it once it is gone.
        SCOPED_TRACE(KindName(kind));
        reports_.clear();
        ProbeWindow works;
        WithOpen(kind, works, [](ProbeWindow& open) {
            EXPECT_TRUE(::IsWindow(open.Hwnd()));
            EXPECT_EQ(open.LastCreateOutcome(), WindowBase::CreateOutcome::Created);
            EXPECT_EQ(open.gone, 0);
        });
        if (kind == Kind::Window) {
            // Saved first, because Hwnd() is null once the window is destroyed. A dialog needs no
            // such step: it closed before WithOpen returned.
            const HWND made = works.Hwnd();
            ::DestroyWindow(made);
            EXPECT_FALSE(::IsWindow(made));
        }
        EXPECT_EQ(works.Hwnd(), nullptr);
        EXPECT_EQ(works.gone, 1);
        EXPECT_TRUE(reports_.empty());
    }
}

TEST_F(WindowBaseTest, AHandlerThatThrowsIsReportedTheMessageGetsTheSystemsAnswerAndTheWindowGoesOn) {
    for (const Kind kind : {Kind::Window, Kind::Dialog}) {
        SCOPED_TRACE(KindName(kind));
        reports_.clear();
        ProbeWindow probe;
        WithOpen(kind, probe, [this](ProbeWindow& open) {
            HWND window = open.Hwnd();
            // The system's answer to WM_GETTEXTLENGTH is the caption's length, not the 0 or -1
            // a catch would make up.
            open.throwOnTextLength = true;
            EXPECT_EQ(::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0), kCaptionLength);
            EXPECT_EQ(::SendMessageW(window, kThrowsOther, 0, 0), 0);
            ASSERT_EQ(reports_.size(), 2U);
            EXPECT_NE(reports_[0].find(L"0x000E"), std::wstring::npos) << "names the message";
            EXPECT_NE(reports_[0].find(L"the handler's own fault"), std::wstring::npos);
            EXPECT_NE(reports_[1].find(L"0x8002"), std::wstring::npos);
            EXPECT_NE(reports_[1].find(L"not a std::exception"), std::wstring::npos);
            for (const std::wstring& report : reports_) {
                // find gives the first line break, so matching the last index rules out both a
                // missing one and an earlier one.
                EXPECT_EQ(report.find(L'\n'), report.size() - 1) << "one line each";
            }

            // The window goes on: its handlers answer as before, and a throw posted to it
            // from the message loop is caught there too.
            open.throwOnTextLength = false;
            EXPECT_TRUE(::IsWindow(window));
            EXPECT_EQ(open.Hwnd(), window);
            EXPECT_EQ(::SendMessageW(window, kAnswered, 0, 0), kOwnAnswer);
            EXPECT_EQ(::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0), kCaptionLength);
            ::PostMessageW(window, kThrowsStd, 0, 0);
            // A posted message waits in the queue until it is pumped, so the third report cannot
            // arrive before this.
            Pump(30);
            EXPECT_EQ(reports_.size(), 3U);
            EXPECT_TRUE(::IsWindow(window));
            EXPECT_EQ(::SendMessageW(window, kAnswered, 0, 0), kOwnAnswer);
        });
        if (kind == Kind::Window) {
            ::DestroyWindow(probe.Hwnd());
        }
        EXPECT_EQ(probe.Hwnd(), nullptr);
    }
}

TEST_F(WindowBaseTest, AMoveToAnotherDpiPutsTheWindowAtTheSuggestedRectangleThenLaysItOut) {
    for (const Kind kind : {Kind::Window, Kind::Dialog}) {
        SCOPED_TRACE(KindName(kind));
        ProbeWindow probe;
        WithOpen(kind, probe, [](ProbeWindow& open) {
            HWND window = open.Hwnd();
            RECT before{};
            ::GetWindowRect(window, &before);
            EXPECT_TRUE(::EqualRect(&before, &kPlace));
            // From 100, 100, 400, 300 to 137, 123, 548, 400: every edge moves, and the 411 by 277
            // size is not the 450 by 300 that scaling by 144/96 would give, so a rectangle the
            // base worked out itself would fail.
            RECT suggested{before.left + 37, before.top + 23, before.right + 37 + 111,
                           before.bottom + 23 + 77};
            EXPECT_EQ(::SendMessageW(window, kDpiChangedMessage, MAKEWPARAM(144, 144),
                                     reinterpret_cast<LPARAM>(&suggested)),
                      0);
            // One layout in all, so opening the window did not lay it out.
            ASSERT_EQ(open.layouts.size(), 1U);
            EXPECT_EQ(open.layouts[0].dpi, 144);
            EXPECT_TRUE(::EqualRect(&open.layouts[0].frame, &suggested)) << "laid out before it was moved";
            EXPECT_EQ(open.Dpi(), 144);
            RECT after{};
            ::GetWindowRect(window, &after);
            EXPECT_TRUE(::EqualRect(&after, &suggested));

            // A message without a DPI or without its rectangle changes nothing.
            RECT elsewhere{0, 0, 50, 50};
            ::SendMessageW(window, kDpiChangedMessage, 0, reinterpret_cast<LPARAM>(&elsewhere));
            ::SendMessageW(window, kDpiChangedMessage, MAKEWPARAM(192, 192), 0);
            EXPECT_EQ(open.layouts.size(), 1U);
            EXPECT_EQ(open.Dpi(), 144);
            ::GetWindowRect(window, &after);
            EXPECT_TRUE(::EqualRect(&after, &suggested));
        });
        if (kind == Kind::Window) {
            ::DestroyWindow(probe.Hwnd());
        }
    }
}

}  // namespace
}  // namespace glyphery::win32
