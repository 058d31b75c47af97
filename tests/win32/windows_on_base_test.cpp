// Form1, its list and the Findings window on the window base: a list the system will not make
// leaves Form1 unmade without telling the program it ended, and what their handlers throw is
// reported while the window goes on.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/active_code_page.h"
#include "platform/win32/character_list_view.h"
#include "platform/win32/findings_window.h"
#include "platform/win32/form1_window.h"
#include "platform/win32/window_base.h"
#include "tests/support/test_registry.h"
#include "win32_test_support.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

constexpr wchar_t kForm1Class[] = L"GlypheryForm1";

std::vector<std::wstring>* gReports = nullptr;
void CollectReport(const wchar_t* report) { gReports->emplace_back(report); }

const wchar_t* gRefusedClass = nullptr;

// For its life the system makes no window of one class on this thread, as when it is short of
// resources: the creation fails before the window's procedure sees a message.
class RefuseWindowsOf {
public:
    explicit RefuseWindowsOf(const wchar_t* className) {
        gRefusedClass = className;
        hook_ = ::SetWindowsHookExW(WH_CBT, &Hook, nullptr, ::GetCurrentThreadId());
    }
    ~RefuseWindowsOf() {
        if (hook_ != nullptr) ::UnhookWindowsHookEx(hook_);
        gRefusedClass = nullptr;
    }
    RefuseWindowsOf(const RefuseWindowsOf&) = delete;
    RefuseWindowsOf& operator=(const RefuseWindowsOf&) = delete;

    bool Hooked() const { return hook_ != nullptr; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND && gRefusedClass != nullptr) {
            const wchar_t* className = reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs->lpszClass;
            if (!IS_INTRESOURCE(className) && std::wcscmp(className, gRefusedClass) == 0) {
                return 1;
            }
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK hook_ = nullptr;
};

class WindowsOnBaseTest : public testing::Test {
protected:
    void SetUp() override {
        gReports = &reports_;
        replaced_ = ReplaceCaughtReporter(&CollectReport);
        parent_ = ::CreateWindowExW(0, L"STATIC", L"Parent", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, nullptr,
                                    nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
    }
    void TearDown() override {
        if (parent_ != nullptr) ::DestroyWindow(parent_);
        ReplaceCaughtReporter(replaced_);
        gReports = nullptr;
    }

    // One report naming `message` (as 0x0100) and holding `said`, and nothing else reported.
    void ExpectOneReport(const wchar_t* message, const wchar_t* said) {
        ASSERT_EQ(reports_.size(), 1U);
        EXPECT_NE(reports_[0].find(message), std::wstring::npos) << "names the message";
        EXPECT_NE(reports_[0].find(said), std::wstring::npos);
        EXPECT_EQ(reports_[0].find(L'\n'), reports_[0].size() - 1) << "one line";
    }

    std::vector<std::wstring> reports_;
    CaughtReporter replaced_ = nullptr;
    HWND parent_ = nullptr;
};

TEST_F(WindowsOnBaseTest, AListTheSystemWillNotMakeLeavesForm1UnmadeAndTheProgramUntold) {
    RefuseWindowsOf refusal(CharacterListView::kClassName);
    ASSERT_TRUE(refusal.Hooked());

    // The list alone: no window, and what Form1 would ask of it does nothing.
    const std::u16string text = u"ab\r\n";
    {
        CharacterListView list(parent_, 1, RECT{0, 0, 200, 100}, platform::ActiveCodePage(),
                               static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
        EXPECT_EQ(list.Hwnd(), nullptr);
        EXPECT_EQ(list.LastCreateOutcome(), WindowBase::CreateOutcome::SystemRefused);
        EXPECT_EQ(::FindWindowExW(parent_, nullptr, CharacterListView::kClassName, nullptr), nullptr);
        list.ShowCharacters(text, 0);
        list.MakeCurrent(1);
        list.Place(RECT{0, 0, 300, 200});
        EXPECT_EQ(list.Listing().RowCount(), text.size());
    }

    // Form1 without its list is no window. Its creation failed before the window was finished:
    // the program is not told it ended, so no quit message cuts short the message box that
    // says Form1 could not be made.
    TestRegistry registry;
    int ended = 0;
    auto form1 =
        Form1Window::Create(::GetModuleHandleW(nullptr), platform::ActiveCodePage(), registry, [&ended] {
            ++ended;
            ::PostQuitMessage(0);
        });
    EXPECT_EQ(form1, nullptr);
    EXPECT_EQ(ended, 0);
    MSG quit{};
    EXPECT_FALSE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "a quit message is waiting";
    EXPECT_EQ(::FindWindowW(kForm1Class, nullptr), nullptr) << "a half-made Form1 is left";
    EXPECT_TRUE(reports_.empty());
}

TEST_F(WindowsOnBaseTest, AListHandlerThatThrowsIsReportedAndTheListGoesOn) {
    CharacterListView list(parent_, 1, RECT{0, 0, 200, 100}, platform::ActiveCodePage(),
                           static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    ASSERT_NE(list.Hwnd(), nullptr);
    const std::u16string text = u"abc";
    list.ShowCharacters(text, 0);
    list.MakeCurrent(0);
    list.SetActions({[](ListCommand, bool) { throw std::runtime_error("no room for the details"); },
                     [] { throw 7; }, [] { throw std::runtime_error("the window went first"); },
                     [](std::size_t) { return std::nullopt; }});

    struct Case {
        WPARAM key;
        const wchar_t* said;
    };
    const Case cases[] = {
        {VK_RETURN, L"no room for the details"},  // the Details command
        {VK_DOWN, L"not a std::exception"},       // the current row changed
        {VK_ESCAPE, L"the window went first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        reports_.clear();
        EXPECT_EQ(::SendMessageW(list.Hwnd(), WM_KEYDOWN, c.key, 1), 0);
        ExpectOneReport(L"0x0100", c.said);
        EXPECT_TRUE(::IsWindow(list.Hwnd()));
        EXPECT_EQ(::SendMessageW(list.Hwnd(), LVM_GETITEMCOUNT, 0, 0), 3);
    }
}

TEST_F(WindowsOnBaseTest, AFindingsWindowHandlerThatThrowsIsReportedAndTheWindowGoesOn) {
    FindingsWindow::Actions actions;
    actions.rowText = [](std::size_t) -> std::u16string { throw std::runtime_error("no row text"); };
    actions.copyRepairedText = [] { throw std::runtime_error("no clipboard"); };
    FindingsWindow findings(::GetModuleHandleW(nullptr), parent_, std::move(actions));
    findings.Open(false);
    ASSERT_NE(findings.Hwnd(), nullptr);
    EXPECT_EQ(findings.LastCreateOutcome(), WindowBase::CreateOutcome::Created);
    findings.ShowFindingCount(2, 0);

    // The list view asks its parent for a row's text (WM_NOTIFY).
    wchar_t row[32] = L"unchanged";
    ListView_GetItemText(findings.List(), 0, 0, row, 32);
    ExpectOneReport(L"0x004E", L"no row text");

    // Copy Repaired Text pressed (WM_COMMAND).
    reports_.clear();
    ::SendMessageW(findings.Hwnd(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(findings.CopyButton()), BN_CLICKED),
                   reinterpret_cast<LPARAM>(findings.CopyButton()));
    ExpectOneReport(L"0x0111", L"no clipboard");

    EXPECT_TRUE(::IsWindow(findings.Hwnd()));
    EXPECT_TRUE(findings.IsOpen());
    EXPECT_EQ(ListView_GetItemCount(findings.List()), 2);
}

}  // namespace
}  // namespace glyphery::win32
