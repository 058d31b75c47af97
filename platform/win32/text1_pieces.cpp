// Display breaks of Text1: where the edit shows a long paragraph cut, the map between raw and
// shown positions (binary searches over the breaks), and the re-cutting of the pieces a change
// touched, joined with a neighbour while the two stay short.
#include "platform/win32/text1_pieces.h"

#include <algorithm>

#include "unicode/utf16.h"

namespace glyphery::win32 {
namespace {

bool IsCrLfAt(std::u16string_view text, std::size_t at) {
    return at + 1 < text.size() && text[at] == u'\r' && text[at + 1] == u'\n';
}

}  // namespace

Text1Pieces::Text1Pieces(DisplayBreakLimits limits) : limits_(UsableLimits(limits)) {}

bool Text1Pieces::IsBreak(std::size_t raw) const {
    return std::binary_search(breaks_.begin(), breaks_.end(), raw);
}

bool Text1Pieces::BreakFits(std::size_t raw) const {
    if (raw == 0 || raw >= raw_.size()) return false;
    if (raw_[raw - 1] == u'\r' || raw_[raw] == u'\n') return false;  // not after a CR, not before an LF
    return !(raw >= 2 && raw_[raw - 2] == u'\r' && raw_[raw - 1] == u'\n') && !IsCrLfAt(raw_, raw);
}

std::size_t Text1Pieces::ToShown(std::size_t raw, bool beforeBreak) const {
    raw = std::min(raw, raw_.size());
    const auto below =
        static_cast<std::size_t>(std::lower_bound(breaks_.begin(), breaks_.end(), raw) - breaks_.begin());
    const bool atBreak = below < breaks_.size() && breaks_[below] == raw;
    return raw + 2 * (below + (atBreak && !beforeBreak ? 1 : 0));
}

std::size_t Text1Pieces::ToRaw(std::size_t shown) const {
    shown = std::min(shown, ShownLength());
    // Break i's CR stands at shown position breaks_[i] + 2 i; count the breaks that begin before `shown`.
    std::size_t low = 0;
    std::size_t high = breaks_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (breaks_[middle] + 2 * middle < shown) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low > 0 && breaks_[low - 1] + 2 * (low - 1) + 1 == shown) {
        return breaks_[low - 1];  // between its CR and its LF
    }
    return shown - 2 * low;
}

bool Text1Pieces::BeforeBreak(std::size_t shown) const {
    const std::size_t raw = ToRaw(shown);
    return IsBreak(raw) && ToShown(raw, true) == shown;
}

std::u16string Text1Pieces::Shown(std::size_t start, std::size_t end) const {
    end = std::min(end, raw_.size());
    start = std::min(start, end);
    std::u16string shown;
    auto next = std::upper_bound(breaks_.begin(), breaks_.end(), start);
    const auto last = std::lower_bound(next, breaks_.end(), end);
    shown.reserve(end - start + 2 * static_cast<std::size_t>(last - next));
    std::size_t from = start;
    for (; next != last; ++next) {
        shown.append(raw_, from, *next - from);
        shown += u"\r\n";
        from = *next;
    }
    shown.append(raw_, from, end - from);
    return shown;
}

std::size_t Text1Pieces::PreviousBoundary(std::size_t raw) const {
    raw = std::min(raw, raw_.size());
    const auto after = std::upper_bound(breaks_.begin(), breaks_.end(), raw);
    const std::size_t floor = after == breaks_.begin() ? 0 : *(after - 1);
    std::size_t at = raw;
    while (at > floor && !(at >= 2 && raw_[at - 2] == u'\r' && raw_[at - 1] == u'\n')) --at;
    return at;
}

std::size_t Text1Pieces::NextBoundary(std::size_t raw) const {
    raw = std::min(raw, raw_.size());
    const auto from = std::lower_bound(breaks_.begin(), breaks_.end(), raw);
    const std::size_t ceiling = from == breaks_.end() ? raw_.size() : *from;
    std::size_t at = raw;
    while (at < ceiling && !IsCrLfAt(raw_, at)) ++at;
    return at;
}

void Text1Pieces::RemoveBreak(std::size_t raw) {
    const auto at = std::lower_bound(breaks_.begin(), breaks_.end(), raw);
    if (at != breaks_.end() && *at == raw) breaks_.erase(at);
}

std::vector<std::size_t> Text1Pieces::Cuts(std::size_t start, std::size_t end) const {
    std::vector<std::size_t> cuts;
    const std::u16string_view text(raw_.data(), end);
    // How far a cut may move from an even split to find a better place, as in the Linux box.
    const std::size_t reach = std::min({std::size_t{64}, limits_.longest - limits_.piece, limits_.piece / 2});
    std::size_t run = start;
    while (run < end) {
        const std::size_t crlf = text.find(u"\r\n", run);
        const std::size_t runEnd = crlf == std::u16string_view::npos ? end : crlf;
        std::size_t from = run;
        while (runEnd - from > limits_.longest) {
            const std::size_t left = runEnd - from;
            const std::size_t pieces = (left + limits_.piece - 1) / limits_.piece;
            std::size_t cut = DisplayCutNear(text, from + left / pieces, reach, from, runEnd);
            // Never after a CR or before an LF: the edit would read a CR, CR LF as one break.
            // Nor inside a surrogate pair, where a split shows two broken halves.
            const auto fits = [&](std::size_t at) {
                return at > from && at < runEnd && text[at - 1] != u'\r' && text[at] != u'\n' &&
                       !unicode::IsPairAt(text, at - 1);
            };
            if (!fits(cut)) {
                if (fits(cut + 1)) {
                    ++cut;
                } else if (fits(cut - 1)) {
                    --cut;
                }
            }
            cut = std::clamp(cut, from + 1, runEnd - 1);
            cuts.push_back(cut);
            from = cut;
        }
        run = crlf == std::u16string_view::npos ? end : crlf + 2;
    }
    return cuts;
}

