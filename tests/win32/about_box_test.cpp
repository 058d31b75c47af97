// The About box on Windows: modal over Form1, loaded afresh at each opening, closed by OK,
// Enter, Esc and the close button, and the message box of a System Info press that finds no tool.
#include "platform/win32/about_box.h"

#include <gtest/gtest.h>

#include <memory>

#include "about/frm_about_layout.h"
#include "core/twips.h"
#include "platform/active_code_page.h"
#include "platform/win32/control_ids.h"
#include "platform/win32/form1_window.h"
#include "platform/win32/system_metrics.h"
#include "resources/windows/resource_ids.h"
#include "tests/support/test_registry.h"
#include "win32_test_support.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

// Drives the real About box through Form1's menu command and checks what the user would see. The
// command returns only once the box has closed, so whatever must be seen while it is open is read
// by steps that run inside its modal loop. The steps store what they read in locals of the test,
// the last one closes the box, and the expectations on those locals follow. A separate test draws
// the background picture without any window.
class AboutBoxTest : public testing::Test {
protected:
    void SetUp() override {
        window_ =
            Form1Window::Create(::GetModuleHandleW(nullptr), platform::ActiveCodePage(), registry_, [] {});
        ASSERT_TRUE(window_);
        window_->Show(SW_SHOWNORMAL);
        Pump(30);
    }

    // Opens the About box from the menu and runs `steps` inside its modal loop; returns when
    // the box has closed, as the menu command does.
    void OpenAboutWith(std::vector<ModalSteps::Step> steps) {
        // Must exist before the command is sent: the send does not return while the box is open,
        // so nothing after it could operate the box.
        ModalSteps running(std::move(steps));
        ::SendMessageW(window_->Hwnd(), WM_COMMAND, MAKEWPARAM(IDM_MNUFILEABOUT, 0), 0);
        EXPECT_FALSE(running.TimedOut()) << "the About box did not close in time";
        EXPECT_TRUE(running.Finished());
    }

    // Asked of Form1 anew at each call, because every opening makes another box; null while none
    // is open.
    HWND About() const { return window_->OpenedAboutBox() ? window_->OpenedAboutBox()->Hwnd() : nullptr; }
    // Serves as the first step of the tests: it answers false until the box exists and is visible,
    // which holds back the steps that read its controls.
    bool AboutIsUp() const { return About() != nullptr && ::IsWindowVisible(About()); }

    TestRegistry registry_;  // empty: no System Information tool
    // Declared after registry_, so it is destroyed first, while the registry given to it at
    // creation still exists.
    std::unique_ptr<Form1Window> window_;
};

TEST_F(AboutBoxTest, IsModalOverForm1AndShowsTitleAndVersion) {
    bool form1Disabled = false;
    // Only the step clears this, so it stays true if the command comes back without the box having
    // been operated.
    bool returnedEarly = true;
    std::u16string caption, title, version, description;
    OpenAboutWith({
        [&] { return AboutIsUp(); },
        [&] {
            returnedEarly = false;
            form1Disabled = !::IsWindowEnabled(window_->Hwnd());
            caption = WindowText(About());
            title = WindowText(::GetDlgItem(About(), IDC_LBLTITLE));
            version = WindowText(::GetDlgItem(About(), IDC_LBLVERSION));
            description = WindowText(::GetDlgItem(About(), IDC_LBLDESCRIPTION0));
            ::PostMessageW(::GetDlgItem(About(), IDOK), BM_CLICK, 0, 0);
            // The click is posted, not sent, so this step returns before the box starts to close.
            return true;
        },
    });
    EXPECT_FALSE(returnedEarly) << "the menu command returned before the box closed";
    EXPECT_TRUE(form1Disabled);
    EXPECT_TRUE(::IsWindowEnabled(window_->Hwnd()));
    EXPECT_EQ(caption, u"About Glyphery");
    EXPECT_EQ(title, u"Glyphery");
    // The macro has to expand to a string literal, since the two are joined at compile time.
    EXPECT_EQ(version, u"Version " GLYPHERY_PROJECT_VERSION);
    EXPECT_EQ(description, FindControl(FrmAboutLayout(), "lblDescription(0)")->text);
}

