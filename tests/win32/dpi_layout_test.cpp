// Form1 and the About box at the DPI the Wine prefix runs at (96, or the 120, 144 and 192 dpi
// prefixes of the test session): the twips tables in exact pixels, no text clipped, the About
// picture over the whole client area; and a DPI change sent to live windows, 96 to 144.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/twips.h"
#include "platform/active_code_page.h"
#include "platform/win32/about_box.h"
#include "platform/win32/about_picture.h"
#include "platform/win32/character_list_view.h"
#include "platform/win32/control_ids.h"
#include "platform/win32/form1_window.h"
#include "platform/win32/system_metrics.h"
#include "registry/in_memory_registry.h"
#include "resources/windows/resource_ids.h"
#include "win32_test_support.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

// One expected control: the dialog id it is looked up by, the name that failure messages print,
// and its place. As in any RECT, right and bottom are the first pixels outside, so {8, 8, 209, 65}
// is 201 wide and 57 high.
struct Box {
    int id;
    const char* name;
    RECT rect;  // client pixels of the parent
};

// The pixels the tables give at each DPI, worked out by hand: twips * dpi / 1440, halves up.
struct DpiCase {
    // The key CaseFor searches by. The sizes below are worked out for this DPI, not scaled from
    // the 96 dpi row at run time.
    int dpi;
    SIZE form1Client;
    std::vector<Box> form1;
    SIZE aboutClient;
    std::vector<Box> about;
    // Larger than aboutClient in all four cases (300 x 231 against 296 x 227 at 96 dpi), so a
    // picture drawn at (0, 0) reaches past the right and bottom edges and leaves no strip of
    // background.
    SIZE picture;
};

const std::vector<DpiCase>& Cases() {
    static const std::vector<DpiCase> kCases{
        {96,
         {217, 320},
         {{IDC_TEXT1, "Text1", {8, 8, 209, 65}}, {IDC_LIST1, "List1", {8, 72, 209, 308}}},
         {296, 227},
         {{IDOK, "cmdOK", {208, 160, 292, 183}},
          {IDC_CMDSYSINFO, "cmdSysInfo", {208, 192, 291, 215}},
          {IDC_LBLDESCRIPTION0, "lblDescription(0)", {24, 104, 171, 155}},
          {IDC_LBLTITLE, "lblTitle", {24, 48, 163, 72}},
          {IDC_LBLVERSION, "lblVersion", {24, 72, 171, 87}},
          {IDC_LBLDESCRIPTION1, "lblDescription(1)", {24, 160, 171, 179}}},
         {300, 231}},
        {120,
         {271, 400},
         {{IDC_TEXT1, "Text1", {10, 10, 261, 81}}, {IDC_LIST1, "List1", {10, 90, 261, 385}}},
         {370, 284},
         {{IDOK, "cmdOK", {260, 200, 365, 229}},
          {IDC_CMDSYSINFO, "cmdSysInfo", {260, 240, 364, 269}},
          {IDC_LBLDESCRIPTION0, "lblDescription(0)", {30, 130, 214, 194}},
          {IDC_LBLTITLE, "lblTitle", {30, 60, 204, 90}},
          {IDC_LBLVERSION, "lblVersion", {30, 90, 214, 109}},
          {IDC_LBLDESCRIPTION1, "lblDescription(1)", {30, 200, 214, 224}}},
         {375, 289}},
        {144,
         {326, 480},
         {{IDC_TEXT1, "Text1", {12, 12, 314, 98}}, {IDC_LIST1, "List1", {12, 108, 314, 462}}},
         {444, 341},
         {{IDOK, "cmdOK", {312, 240, 438, 275}},
          {IDC_CMDSYSINFO, "cmdSysInfo", {312, 288, 437, 323}},
          {IDC_LBLDESCRIPTION0, "lblDescription(0)", {36, 156, 257, 233}},
          {IDC_LBLTITLE, "lblTitle", {36, 72, 245, 108}},
          {IDC_LBLVERSION, "lblVersion", {36, 108, 257, 131}},
          {IDC_LBLDESCRIPTION1, "lblDescription(1)", {36, 240, 257, 269}}},
         {450, 347}},
        {192,
         {434, 640},
         {{IDC_TEXT1, "Text1", {16, 16, 418, 130}}, {IDC_LIST1, "List1", {16, 144, 418, 616}}},
         {592, 454},
         {{IDOK, "cmdOK", {416, 320, 584, 366}},
          {IDC_CMDSYSINFO, "cmdSysInfo", {416, 384, 582, 430}},
          {IDC_LBLDESCRIPTION0, "lblDescription(0)", {48, 208, 342, 310}},
          {IDC_LBLTITLE, "lblTitle", {48, 96, 326, 144}},
          {IDC_LBLVERSION, "lblVersion", {48, 144, 342, 174}},
          {IDC_LBLDESCRIPTION1, "lblDescription(1)", {48, 320, 342, 358}}},
         {600, 462}},
    };
    // The vector is a function static, built on the first call and kept to the end of the process,
    // so the references CaseFor hands out stay valid.
    return kCases;
}

