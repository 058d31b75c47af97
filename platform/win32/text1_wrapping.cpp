// Paragraph lengths of Text1's text and the rule that turns its wrapping off and on again.
#include "platform/win32/text1_wrapping.h"

#include <algorithm>

namespace glyphery::win32 {

std::size_t LongestParagraph(std::initializer_list<std::u16string_view> pieces) {
    std::size_t longest = 0;
    std::size_t run = 0;  // units of the current paragraph so far, a trailing CR included
    bool afterCr = false;
    for (const std::u16string_view piece : pieces) {
        std::size_t i = 0;
        while (i < piece.size()) {
            if (afterCr && piece[i] == u'\n') {
                longest = std::max(longest, run - 1);  // the CR belongs to the break
                run = 0;
                afterCr = false;
                ++i;
                continue;
            }
            // Up to the next CR, nothing can end the paragraph.
            const std::size_t cr = piece.find(u'\r', i);
            const std::size_t end = cr == std::u16string_view::npos ? piece.size() : cr + 1;
            run += end - i;
            afterCr = cr != std::u16string_view::npos;
            i = end;
        }
    }
    return std::max(longest, run);
}

std::size_t ParagraphAround(std::u16string_view text, std::size_t first, std::size_t last) {
    last = std::min(last, text.size());
    first = std::min(first, last);
    const std::size_t before = text.substr(0, first).rfind(u"\r\n");
    const std::size_t start = before == std::u16string_view::npos ? 0 : before + 2;
    const std::size_t after = text.find(u"\r\n", last);
    const std::size_t end = after == std::u16string_view::npos ? text.size() : after;
    return LongestParagraph({text.substr(start, end - start)});
}

bool HasParagraphLongerThan(std::u16string_view text, std::size_t limit) {
    std::size_t start = 0;
    for (;;) {
        std::size_t at = start;
        std::size_t lf = std::u16string_view::npos;
        for (;;) {
            lf = text.find(u'\n', at);
            if (lf == std::u16string_view::npos || (lf > start && text[lf - 1] == u'\r')) break;
            at = lf + 1;
        }
        const std::size_t end = lf == std::u16string_view::npos ? text.size() : lf - 1;
        if (end - start > limit) return true;
        if (lf == std::u16string_view::npos) return false;
        start = lf + 1;
    }
}

bool WrapsWith(bool wrapsNow, std::size_t longestParagraph) {
    return wrapsNow ? longestParagraph <= kLongParagraph : longestParagraph <= kWrapAgainParagraph;
}

}  // namespace glyphery::win32