// Alt+F opens the File menu, B chooses About...: the access keys of the resource's menu.
TEST_F(AboutBoxTest, AltFThenBOpensTheAboutBox) {
    std::u16string caption;
    // Set up directly and not through OpenAboutWith, because here posted keys open the box and no
    // command is sent. The steps must be in place before the keys are handled.
    ModalSteps running({
        [&] { return AboutIsUp(); },
        [&] {
            caption = WindowText(About());
            ::PostMessageW(About(), WM_COMMAND, IDOK, 0);
            return true;
        },
    });
    ::PostMessageW(window_->Hwnd(), WM_SYSKEYDOWN, VK_MENU, 0x20000001);
    ::PostMessageW(window_->Hwnd(), WM_SYSKEYDOWN, 'F', 0x20210001);
    ::PostMessageW(window_->Hwnd(), WM_SYSCHAR, 'f', 0x20210001);
    ::PostMessageW(window_->Hwnd(), WM_SYSKEYUP, 'F', 0xE0210001);
    ::PostMessageW(window_->Hwnd(), WM_KEYUP, VK_MENU, 0xC0380001);
    ::PostMessageW(window_->Hwnd(), WM_KEYDOWN, 'B', 0x00300001);
    ::PostMessageW(window_->Hwnd(), WM_CHAR, 'b', 0x00300001);
    ::PostMessageW(window_->Hwnd(), WM_KEYUP, 'B', 0xC0300001);
    // The keys only wait in the queue until this pumps them; the menu and the box then run from
    // within it.
    EXPECT_TRUE(PumpUntil([&] { return running.Finished(); }, 10000));
    EXPECT_FALSE(running.TimedOut());
    EXPECT_EQ(caption, u"About Glyphery");
}

TEST_F(AboutBoxTest, HasNoTaskbarEntryTheMainIconAFixedFrameAndTheTableSize) {
    DWORD style = 0, exStyle = 0;
    HWND owner = nullptr;
    HICON icon = nullptr, smallIcon = nullptr;
    RECT client{}, frame{}, form1{};
    OpenAboutWith({
        [&] { return AboutIsUp(); },
        [&] {
            style = static_cast<DWORD>(::GetWindowLongPtrW(About(), GWL_STYLE));
            exStyle = static_cast<DWORD>(::GetWindowLongPtrW(About(), GWL_EXSTYLE));
            owner = ::GetWindow(About(), GW_OWNER);
            icon = reinterpret_cast<HICON>(::SendMessageW(About(), WM_GETICON, ICON_BIG, 0));
            smallIcon = reinterpret_cast<HICON>(::SendMessageW(About(), WM_GETICON, ICON_SMALL, 0));
            ::GetClientRect(About(), &client);
            ::GetWindowRect(About(), &frame);
            ::GetWindowRect(window_->Hwnd(), &form1);
            ::PostMessageW(About(), WM_COMMAND, IDOK, 0);
            return true;
        },
    });
    EXPECT_EQ(owner, window_->Hwnd());
    // An owned window gets no taskbar button unless this style forces one, so the owner check
    // above is the other half of the proof.
    EXPECT_EQ(exStyle & WS_EX_APPWINDOW, 0u);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
    EXPECT_NE(style & WS_SYSMENU, 0u);
    EXPECT_EQ(icon, reinterpret_cast<HICON>(::GetClassLongPtrW(window_->Hwnd(), GCLP_HICON)));
    EXPECT_NE(icon, nullptr);
    // The caption's small icon is the one drawn at the small size, as Form1's is.
    EXPECT_EQ(smallIcon, reinterpret_cast<HICON>(::GetClassLongPtrW(window_->Hwnd(), GCLP_HICONSM)));
    // Guards against one icon being used for both sizes.
    EXPECT_NE(smallIcon, icon);
    ICONINFO info{};
    // The handle is still good although the box has closed: it was just found equal to the small
    // icon of Form1's class. GetIconInfo makes new bitmaps that the caller must delete.
    ASSERT_TRUE(::GetIconInfo(smallIcon, &info));
    BITMAP mask{};
    ::GetObjectW(info.hbmMask, sizeof mask, &mask);
    // A black-and-white icon has no colour bitmap, only the mask.
    if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    // The width is compared and not the height, because a black-and-white icon's mask is twice as
    // high as the icon.
    EXPECT_EQ(mask.bmWidth, ::GetSystemMetrics(SM_CXSMICON));
    const int dpi = SystemDpi();
    // A client rectangle starts at 0, 0, so right and bottom are its width and height. A twip is
    // 1/1440 inch: at 96 dpi, 15 of them make one pixel.
    EXPECT_EQ(client.right, TwipsToPixels(FrmAboutLayout().clientWidth, dpi));
    EXPECT_EQ(client.bottom, TwipsToPixels(FrmAboutLayout().clientHeight, dpi));
    // Centred on Form1 unless the screen's edge pushed it.
    EXPECT_NEAR((frame.left + frame.right) / 2, (form1.left + form1.right) / 2, 1);
}