// A DPI without a row is recorded as a failure, but the caller still gets a usable reference, to
// the 96 dpi row. The test then goes on, and its later mismatches follow from this first failure.
const DpiCase& CaseFor(int dpi) {
    for (const DpiCase& c : Cases()) {
        if (c.dpi == dpi) return c;
    }
    ADD_FAILURE() << "no table for " << dpi << " dpi";
    return Cases().front();
}

// The DPI this run is meant for: the DPI prefixes' runner says it, the session's prefix is 96.
int ExpectedDpi() {
    const char* value = std::getenv("GLYPHERY_EXPECTED_DPI");
    // Text that is not a number becomes 0 through atoi, and CaseFor then reports that there is no
    // table for 0 dpi.
    return value != nullptr ? std::atoi(value) : 96;
}

// The child's outer rectangle, borders included, in the parent's client coordinates. GetWindowRect
// answers in screen pixels, and the RECT is then mapped as its two corner points, hence the count
// of 2.
RECT ChildRect(HWND parent, HWND child) {
    RECT bounds{};
    ::GetWindowRect(child, &bounds);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

// Checks the client size first, then each control edge by edge, so that a failure names the edge
// that moved. Client rectangles begin at (0, 0), which makes right and bottom the width and
// height.
void ExpectGeometry(HWND window, SIZE client, const std::vector<Box>& boxes, const std::string& where) {
    RECT area{};
    ::GetClientRect(window, &area);
    EXPECT_EQ(area.right, client.cx) << where << ": client width";
    EXPECT_EQ(area.bottom, client.cy) << where << ": client height";
    for (const Box& box : boxes) {
        HWND child = ::GetDlgItem(window, box.id);
        // A missing control ends this function only. The calling test carries on with its next
        // check.
        ASSERT_NE(child, nullptr) << where << ": " << box.name;
        const RECT got = ChildRect(window, child);
        EXPECT_EQ(got.left, box.rect.left) << where << ": " << box.name;
        EXPECT_EQ(got.top, box.rect.top) << where << ": " << box.name;
        EXPECT_EQ(got.right, box.rect.right) << where << ": " << box.name;
        EXPECT_EQ(got.bottom, box.rect.bottom) << where << ": " << box.name;
    }
}

// The height a font was asked for, in pixels (positive).
int FontHeight(HFONT font) {
    LOGFONTW description{};
    ::GetObjectW(font, sizeof description, &description);
    // A negative lfHeight asks for a character height and a positive one for a cell height; the
    // sign is dropped, so compare only fonts described in the same way. A null font leaves the
    // description zeroed and gives 0.
    return description.lfHeight < 0 ? -description.lfHeight : description.lfHeight;
}

// The handle still belongs to whoever set it on the control, so callers must not delete it. It is
// null when the control was never given a font.
HFONT FontOf(HWND control) { return reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)); }

// The row height of a character list made afresh with `font`, in a hidden window of its own.
int FreshListRowHeight(HFONT font) {
    // Without WS_VISIBLE the popup never appears, yet it can still be the parent of a real list
    // view.
    HWND parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
    // Stays -1 if the row cannot be measured, which no real row height equals, so the comparison
    // in the caller fails.
    int height = -1;
    {
        // The inner block ends the list view's life before its parent window is destroyed below.
        CharacterListView fresh(parent, 1, RECT{0, 0, 300, 300}, platform::ActiveCodePage(), font);
        // LVM_GETITEMRECT needs an existing item, so the list is given one character to have a row
        // 0.
        fresh.ShowCharacters(u"A", 0);
        // The message reads the wanted part of the item from the left field on the way in and
        // overwrites the whole RECT on the way out. Without LVIR_BOUNDS there, it would measure
        // whatever part the old value selects.
        RECT row{LVIR_BOUNDS, 0, 0, 0};
        if (::SendMessageW(fresh.Hwnd(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row))) {
            height = row.bottom - row.top;
        }
    }
    ::DestroyWindow(parent);
    return height;
}

