// System DPI, message font and the pixel geometry of windows and controls.
#include "platform/win32/system_metrics.h"

#include <algorithm>

#include "core/twips.h"

namespace glyphery::win32 {

int SystemDpi() {
    const WindowDc screen(nullptr);
    const int dpi = screen.get() != nullptr ? ::GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
    return dpi > 0 ? dpi : 96;
}

UniqueFont CreateMessageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        return UniqueFont(::CreateFontIndirectW(&metrics.lfMessageFont));
    }
    LOGFONTW fallback{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof fallback, &fallback);
    return UniqueFont(::CreateFontIndirectW(&fallback));
}

RECT ControlRect(const ControlLayout& control, int dpi) {
    const int left = TwipsToPixels(control.left, dpi);
    const int top = TwipsToPixels(control.top, dpi);
    return {left, top, left + TwipsToPixels(control.width, dpi), top + TwipsToPixels(control.height, dpi)};
}

SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, bool hasMenu) {
    RECT frame{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&frame, style, hasMenu ? TRUE : FALSE, exStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

POINT CentredOver(const RECT& area, SIZE size) {
    POINT corner{area.left + (area.right - area.left - size.cx) / 2,
                 area.top + (area.bottom - area.top - size.cy) / 2};
    RECT work{};
    const POINT centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfoW(::MonitorFromPoint(centre, MONITOR_DEFAULTTONEAREST), &monitor)) {
        work = monitor.rcWork;
    } else {
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    }
    corner.x = std::max(work.left, std::min(corner.x, work.right - size.cx));
    corner.y = std::max(work.top, std::min(corner.y, work.bottom - size.cy));
    return corner;
}

}  // namespace glyphery::win32