// Every way of closing: OK clicked, Enter, Esc, the close button.
struct CloseCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Called from a step in the modal loop; each of the ways below posts its message, so the step
    // ends before the box closes.
    std::function<void(HWND about)> close;
};

// GoogleTest finds this by the argument's namespace and prints the name; otherwise a failure would
// show the raw bytes of the struct.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in testing::Test a second
// time beside the one from AboutBoxTest.
class AboutBoxCloses : public AboutBoxTest, public testing::WithParamInterface<CloseCase> {};

// The second round shows that closing in this way leaves Form1 able to open a complete box again.
TEST_P(AboutBoxCloses, AndOpensAgainLoadedAfresh) {
    for (int opening = 0; opening < 2; ++opening) {
        // Fresh in each round, so the second opening cannot pass on text read during the first.
        std::u16string caption, version;
        OpenAboutWith({
            [&] { return AboutIsUp(); },
            [&] {
                caption = WindowText(About());
                version = WindowText(::GetDlgItem(About(), IDC_LBLVERSION));
                GetParam().close(About());
                return true;
            },
        });
        EXPECT_EQ(caption, u"About Glyphery") << "opening " << opening;
        EXPECT_EQ(version, u"Version " GLYPHERY_PROJECT_VERSION) << "opening " << opening;
        EXPECT_EQ(About(), nullptr);
        EXPECT_TRUE(::IsWindowEnabled(window_->Hwnd()));
    }
}