TEXTMETRICW MetricsOf(HWND window, HFONT font) {
    TEXTMETRICW metrics{};
    HDC dc = ::GetDC(window);
    // GetTextMetricsW describes the font selected into the DC, not the window's own, so the font
    // has to go in first. The previous object goes back before the DC is released.
    HGDIOBJ old = ::SelectObject(dc, font);
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return metrics;
}

// The space `text` takes in `control`'s font: wrapped at the control's width, or on one line.
RECT TextExtent(HWND control, bool wrap) {
    const std::u16string text = WindowText(control);
    RECT place{};
    ::GetClientRect(control, &place);
    // DT_CALCRECT draws nothing and rewrites this copy. With wrapping, the width passed in is kept
    // and the bottom grows with the lines; the right edge moves out only when a single word is
    // wider than the control. On one line, the right edge becomes the end of the text.
    RECT needed = place;
    HDC dc = ::GetDC(control);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()), &needed,
                DT_CALCRECT | (wrap ? DT_WORDBREAK | DT_NOPREFIX : DT_SINGLELINE));
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    // Labels are measured with DT_NOPREFIX, so an ampersand counts as a character. Button captions
    // are measured without it, so an ampersand that marks a shortcut key takes no width.
    return needed;
}

// No label's text runs past its label, no button's caption past the button's face.
void ExpectNothingClipped(HWND about, const std::string& where) {
    for (int id : {IDC_LBLTITLE, IDC_LBLVERSION, IDC_LBLDESCRIPTION0, IDC_LBLDESCRIPTION1}) {
        HWND label = ::GetDlgItem(about, id);
        RECT place{};
        ::GetClientRect(label, &place);
        // Since the text is wrapped at the label's width, too much text shows as a bottom past the
        // label, and a right edge past it means one word is too long for a line.
        const RECT needed = TextExtent(label, true);
        EXPECT_LE(needed.right, place.right)
            << where << ": label " << id << " " << testing::PrintToString(WindowText(label));
        EXPECT_LE(needed.bottom, place.bottom)
            << where << ": label " << id << " " << testing::PrintToString(WindowText(label));
    }
    for (int id : {IDOK, IDC_CMDSYSINFO}) {
        HWND button = ::GetDlgItem(about, id);
        RECT face{};
        ::GetClientRect(button, &face);
        const RECT needed = TextExtent(button, false);
        // The face inside the button's 3D edge and its focus rectangle.
        const int marginX = 2 * (::GetSystemMetrics(SM_CXEDGE) + 1);
        // Both margins count the two opposite sides: with an edge of 2 pixels, 2 * (2 + 1) takes 6
        // pixels off the face, 3 at each side.
        const int marginY = 2 * (::GetSystemMetrics(SM_CYEDGE) + 1);
        EXPECT_LE(needed.right - needed.left, face.right - marginX) << where << ": button " << id;
        EXPECT_LE(needed.bottom - needed.top, face.bottom - marginY) << where << ": button " << id;
    }
}

