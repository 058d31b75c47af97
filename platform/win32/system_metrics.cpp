// System and window DPI, message font and the pixel geometry of windows and controls.
#include "platform/win32/system_metrics.h"

#include <algorithm>

#include "core/twips.h"

namespace glyphery::win32 {
namespace {

// The per-monitor functions of user32, looked up at run time: the program also starts on
// systems that do not have them.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// The module is already loaded and GetModuleHandleW adds no reference, so nothing has to be freed.
// The casts check nothing: `Function` must match the real signature of `name`. A missing module or
// function gives nullptr, which callers test before the call.
template <typename Function>
Function User32Function(const char* name) {
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(user32, name)));
}

GetDpiForWindowFunction GetDpiForWindowIfAny() {
    // Looked up on the first call only; a null answer is kept as well, so an older system is not
    // asked again.
    static const auto kFunction = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    return kFunction;
}

AdjustWindowRectExForDpiFunction AdjustWindowRectExForDpiIfAny() {
    static const auto kFunction =
        User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    return kFunction;
}

}  // namespace

int SystemDpi() {
    const WindowDc screen(nullptr);
    const int dpi = screen.Get() != nullptr ? ::GetDeviceCaps(screen.Get(), LOGPIXELSX) : 0;
    // Falling back to 96 keeps the result above zero, which CreateMessageFont needs because it
    // divides by it.
    return dpi > 0 ? dpi : 96;
}

int WindowDpi(HWND window) {
    if (const GetDpiForWindowFunction function = GetDpiForWindowIfAny();
        function != nullptr && window != nullptr) {
        const UINT dpi = function(window);
        // GetDpiForWindow answers 0 for an invalid window, which then gets the system DPI just as
        // a null one does.
        if (dpi > 0) {
            return static_cast<int>(dpi);
        }
    }
    return SystemDpi();
}

UniqueFont CreateMessageFont(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW font{};
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        font = metrics.lfMessageFont;
    } else {
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    }
    const int systemDpi = SystemDpi();
    if (dpi > 0 && dpi != systemDpi) {
        // A negative lfHeight is a character height and keeps its sign: -12 at 96 DPI becomes -18
        // at 144. A width of 0 stays 0, leaving the choice to the font mapper.
        font.lfHeight = ::MulDiv(font.lfHeight, dpi, systemDpi);
        font.lfWidth = ::MulDiv(font.lfWidth, dpi, systemDpi);
    }
    return UniqueFont(::CreateFontIndirectW(&font));
}

RECT ControlRect(const ControlLayout& control, int dpi) {
    const int left = TwipsToPixels(control.left, dpi);
    const int top = TwipsToPixels(control.top, dpi);
    // Width and height are converted apart from the position, so controls of equal twips get equal
    // pixels wherever they stand.
    return {left, top, left + TwipsToPixels(control.width, dpi), top + TwipsToPixels(control.height, dpi)};
}

SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, bool hasMenu,
                         int dpi) {
    RECT frame{0, 0, clientWidth, clientHeight};
    const AdjustWindowRectExForDpiFunction forDpi = AdjustWindowRectExForDpiIfAny();
    if (forDpi == nullptr ||
        !forDpi(&frame, style, hasMenu ? TRUE : FALSE, exStyle, static_cast<UINT>(dpi))) {
        // Starts again from the client size, since a failed call may have touched the rectangle.
        // This fallback takes no DPI.
        frame = {0, 0, clientWidth, clientHeight};
        ::AdjustWindowRectEx(&frame, style, hasMenu ? TRUE : FALSE, exStyle);
    }
    // The frame grows outwards from 0,0, so left and top turn negative: {-8, -31, 408, 308} around
    // a 400 x 300 client gives 416 x 339.
    return {frame.right - frame.left, frame.bottom - frame.top};
}

POINT CentredOver(const RECT& area, SIZE size) {
    POINT corner{area.left + (area.right - area.left - size.cx) / 2,
                 area.top + (area.bottom - area.top - size.cy) / 2};
    RECT work{};
    // The middle of `area` picks the monitor, so an area spanning two screens uses the one holding
    // its centre.
    const POINT centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfoW(::MonitorFromPoint(centre, MONITOR_DEFAULTTONEAREST), &monitor)) {
        work = monitor.rcWork;
    } else {
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    }
    // The outer max wins when the window is larger than the work area: 2000 wide on 0 to 1920
    // gives min -80, then 0, so the left edge stays visible and the excess runs off the right.
    corner.x = std::max(work.left, std::min(corner.x, work.right - size.cx));
    corner.y = std::max(work.top, std::min(corner.y, work.bottom - size.cy));
    return corner;
}

POINT BesideOwner(HWND owner, SIZE size, int dpi, BesideSide side) {
    RECT frame{};
    ::GetWindowRect(owner, &frame);
    RECT work{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
        work = monitor.rcWork;
    } else {
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    }
    // All rectangles are in screen pixels, so the gap is turned from twips into pixels before they
    // are combined.
    const ScreenPoint corner = PlaceBeside({frame.left, frame.top, frame.right, frame.bottom}, size.cx,
                                           size.cy, {work.left, work.top, work.right, work.bottom},
                                           TwipsToPixels(kBesideGapTwips, dpi), side);
    return {corner.x, corner.y};
}

}  // namespace glyphery::win32
