// Text1's exact text and how its edit control shows it: a paragraph longer than the limit is
// shown as pieces, each ended by a CR LF that stands for no unit of the text (a display break),
// so that the edit never lays out a long line; a change re-cuts only the pieces around it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/display_layout.h"

namespace glyphery::win32 {

// How long a paragraph of Text1 may grow before it is shown in pieces, and their length: the
// same as the Linux box's (measured for the Windows edit in bench/win32).
inline constexpr DisplayBreakLimits kText1Pieces{};

class Text1Pieces {
public:
    explicit Text1Pieces(DisplayBreakLimits limits = kText1Pieces);

    // The exact text, as typed or pasted.
    const std::u16string& Raw() const { return raw_; }
    // The raw positions of the display breaks, ascending: a break at b stands between units b - 1 and b.
    const std::vector<std::size_t>& Breaks() const { return breaks_; }
    std::size_t ShownLength() const { return raw_.size() + 2 * breaks_.size(); }

    // The shown position of raw position `raw` (clamped to the end); at a display break, the
    // position after it (the start of the next piece) or, with `beforeBreak`, before it.
    std::size_t ToShown(std::size_t raw, bool beforeBreak = false) const;
    // The raw position of a shown position; one in or just before a display break is the break's.
    std::size_t ToRaw(std::size_t shown) const;
    // Whether shown position `shown` stands just before a display break (the end of a piece).
    bool BeforeBreak(std::size_t shown) const;
    // The text the edit shows for raw units [start, end), display breaks included.
    std::u16string Shown(std::size_t start, std::size_t end) const;

    // Takes `raw` as the whole text and cuts its long paragraphs; returns the whole shown text.
    std::u16string Assign(std::u16string_view raw);

    // What the edit must do to show a change: replace `removed` shown units at `position` by
    // `inserted`.
    struct ShownEdit {
        std::size_t position = 0;
        std::size_t removed = 0;
        std::u16string inserted;
    };
    // Replaces raw units [start, end) by `text` and cuts the pieces around it again. With
    // `beforeBreak`, text put in at a display break goes before it, at the end of the piece.
    ShownEdit Replace(std::size_t start, std::size_t end, std::u16string_view text, bool beforeBreak = false);

private:
    bool IsBreak(std::size_t raw) const;
    // Whether a display break may stand at `raw`: inside a paragraph, not between a CR and an LF.
    bool BreakFits(std::size_t raw) const;
    // The nearest place at or before `raw` (after `raw` for NextBoundary) where a piece begins
    // or ends: a display break, a paragraph's start or end, the text's start or end.
    std::size_t PreviousBoundary(std::size_t raw) const;
    std::size_t NextBoundary(std::size_t raw) const;
    // The display breaks that cut raw units [start, end), which hold no display break now.
    std::vector<std::size_t> Cuts(std::size_t start, std::size_t end) const;
    void RemoveBreak(std::size_t raw);

    DisplayBreakLimits limits_;
    std::u16string raw_;
    std::vector<std::size_t> breaks_;
};

}  // namespace glyphery::win32