// A window's client area as it is on the screen.
class ClientPixels {
public:
    // RDW_UPDATENOW makes the window and its children paint before the call returns, so the copy
    // below does not catch a window whose repaint is still pending after a move or DPI change.
    explicit ClientPixels(HWND window) {
        ::RedrawWindow(window, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        RECT client{};
        ::GetClientRect(window, &client);
        // The size must be stored before Capture runs, because Capture makes its bitmap and its
        // pixel vector from width_ and height_.
        width_ = client.right;
        height_ = client.bottom;
        HDC screen = ::GetDC(window);
        pixels_ = Capture(
            screen, [&](HDC memory) { ::BitBlt(memory, 0, 0, width_, height_, screen, 0, 0, SRCCOPY); });
        ::ReleaseDC(window, screen);
    }
    // What `picture` draws at `dpi`, in a surface of the same size.
    ClientPixels(AboutPicture& picture, int dpi, SIZE size) : width_(size.cx), height_(size.cy) {
        // The screen DC only sets the pixel format of the surface. Nothing is drawn on the screen,
        // and whatever the picture draws beyond `size` is cut off by the bitmap.
        HDC screen = ::GetDC(nullptr);
        pixels_ = Capture(screen, [&](HDC memory) { picture.Draw(memory, dpi); });
        ::ReleaseDC(nullptr, screen);
    }
    // A stored pixel is 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so the channels are taken apart
    // and put together again: 0x00FF8000 becomes RGB(255, 128, 0), which is 0x000080FF.
    // Coordinates are not checked; callers keep them below Width() and Height().
    COLORREF At(int x, int y) const {
        const std::uint32_t p = pixels_[static_cast<std::size_t>(y) * width_ + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    // Runs `draw` on an off-screen bitmap and returns its pixels row by row from the top, without
    // padding, which is the layout At() indexes. `draw` is called once, before Capture returns, so
    // it may capture locals by reference.
    template <typename Draw>
    std::vector<std::uint32_t> Capture(HDC like, Draw draw) {
        HDC memory = ::CreateCompatibleDC(like);
        // Made from `like` and not from `memory`: a new memory DC holds a one-pixel monochrome
        // bitmap, and a bitmap compatible with that would lose the colours.
        HBITMAP bitmap = ::CreateCompatibleBitmap(like, width_, height_);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        draw(memory);
        ::SelectObject(memory, old);
        // By now the bitmap is out of the DC again, as GetDIBits requires of the bitmap it reads.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width_;
        // A negative height asks for rows from the top down. With a positive one, row 0 would be
        // the bottom line and At() would read the image upside down.
        info.bmiHeader.biHeight = -height_;
        info.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel, each row is already a whole number of DWORDs, so there is no row
        // padding and width_ * height_ values hold the image exactly.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_) * height_);
        ::GetDIBits(memory, bitmap, 0, height_, pixels.data(), &info, DIB_RGB_COLORS);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        return pixels;
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// Each box is widened by 2 pixels on every side, which keeps pixels right beside a control out of
// the comparison. The button {208, 160, 292, 183} thus takes out x from 206 to 293 and y from 158
// to 184.
bool InsideAny(const std::vector<Box>& boxes, int x, int y) {
    for (const Box& box : boxes) {
        if (x >= box.rect.left - 2 && x < box.rect.right + 2 && y >= box.rect.top - 2 &&
            y < box.rect.bottom + 2) {
            return true;
        }
    }
    return false;
}

// The picture under the About box's client area: no dialog grey in its corners, and wherever
// no control is, exactly what the picture draws at that DPI (at 96 dpi the JPEG's own pixels).
void ExpectPictureCovers(HWND about, const DpiCase& c, const std::string& where) {
    const ClientPixels shown(about);
    // The size checks are fatal because the loops below index both captures by the size of
    // `shown`; with a larger window they would read past the end of `expected`.
    ASSERT_EQ(shown.Width(), c.aboutClient.cx) << where;
    ASSERT_EQ(shown.Height(), c.aboutClient.cy) << where;
    const COLORREF grey = ::GetSysColor(COLOR_3DFACE);
    const int right = shown.Width() - 1;
    const int bottom = shown.Height() - 1;
    for (const POINT corner :
         {POINT{0, 0}, POINT{right, 0}, POINT{0, bottom}, POINT{right, bottom}, POINT{2, 2},
          POINT{right - 2, 2}, POINT{2, bottom - 2}, POINT{right - 2, bottom - 2}}) {
        // Four of the points are the outermost pixels and four lie 2 pixels further in, so a thin
        // line of dialog background along an edge is noticed as well.
        EXPECT_NE(shown.At(corner.x, corner.y), grey) << where << ": corner " << corner.x << "," << corner.y;
    }
    // A second picture, loaded from the same resource and independent of the one the box paints
    // with, gives the pixels to compare against.
    AboutPicture picture(::GetModuleHandleW(nullptr), IDR_ABOUT_BACKGROUND);
    ASSERT_FALSE(picture.Empty());
    const SIZE drawn = picture.SizeAt(c.dpi);
    EXPECT_EQ(drawn.cx, c.picture.cx) << where;
    EXPECT_EQ(drawn.cy, c.picture.cy) << where;
    if (c.dpi == 96) {
        // Pixel for pixel: the JPEG as the system decodes it, at (0, 0).
        const ClientPixels expected(picture, 96, c.aboutClient);
        int compared = 0;
        int different = 0;
        // Every third pixel in both directions is enough: a client area of 296 x 227 gives 99 * 76
        // = 7524 samples before the controls are taken out.
        for (int y = 0; y < shown.Height(); y += 3) {
            for (int x = 0; x < shown.Width(); x += 3) {
                if (InsideAny(c.about, x, y)) continue;
                ++compared;
                different += shown.At(x, y) != expected.At(x, y) ? 1 : 0;
            }
        }
        // Guards against an empty success: if the boxes covered almost everything, no differences
        // would mean nothing.
        EXPECT_GT(compared, 1000) << where;
        EXPECT_EQ(different, 0) << where << ": of " << compared << " pixels outside the controls";
        return;
    }
    // Scaled: each pixel near the JPEG's pixel it stands for, x * 96 / dpi, y * 96 / dpi (a filter
    // blends neighbours, which differ much only at the edges of the title and the photo).
    const ClientPixels original(picture, 96, picture.Size());
    int compared = 0;
    int distant = 0;
    long long totalDifference = 0;
    for (int y = 0; y < shown.Height(); y += 3) {
        for (int x = 0; x < shown.Width(); x += 3) {
            if (InsideAny(c.about, x, y)) continue;
            const COLORREF got = shown.At(x, y);
            // Maps back to the 96 dpi picture by integer division: at 144 dpi, x = 300 reads
            // column 200. The minimum keeps the index on the last column or row if the scaled
            // position ever runs past the picture.
            const COLORREF want = original.At(std::min(x * 96 / c.dpi, original.Width() - 1),
                                              std::min(y * 96 / c.dpi, original.Height() - 1));
            // The largest of the three channel differences, so a shift in one colour is not
            // averaged away by the other two.
            const int difference = std::max({std::abs(GetRValue(got) - GetRValue(want)),
                                             std::abs(GetGValue(got) - GetGValue(want)),
                                             std::abs(GetBValue(got) - GetBValue(want))});
            ++compared;
            totalDifference += difference;
            distant += difference > 48 ? 1 : 0;
        }
    }
    EXPECT_GT(compared, 1000) << where;
    // Integer division drops the fraction, so a mean just below 7 still passes. The count check
    // above does not stop the function, hence the maximum with 1 against a division by zero.
    EXPECT_LE(totalDifference / std::max(compared, 1), 6) << where << ": mean difference from the JPEG";
    // At most 3 percent of the samples may differ by more than 48, written with products to stay
    // in whole numbers: of 10000 samples, 300 may.
    EXPECT_LE(distant * 100, compared * 3)
        << where << ": " << distant << " of " << compared << " pixels far from the JPEG";
}

// Each test gets a Form1 of its own with an empty in-memory registry, so no text, size or font
// left by one test reaches the next.
class DpiLayout : public testing::Test {
protected:
    void SetUp() override {
        window_ =
            Form1Window::Create(::GetModuleHandleW(nullptr), platform::ActiveCodePage(), registry_, [] {});
        // A fatal failure in SetUp keeps the test body from running, so the tests use window_
        // without checking it.
        ASSERT_TRUE(window_);
        window_->Show(SW_SHOWNORMAL);
        Pump(30);
    }

    // Null while no About box is open, which lets WithAboutBox use it as the condition to wait on.
    HWND About() const { return window_->OpenedAboutBox() ? window_->OpenedAboutBox()->Hwnd() : nullptr; }

    // Opens the About box and runs `inside` once it is up, then closes it.
    void WithAboutBox(const std::function<void()>& inside) {
        // Set by the second step and checked at the end, so a box that never came up fails the
        // test instead of silently skipping the checks in `inside`.
        bool ran = false;
        ModalSteps running({
            [&] { return About() != nullptr && ::IsWindowVisible(About()); },
            [&] {
                Pump(30);
                inside();
                ran = true;
                ::PostMessageW(About(), WM_COMMAND, IDOK, 0);
                // The OK command above is posted, not sent, so the box handles it after this step
                // has returned and is not torn down underneath it.
                return true;
            },
        });
        ::SendMessageW(window_->Hwnd(), WM_COMMAND, MAKEWPARAM(IDM_MNUFILEABOUT, 0), 0);
        EXPECT_FALSE(running.TimedOut());
        EXPECT_TRUE(ran);
    }

    // Declared before window_, which is given this registry, so that it is destroyed after the
    // window.
    InMemoryRegistry registry_;
    std::unique_ptr<Form1Window> window_;
};

using QueryActCtxSettingsFunction = BOOL(WINAPI*)(DWORD, HANDLE, const wchar_t*, const wchar_t*, wchar_t*,
                                                  SIZE_T, SIZE_T*);

// A setting of the process's manifest as the system's manifest reader sees it: the element in
// its namespace, or nothing when the element or its namespace is wrong.
std::wstring ManifestSetting(const wchar_t* nameSpace, const wchar_t* name) {
    // The function is looked up at run time, so a system without it gives a readable failure and
    // an empty setting rather than a program that does not start.
    const auto query = reinterpret_cast<QueryActCtxSettingsFunction>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "QueryActCtxSettingsW")));
    if (query == nullptr) {
        ADD_FAILURE() << "no QueryActCtxSettingsW";
        return {};
    }
    wchar_t value[128] = {};
    SIZE_T written = 0;
    // A null handle asks for the active activation context, and the buffer size is given in
    // characters, not bytes. A failed query returns an empty string, which matches neither value
    // the test expects.
    if (!query(0, nullptr, nameSpace, name, value, std::size(value), &written)) {
        return {};
    }
    return value;
}

// Wine 8 runs every process per-monitor aware (it has no version 2): what the test can see is
// what the manifest declares, and that each window is laid out for the DPI it reports.
TEST_F(DpiLayout, DeclaresPerMonitorAwarenessAndRunsAtThePrefixDpi) {
    EXPECT_EQ(ManifestSetting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(ManifestSetting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
              L"true/pm");
    // Three sources must agree: the DPI of the system, the one reported for the window, and the
    // one the window object laid itself out with.
    EXPECT_EQ(SystemDpi(), ExpectedDpi()) << "the prefix's LogPixels";
    EXPECT_EQ(WindowDpi(window_->Hwnd()), ExpectedDpi());
    EXPECT_EQ(window_->Dpi(), ExpectedDpi());
}

TEST_F(DpiLayout, Form1IsItsTableInPixelsWithTextThatFits) {
    const DpiCase& c = CaseFor(ExpectedDpi());
    ExpectGeometry(window_->Hwnd(), c.form1Client, c.form1, "Form1 at " + std::to_string(c.dpi));
    HWND list = window_->List1().Hwnd();
    EXPECT_EQ(FontOf(window_->Text1()), window_->Font());
    EXPECT_EQ(FontOf(list), window_->Font());
    const TEXTMETRICW metrics = MetricsOf(list, window_->Font());
    ::SendMessageW(window_->Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"A\r\nB"));
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    // Needs a row 0, which the text sent to Text1 above provides. The check is fatal, since
    // without the rectangle the row heights below mean nothing.
    ASSERT_TRUE(::SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
    EXPECT_GE(row.bottom - row.top, metrics.tmHeight) << "a row holds a line of the font";
    EXPECT_EQ(row.bottom - row.top, FreshListRowHeight(window_->Font()));
    RECT edit{};
    ::SendMessageW(window_->Text1(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&edit));
    // EM_GETRECT gives the rectangle the edit control formats text in, without its border, so this
    // is the room that lines really have.
    EXPECT_GE(edit.bottom - edit.top, 2 * metrics.tmHeight) << "Text1 shows two lines at least";
}

TEST_F(DpiLayout, AboutBoxIsItsTableInPixelsOverTheWholePicture) {
    const DpiCase& c = CaseFor(ExpectedDpi());
    const std::string where = "About at " + std::to_string(c.dpi);
    WithAboutBox([&] {
        EXPECT_EQ(window_->OpenedAboutBox()->Dpi(), c.dpi);
        ExpectGeometry(About(), c.aboutClient, c.about, where);
        ExpectNothingClipped(About(), where);
        ExpectPictureCovers(About(), c, where);
    });
}

// What the system sends when a window moves to a monitor of `dpi`: the new DPI and the
// window's rectangle for a client area of `client` with its frame.
void SendDpiChange(HWND window, int dpi, SIZE client, bool hasMenu) {
    RECT frame{};
    ::GetWindowRect(window, &frame);
    // Starts as the bare client area at (0, 0). Adding the frame pushes left and top below zero,
    // and the offset then puts the outer corner where the window already is: with a left of -4 and
    // a window at 100, it moves by 104. The message carries a pointer to this local, so it has to
    // be sent, not posted.
    RECT suggested{0, 0, client.cx, client.cy};
    ::AdjustWindowRectEx(&suggested, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)), hasMenu,
                         static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)));
    ::OffsetRect(&suggested, frame.left - suggested.left, frame.top - suggested.top);
    ::SendMessageW(window, kDpiChangedMessage, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

TEST_F(DpiLayout, Form1MovedFrom96To144IsLaidOutAsAt144) {
    if (ExpectedDpi() != 96) GTEST_SKIP() << "sent at 96 dpi only";
    const DpiCase& at144 = CaseFor(144);
    HWND list = window_->List1().Hwnd();
    ::SendMessageW(window_->Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"A\r\nB"));
    // Row height, text metrics and font height are read before the change, because the old font
    // may be gone afterwards.
    RECT rowBefore{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(::SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rowBefore)));
    const TEXTMETRICW before = MetricsOf(list, window_->Font());
    const int heightBefore = FontHeight(window_->Font());

    SendDpiChange(window_->Hwnd(), 144, at144.form1Client, true);
    Pump(30);
    EXPECT_EQ(window_->Dpi(), 144);
    ExpectGeometry(window_->Hwnd(), at144.form1Client, at144.form1, "Form1 after 96 -> 144");
    const TEXTMETRICW after = MetricsOf(list, window_->Font());
    // Compares new / old with 144 / 96 = 3 / 2 without fractions, and the tolerance covers
    // rounding: 11 pixels become 16.5, and either 16 or 17 gives 32 or 34 against 33.
    EXPECT_NEAR(FontHeight(window_->Font()) * 2, heightBefore * 3, 1) << "the font at 144 dpi";
    EXPECT_GT(after.tmHeight, before.tmHeight);
    EXPECT_EQ(FontOf(window_->Text1()), window_->Font());
    EXPECT_EQ(FontOf(list), window_->Font());
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(::SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
    EXPECT_GE(row.bottom - row.top, after.tmHeight) << "the rows take the new font's height";
    EXPECT_GT(row.bottom - row.top, rowBefore.bottom - rowBefore.top);
    // Being taller than before is not enough: a row height that was only partly updated would pass
    // the checks above but not equal that of a new list.
    EXPECT_EQ(row.bottom - row.top, FreshListRowHeight(window_->Font()))
        << "the row height of a list made with the new font";
    // One row for each unit of the text: A, carriage return, line feed and B. The DPI change must
    // not lose or double rows.
    EXPECT_EQ(ListRowCount(list), 4);

    // A long paragraph is shown in pieces by the same Text1, with the 144-dpi font and place.
    HWND first = window_->Text1();
    const std::wstring longParagraph(500, L'x');
    ::SendMessageW(window_->Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longParagraph.c_str()));
    Pump(30);
    EXPECT_EQ(window_->Text1(), first);
    // Shows that the paragraph really was split; otherwise the font and geometry checks after it
    // would only repeat the short-text case.
    EXPECT_FALSE(window_->Text1Text().Pieces().Breaks().empty());
    EXPECT_EQ(FontOf(window_->Text1()), window_->Font());
    ExpectGeometry(window_->Hwnd(), at144.form1Client, at144.form1,
                   "Form1 after 96 -> 144, a long paragraph");
}