std::u16string Text1Pieces::Assign(std::u16string_view raw) {
    raw_.assign(raw);
    breaks_ = Cuts(0, raw_.size());
    if (raw_.capacity() > 2 * raw_.size() + (1 << 16)) raw_.shrink_to_fit();
    return Shown(0, raw_.size());
}

Text1Pieces::ShownEdit Text1Pieces::Replace(std::size_t start, std::size_t end, std::u16string_view text,
                                            bool beforeBreak) {
    end = std::min(end, raw_.size());
    start = std::min(start, end);
    const std::size_t oldShown = ShownLength();
    const std::size_t oldBreaks = breaks_.size();
    const std::size_t inserted = text.size();
    raw_.replace(start, end - start, text);

    // The breaks in the replaced units go; those after them move with the text after them.
    std::vector<std::size_t> kept;
    kept.reserve(breaks_.size());
    bool keptAtStart = false;  // a break stays in front of the change
    for (const std::size_t at : breaks_) {
        if (at < start || (at == start && !beforeBreak)) {
            kept.push_back(at);
            keptAtStart = keptAtStart || at == start;
        } else if (at == start && end == start) {
            kept.push_back(at + inserted);  // what was put in before it
        } else if (at >= end && at > start) {
            kept.push_back(at - (end - start) + inserted);
        }
    }
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    breaks_ = std::move(kept);

    // The pieces the change touched, laid out again whole: from the boundary before the unit
    // in front of it to the one after it, without a break that no longer fits (a CR LF typed at
    // it, a paragraph's end reached), joined with a neighbouring piece while the two add up to no
    // more than `merge`.
    std::size_t first = PreviousBoundary(start > 0 ? start - 1 : 0);
    std::size_t last = NextBoundary(start + inserted + (keptAtStart && inserted == 0 ? 1 : 0));
    if (last == first && IsBreak(last)) {
        last = NextBoundary(last + 1);
    }
    std::size_t touched = oldBreaks - breaks_.size();  // breaks taken away or put in
    const auto inside = std::upper_bound(breaks_.begin(), breaks_.end(), first);
    const auto beyond = std::lower_bound(inside, breaks_.end(), last);
    touched += static_cast<std::size_t>(beyond - inside);
    breaks_.erase(inside, beyond);
    for (bool moved = true; moved;) {
        moved = false;
        if (IsBreak(first) && !BreakFits(first)) {
            RemoveBreak(first);
            first = PreviousBoundary(first);
            moved = true;
            ++touched;
        }
        if (IsBreak(last) && !BreakFits(last)) {
            RemoveBreak(last);
            last = NextBoundary(last);
            moved = true;
            ++touched;
        }
    }
    const std::u16string_view all(raw_);
    while (IsBreak(first)) {
        const std::size_t before = PreviousBoundary(first - 1);
        const std::size_t crlf = all.substr(0, last).find(u"\r\n", first);
        const std::size_t runEnd = crlf == std::u16string_view::npos ? last : crlf;
        if (runEnd - before > limits_.merge) break;
        RemoveBreak(first);
        first = before;
        ++touched;
    }
    while (IsBreak(last)) {
        const std::size_t after = NextBoundary(last + 1);
        const std::size_t crlf = all.substr(first, last - first).rfind(u"\r\n");
        const std::size_t runStart = crlf == std::u16string_view::npos ? first : first + crlf + 2;
        if (after - runStart > limits_.merge) break;
        RemoveBreak(last);
        last = after;
        ++touched;
    }
    const std::vector<std::size_t> cuts = Cuts(first, last);
    const auto at = std::upper_bound(breaks_.begin(), breaks_.end(), first);
    breaks_.insert(at, cuts.begin(), cuts.end());

    ShownEdit edit;
    if (touched == 0 && cuts.empty()) {
        // Every break stayed, only moved with the text: the edit shows the change itself, after
        // the breaks that stood before it.
        const auto before = static_cast<std::size_t>(std::lower_bound(breaks_.begin(), breaks_.end(), start) -
                                                     breaks_.begin());
        edit.position = start + 2 * (before + (keptAtStart ? 1 : 0));
        edit.removed = end - start;
        edit.inserted.assign(text);
        return edit;
    }
    edit.position = ToShown(first);
    const std::size_t shownEnd = ToShown(last, true);
    edit.removed = shownEnd + oldShown - ShownLength() - edit.position;
    edit.inserted = Shown(first, last);
    return edit;
}

}  // namespace glyphery::win32
