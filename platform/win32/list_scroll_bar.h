// The character list's vertical scroll bar, drawn by the list in its own client area: arrows,
// track and thumb in the system's classic look. (Under Wine a window's own scroll bar costs 8 to
// 10 ms to draw again each time its thumb moves, more than the rows around it; this one, a tenth
// of a millisecond.)
#pragma once

#include <windows.h>

#include <cstddef>

namespace glyphery::win32 {

class ListScrollBar {
public:
    enum class Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };

    // Lays the bar out along the right edge of `client` for `count` rows of which `page` fit,
    // the first shown being `top`. It shows only while there are more rows than fit.
    void Set(const RECT& client, std::size_t count, std::size_t page, std::size_t top);

    bool Visible() const { return visible_; }
    // Where it is drawn, in the list's client pixels; empty while it is hidden.
    RECT Bounds() const { return visible_ ? bounds_ : RECT{}; }
    // The width it takes from the rows while it shows.
    static int Width();

    Part HitTest(POINT client) const;
    // The first row to show for the thumb dragged so that the point grabbed, `grab` pixels below
    // its top, is at `y`.
    std::size_t TopForThumb(int y, int grab) const;
    int ThumbTop() const { return thumbTop_; }

    // Draws it into `dc`, `pressed` drawn pushed in.
    void Paint(HDC dc, Part pressed) const;

    // Whether it looks the same as `other` (the same place, thumb and arrows' state).
    bool LooksLike(const ListScrollBar& other) const;

private:
    RECT UpArrow() const;
    RECT DownArrow() const;
    RECT Thumb() const;

    bool visible_ = false;
    RECT bounds_{};
    int arrow_ = 0;  // each arrow's height
    int track_ = 0;  // the track's length between the arrows
    int thumb_ = 0;  // the thumb's length, 0 when there is no room for one
    int thumbTop_ = 0;
    std::size_t maxTop_ = 0;
    bool atTop_ = true;
    bool atBottom_ = true;
};

}  // namespace glyphery::win32