TEST_F(DpiLayout, AboutBoxMovedFrom96To144IsLaidOutAsAt144) {
    if (ExpectedDpi() != 96) GTEST_SKIP() << "sent at 96 dpi only";
    const DpiCase& at144 = CaseFor(144);
    WithAboutBox([&] {
        // Read inside the callback, because the button exists only while the box is open.
        const int before = FontHeight(FontOf(::GetDlgItem(About(), IDOK)));
        SendDpiChange(About(), 144, at144.aboutClient, false);
        Pump(30);
        EXPECT_EQ(window_->OpenedAboutBox()->Dpi(), 144);
        const std::string where = "About after 96 -> 144";
        ExpectGeometry(About(), at144.aboutClient, at144.about, where);
        EXPECT_NEAR(FontHeight(FontOf(::GetDlgItem(About(), IDOK))) * 2, before * 3, 1)
            << where << ": the font at 144 dpi";
        ExpectNothingClipped(About(), where);
        ExpectPictureCovers(About(), at144, where);
    });
}

// The Character Details window at its monitor's DPI: its client area is its twips size in
// pixels, its text fills it in the message font made for that DPI; at 96 dpi, moved to 144.
TEST_F(DpiLayout, CharacterDetailsWindowIsItsTwipsSizeWithTheFontForItsDpi) {
    ::SendMessageW(window_->Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"A"));
    window_->OpenDetails();
    CharacterDetailsWindow* details = window_->DetailsWindow();
    ASSERT_TRUE(details != nullptr && details->IsOpen());
    const auto expect = [&](int dpi, const std::string& where) {
        EXPECT_EQ(details->Dpi(), dpi) << where;
        RECT client{};
        ::GetClientRect(details->Hwnd(), &client);
        // The expected size comes from TwipsToPixels itself, so this checks that the window uses
        // its DPI, not that the rounding is right; the hand-made tables cover that.
        EXPECT_EQ(client.right, TwipsToPixels(CharacterDetailsWindow::kClientWidthTwips, dpi)) << where;
        EXPECT_EQ(client.bottom, TwipsToPixels(CharacterDetailsWindow::kClientHeightTwips, dpi)) << where;
        RECT text{};
        ::GetWindowRect(details->TextBox(), &text);
        EXPECT_EQ(text.right - text.left, client.right) << where << ": the text fills the window";
        EXPECT_EQ(text.bottom - text.top, client.bottom) << where;
        const UniqueFont wanted = CreateMessageFont(dpi);
        // Heights are compared, not handles, because `wanted` is a separate font object made just
        // for this check and released with it.
        EXPECT_EQ(FontHeight(FontOf(details->TextBox())), FontHeight(wanted.Get())) << where;
    };
    expect(ExpectedDpi(), "opened at " + std::to_string(ExpectedDpi()));
    if (ExpectedDpi() != 96) {
        return;
    }
    SendDpiChange(details->Hwnd(), 144,
                  SIZE{TwipsToPixels(CharacterDetailsWindow::kClientWidthTwips, 144),
                       TwipsToPixels(CharacterDetailsWindow::kClientHeightTwips, 144)},
                  false);
    Pump(30);
    expect(144, "moved from 96 to 144");
}

