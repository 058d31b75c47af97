// The list's scroll bar: its parts laid out from the rows shown (a thumb as long as the page is
// of the rows, never shorter than the system's), found under a point, and drawn with the
// system's frame controls.
#include "platform/win32/list_scroll_bar.h"

#include <algorithm>

namespace glyphery::win32 {

// Set turns row counts into pixel lengths measured from the bar's top, and the other methods read
// what it stored: HitTest names the part under a point, TopForThumb turns a dragged thumb back
// into a first row, and Paint draws the parts. Set must therefore run again whenever the client
// area, the row count, the page or the first row changes. LooksLike compares two laid-out bars by
// what they would show.
int ListScrollBar::Width() { return ::GetSystemMetrics(SM_CXVSCROLL); }

void ListScrollBar::Set(const RECT& client, std::size_t count, std::size_t page, std::size_t top) {
    visible_ = count > page && client.right > Width();
    bounds_ = RECT{client.right - Width(), client.top, client.right, client.bottom};
    const int height = static_cast<int>(bounds_.bottom - bounds_.top);
    // Half the height is the limit so that the arrows never overlap: a bar 20 pixels high with
    // 17-pixel system arrows gets two of 10 and no track.
    arrow_ = std::min(::GetSystemMetrics(SM_CYVSCROLL), height / 2);
    track_ = std::max(0, height - 2 * arrow_);
    maxTop_ = count > page ? count - page : 0;
    top = std::min(top, maxTop_);
    atTop_ = top == 0;
    atBottom_ = top >= maxTop_;
    const int smallest = ::GetSystemMetrics(SM_CYVTHUMB);
    // The thumb is to the track as the page is to the rows: a track of 200 with 20 of 100 rows
    // showing gives 40. No rows would divide by zero, so they take the whole track.
    const long long proportional = count == 0 ? track_ : static_cast<long long>(track_) * page / count;
    thumb_ = static_cast<int>(std::max<long long>(smallest, proportional));
    // With no room for the thumb or nothing to scroll there is none, and returning here also keeps
    // a zero maxTop_ out of the division below.
    if (thumb_ > track_ || maxTop_ == 0) {
        thumb_ = 0;
        thumbTop_ = 0;
        return;
    }
    const long long travel = track_ - thumb_;
    // The thumb's top moves over what the track leaves free: with track 200, thumb 40, maxTop_ 80
    // and top 20, it lies 160 * 20 / 80 = 40 pixels below the arrow.
    thumbTop_ =
        arrow_ + static_cast<int>(travel * static_cast<long long>(top) / static_cast<long long>(maxTop_));
}

RECT ListScrollBar::UpArrow() const {
    return RECT{bounds_.left, bounds_.top, bounds_.right, bounds_.top + arrow_};
}

RECT ListScrollBar::DownArrow() const {
    return RECT{bounds_.left, bounds_.bottom - arrow_, bounds_.right, bounds_.bottom};
}

RECT ListScrollBar::Thumb() const {
    return RECT{bounds_.left, bounds_.top + thumbTop_, bounds_.right, bounds_.top + thumbTop_ + thumb_};
}

ListScrollBar::Part ListScrollBar::HitTest(POINT client) const {
    if (!visible_ || !::PtInRect(&bounds_, client)) return Part::None;
    const int y = static_cast<int>(client.y - bounds_.top);
    if (y < arrow_) return Part::LineUp;
    if (y >= arrow_ + track_) return Part::LineDown;
    // Without a thumb the track still pages, its upper half up and its lower half down.
    if (thumb_ == 0) return y < arrow_ + track_ / 2 ? Part::PageUp : Part::PageDown;
    if (y < thumbTop_) return Part::PageUp;
    if (y >= thumbTop_ + thumb_) return Part::PageDown;
    return Part::Thumb;
}

std::size_t ListScrollBar::TopForThumb(int y, int grab) const {
    const int travel = track_ - thumb_;
    if (thumb_ == 0 || travel <= 0) return 0;
    // Taking off `grab` keeps the grabbed point under the pointer, and the clamp lets a drag
    // beyond either end stop at the first or last position.
    const int place = std::clamp(static_cast<int>(y - bounds_.top) - grab - arrow_, 0, travel);
    // Half the travel is added to round to the nearest row: with travel 160 and maxTop_ 80, place
    // 41 gives (3280 + 80) / 160 = 21.
    return static_cast<std::size_t>(
        (static_cast<long long>(place) * static_cast<long long>(maxTop_) + travel / 2) / travel);
}

void ListScrollBar::Paint(HDC dc, Part pressed) const {
    if (!visible_) return;
    RECT up = UpArrow();
    RECT down = DownArrow();
    ::DrawFrameControl(
        dc, &up, DFC_SCROLL,
        DFCS_SCROLLUP | (pressed == Part::LineUp ? DFCS_PUSHED : 0) | (atTop_ ? DFCS_INACTIVE : 0));
    ::DrawFrameControl(
        dc, &down, DFC_SCROLL,
        DFCS_SCROLLDOWN | (pressed == Part::LineDown ? DFCS_PUSHED : 0) | (atBottom_ ? DFCS_INACTIVE : 0));
    RECT track{bounds_.left, up.bottom, bounds_.right, down.top};
    ::FillRect(dc, &track, ::GetSysColorBrush(COLOR_SCROLLBAR));
    if (thumb_ == 0) return;
    RECT thumb = Thumb();
    if (pressed == Part::PageUp || pressed == Part::PageDown) {  // the side held down, darker
        RECT side = pressed == Part::PageUp ? RECT{track.left, track.top, track.right, thumb.top}
                                            : RECT{track.left, thumb.bottom, track.right, track.bottom};
        ::FillRect(dc, &side, ::GetSysColorBrush(COLOR_3DDKSHADOW));
    }
    ::DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
}

// The pressed part is handed to Paint and not kept here, so a press or release alone makes no
// difference to this answer.
bool ListScrollBar::LooksLike(const ListScrollBar& other) const {
    return visible_ == other.visible_ && ::EqualRect(&bounds_, &other.bounds_) && thumb_ == other.thumb_ &&
           thumbTop_ == other.thumbTop_ && atTop_ == other.atTop_ && atBottom_ == other.atBottom_;
}

}  // namespace glyphery::win32