// Sends the key where a real one would go: to the control with the focus if it lies inside the
// box, else to the box itself.
void PostKey(HWND about, WPARAM key) {
    HWND focus = ::GetFocus();
    HWND target = focus != nullptr && ::IsChild(about, focus) ? focus : about;
    ::PostMessageW(target, WM_KEYDOWN, key, 1);
    ::PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

// The last argument names each run after its case, as in
// EveryWay/AboutBoxCloses.AndOpensAgainLoadedAfresh/Escape.
INSTANTIATE_TEST_SUITE_P(
    EveryWay, AboutBoxCloses,
    testing::Values(
        CloseCase{"OkClicked", [](HWND about) { ::PostMessageW(::GetDlgItem(about, IDOK), BM_CLICK, 0, 0); }},
        CloseCase{"Enter", [](HWND about) { PostKey(about, VK_RETURN); }},
        CloseCase{"Escape", [](HWND about) { PostKey(about, VK_ESCAPE); }},
        CloseCase{"CloseButton", [](HWND about) { ::PostMessageW(about, WM_SYSCOMMAND, SC_CLOSE, 0); }}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(AboutBoxTest, OkIsTheDefaultButtonAndSystemInfoHasItsAccessKey) {
    DWORD okStyle = 0;
    std::u16string okText, sysInfoText;
    int focusId = 0;
    OpenAboutWith({
        [&] { return AboutIsUp(); },
        [&] {
            okStyle = static_cast<DWORD>(::GetWindowLongPtrW(::GetDlgItem(About(), IDOK), GWL_STYLE));
            okText = WindowText(::GetDlgItem(About(), IDOK));
            sysInfoText = WindowText(::GetDlgItem(About(), IDC_CMDSYSINFO));
            focusId = ::GetDlgCtrlID(::GetFocus());
            ::PostMessageW(About(), WM_COMMAND, IDOK, 0);
            return true;
        },
    });
    // The button type is a number in the low bits, not a flag, so it is masked out and compared
    // whole. Testing the one bit of BS_DEFPUSHBUTTON (1) would also accept BS_AUTOCHECKBOX (3).
    EXPECT_EQ(okStyle & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(okText, u"OK");
    EXPECT_EQ(sysInfoText, u"&System Info...");
    EXPECT_EQ(focusId, IDOK);
}

TEST_F(AboutBoxTest, LabelsAreTransparentOverThePicture) {
    INT_PTR brush = 0;
    int mode = 0;
    OpenAboutWith({
        [&] { return AboutIsUp(); },
        [&] {
            HDC dc = ::GetDC(About());
            // Asks the box the question a label asks its parent before painting: the box prepares
            // the device context and returns the brush for the background.
            brush = ::SendMessageW(About(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                   reinterpret_cast<LPARAM>(::GetDlgItem(About(), IDC_LBLTITLE)));
            // Read before the release, after which the context's settings can no longer be relied
            // on.
            mode = ::GetBkMode(dc);
            ::ReleaseDC(About(), dc);
            ::PostMessageW(About(), WM_COMMAND, IDOK, 0);
            return true;
        },
    });
    // This brush paints nothing, so the picture stays visible behind the label's text.
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), ::GetStockObject(NULL_BRUSH));
    EXPECT_EQ(mode, TRANSPARENT);
}

TEST(AboutPictureTest, TheJpegIsDecodedByTheSystemAtItsPixelSize) {
    AboutPicture picture(::GetModuleHandleW(nullptr), IDR_ABOUT_BACKGROUND);
    ASSERT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Size().cx, 300);
    EXPECT_EQ(picture.Size().cy, 231);

    // Drawn pixel for pixel at (0, 0): white at the top left of the gradient, bluer below.
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // Made compatible with the screen, not with the memory context: a new memory context holds a
    // one-pixel monochrome bitmap, and the colours would be lost.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 320, 260);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // Larger than the 300 by 231 picture, leaving a black margin of 20 pixels on the right and 29
    // below that shows where drawing stops.
    RECT all{0, 0, 320, 260};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    picture.Draw(memory, 96);
    // The picture's last pixel, since counting starts at 0; the next one read, a step further both
    // ways, must still be black.
    const COLORREF inside = ::GetPixel(memory, 299, 230);
    const COLORREF outside = ::GetPixel(memory, 300, 231);
    const COLORREF bottomLeft = ::GetPixel(memory, 2, 228);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    EXPECT_NE(inside, RGB(0, 0, 0));
    EXPECT_EQ(outside, RGB(0, 0, 0));
    EXPECT_GT(GetBValue(bottomLeft), GetRValue(bottomLeft));
}

TEST_F(AboutBoxTest, SystemInfoWithoutAToolShowsTheMessageOwnedByTheAboutBox) {
    std::u16string text, caption;
    HWND messageOwner = nullptr;
    HWND aboutWhileOpen = nullptr;
    int buttons = 0;
    // Starts true, so the expectation that no icon is shown can pass only if the step really
    // looked.
    bool iconShown = true;
    bool aboutDisabled = false;
    bool aboutStillOpen = false;
    // Found by one step and used by the later ones, so it lives outside them all.
    HWND box = nullptr;
    OpenAboutWith({
        [&] { return AboutIsUp(); },
        [&] {
            ::PostMessageW(::GetDlgItem(About(), IDC_CMDSYSINFO), BM_CLICK, 0, 0);
            // A sent click would hold this step up until the message box had closed, which only a
            // later step brings about.
            return true;
        },
        [&] {
            // Two dialogs can be open on this thread now; the one that is not the About box is the
            // message box.
            for (HWND dialog : ThreadDialogs()) {
                if (dialog != About()) box = dialog;
            }
            return box != nullptr;
        },
        [&] {
            text = WindowText(::GetDlgItem(box, 0xFFFF));
            caption = WindowText(box);
            messageOwner = ::GetWindow(box, GW_OWNER);
            // Kept for the comparison after the run, when About() is null again.
            aboutWhileOpen = About();
            for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr;
                 child = ::GetWindow(child, GW_HWNDNEXT)) {
                buttons += ClassName(child) == u"Button" && ::IsWindowVisible(child) ? 1 : 0;
            }
            HWND iconControl = ::GetDlgItem(box, 0x440);
            // A missing control, a hidden one and one without an image all count as no icon.
            iconShown = iconControl != nullptr && ::IsWindowVisible(iconControl) &&
                        ::SendMessageW(iconControl, STM_GETICON, 0, 0) != 0;
            aboutDisabled = !::IsWindowEnabled(About());
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
        },
        [&] {
            if (::IsWindow(box)) return false;  // wait for the message box to go
            aboutStillOpen = AboutIsUp();
            ::PostMessageW(About(), WM_COMMAND, IDOK, 0);
            return true;
        },
    });
    EXPECT_EQ(text, u"System Information Is Unavailable At This Time");
    EXPECT_EQ(caption, u"Glyphery");
    // Without this, the owner check below would also pass if both handles were null.
    EXPECT_NE(aboutWhileOpen, nullptr);
    EXPECT_EQ(messageOwner, aboutWhileOpen);
    EXPECT_EQ(buttons, 1) << "OK only";
    EXPECT_FALSE(iconShown);
    EXPECT_TRUE(aboutDisabled);
    EXPECT_TRUE(aboutStillOpen);
    // The key each read opened was opened for reading only, and closed again.
    ASSERT_FALSE(registry_.RequestedAccess().empty());
    // The check above keeps this loop from passing merely because no key was ever asked for.
    for (std::uint32_t access : registry_.RequestedAccess()) {
        EXPECT_EQ(access, kKeyRead);
    }
    EXPECT_EQ(registry_.OpenHandleCount(), 0u);
}

}  // namespace
}  // namespace glyphery::win32