// The Findings window the same way: its twips size in pixels, its controls in the message font
// for its DPI, inside the window and apart from each other; at 96 dpi, moved to 144.
TEST_F(DpiLayout, FindingsWindowIsItsTwipsSizeWithTheFontForItsDpi) {
    ::SendMessageW(window_->Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"a\u00A0b"));
    FindingsWindow* findings = window_->Findings();
    ASSERT_NE(findings, nullptr);
    findings->Open(false);
    ASSERT_TRUE(findings->IsOpen());
    const auto expect = [&](int dpi, const std::string& where) {
        EXPECT_EQ(findings->Dpi(), dpi) << where;
        RECT client{};
        ::GetClientRect(findings->Hwnd(), &client);
        EXPECT_EQ(client.right, TwipsToPixels(FindingsWindow::kClientWidthTwips, dpi)) << where;
        EXPECT_EQ(client.bottom, TwipsToPixels(FindingsWindow::kClientHeightTwips, dpi)) << where;
        const UniqueFont wanted = CreateMessageFont(dpi);
        std::vector<HWND> controls{findings->Summary(), findings->List(), findings->Status(),
                                   findings->CopyButton()};
        // Goes through the list of all categories, so the check box of a category added there is
        // checked without a change here.
        for (const findings::FindingCategory category : findings::kAllCategories) {
            controls.push_back(findings->CheckBox(category));
        }
        std::vector<RECT> placed;
        for (HWND control : controls) {
            EXPECT_EQ(FontHeight(FontOf(control)), FontHeight(wanted.Get())) << where;
            RECT box{};
            ::GetWindowRect(control, &box);
            ::MapWindowPoints(nullptr, findings->Hwnd(), reinterpret_cast<POINT*>(&box), 2);
            EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= client.right &&
                        box.bottom <= client.bottom)
                << where << ": inside the window";
            // An empty rectangle intersects nothing, so a control of no size would pass the
            // overlap test below if this did not catch it.
            EXPECT_GT(box.right - box.left, 0) << where;
            EXPECT_GT(box.bottom - box.top, 0) << where;
            for (const RECT& other : placed) {
                RECT overlap{};
                // Each control is tested against those placed before it, which covers every pair
                // once. Controls that merely touch pass, since right and bottom lie outside a
                // RECT.
                EXPECT_FALSE(::IntersectRect(&overlap, &box, &other)) << where << ": controls apart";
            }
            placed.push_back(box);
        }
    };
    expect(ExpectedDpi(), "opened at " + std::to_string(ExpectedDpi()));
    if (ExpectedDpi() == 96) {
        SendDpiChange(findings->Hwnd(), 144,
                      SIZE{TwipsToPixels(FindingsWindow::kClientWidthTwips, 144),
                           TwipsToPixels(FindingsWindow::kClientHeightTwips, 144)},
                      false);
        Pump(30);
        expect(144, "moved from 96 to 144");
    }
    findings->Close();
}

}  // namespace
}  // namespace glyphery::win32
