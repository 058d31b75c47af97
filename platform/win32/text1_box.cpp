// Text1's messages in exact positions: what changes the text (typing, Backspace and Delete, the
// clipboard, undo, EM_REPLACESEL, WM_SETTEXT) is done on the exact text and then shown in the
// edit, the pieces around the change cut again; what reads the text or the selection is
// answered from the exact text and mapped positions. The edit itself lays out and draws.
#include "platform/win32/text1_box.h"

#include <algorithm>
#include <utility>

#include "platform/win32/clipboard_text.h"

namespace glyphery::win32 {
namespace {

bool KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

LPARAM TextParameter(const std::u16string& text) { return reinterpret_cast<LPARAM>(text.c_str()); }

std::u16string_view TextAt(LPARAM text) {
    const auto* units = reinterpret_cast<const char16_t*>(text);
    return units == nullptr ? std::u16string_view() : std::u16string_view(units);
}

bool IsSpace(wchar_t unit) { return unit == L' ' || unit == L'\t' || unit == 0x3000; }

// Text1's word breaks, for wrapping, Ctrl+Left and Ctrl+Right and a double click: a word ends at
// spaces and tabs, looked for within the line the edit hands over. (Under Wine the edit's own
// finds them with Uniscribe over the whole text again after every change: a key in the middle
// of 1,000,000 units costs four times as much.)
int CALLBACK WordBreaks(LPWSTR line, int at, int count, int code) {
    switch (code) {
        case WB_ISDELIMITER:
            return at >= 0 && at < count && IsSpace(line[at]) ? TRUE : FALSE;
        case WB_LEFT:  // the start of the word before `at`
            if (at > 0) --at;
            while (at > 0 && IsSpace(line[at])) --at;
            while (at > 0 && !IsSpace(line[at - 1])) --at;
            return at;
        case WB_RIGHT:  // the start of the word after `at`
            while (at < count && !IsSpace(line[at])) ++at;
            while (at < count && IsSpace(line[at])) ++at;
            return at;
        default:
            return 0;
    }
}

// A count the edit answers with, clamped into its LRESULT.
LRESULT Count(std::size_t count) { return static_cast<LRESULT>(std::min<std::size_t>(count, 0x7FFFFFFF)); }

}  // namespace

Text1Box::Text1Box(HWND edit, std::function<void(const Change&)> changed)
    : edit_(edit), changed_(std::move(changed)) {
    CallEdit(EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&WordBreaks));
}

LRESULT Text1Box::CallEdit(UINT message, WPARAM wParam, LPARAM lParam) const {
    ++direct_;
    const LRESULT result = ::SendMessageW(edit_, message, wParam, lParam);
    --direct_;
    return result;
}

std::pair<std::size_t, std::size_t> Text1Box::ShownSelection() const {
    DWORD start = 0;
    DWORD end = 0;
    CallEdit(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {std::min(start, end), std::max(start, end)};
}

std::pair<std::size_t, std::size_t> Text1Box::RawSelection() const {
    const auto [start, end] = ShownSelection();
    return {pieces_.ToRaw(start), pieces_.ToRaw(end)};
}

std::optional<LRESULT> Text1Box::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const std::u16string& raw = pieces_.Raw();
    switch (message) {
        case WM_SETTEXT:
            SetAll(TextAt(lParam));
            return TRUE;
        case WM_GETTEXT: {
            if (wParam == 0 || lParam == 0) return 0;
            const std::size_t count = std::min<std::size_t>(raw.size(), wParam - 1);
            auto* target = reinterpret_cast<char16_t*>(lParam);
            std::copy_n(raw.begin(), count, target);
            target[count] = u'\0';
            return Count(count);
        }
        case WM_GETTEXTLENGTH:
            return Count(raw.size());
        case EM_GETSEL: {
            const auto [start, end] = RawSelection();
            if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            return start > 0xFFFF || end > 0xFFFF ? -1 : MAKELRESULT(start, end);
        }
        case EM_SETSEL: {
            // -1 keeps its meaning (no selection; the end of the text); a place past the end is the end.
            const auto map = [&](WPARAM at) {
                return static_cast<int>(at) < 0 ? at : static_cast<WPARAM>(pieces_.ToShown(at));
            };
            return CallEdit(EM_SETSEL, map(wParam), static_cast<LPARAM>(map(static_cast<WPARAM>(lParam))));
        }
        case EM_REPLACESEL:
            ReplaceSelection(TextAt(lParam), wParam != 0);
            return 0;
        case WM_CHAR:
        case WM_IME_CHAR:
            return OnChar(static_cast<wchar_t>(wParam));
        case WM_IME_STARTCOMPOSITION:
        case WM_IME_COMPOSITION:
        case WM_IME_ENDCOMPOSITION:
            // The system's composition window; the composed text comes back as characters.
            return ::DefWindowProcW(edit_, message, wParam, lParam);
        case WM_KEYDOWN:
            return OnKeyDown(wParam, lParam);
        case WM_PASTE:
            if (const std::optional<std::u16string> text = ClipboardText(edit_))
                ReplaceSelection(*text, true);
            return 0;
        case WM_COPY:
            Copy();
            return 0;
        case WM_CUT: {
            const auto [start, end] = RawSelection();
            if (start != end) {
                Copy();
                Replace(start, end, {}, true, false);
            }
            return 0;
        }
        case WM_CLEAR:
            ReplaceSelection({}, true);
            return 0;
        case WM_UNDO:
        case EM_UNDO:
            Undo();
            return TRUE;
        case EM_CANUNDO:
            return undo_.CanUndo() ? TRUE : FALSE;
        case EM_EMPTYUNDOBUFFER:
            undo_.Clear();
            return CallEdit(message, wParam, lParam);
        case EM_POSFROMCHAR: {
            const std::size_t past = wParam > raw.size() ? wParam - raw.size() : 0;
            return CallEdit(message, pieces_.ToShown(wParam) + past, lParam);
        }
        case EM_CHARFROMPOS: {
            const LRESULT found = CallEdit(message, wParam, lParam);
            if (found == -1 || pieces_.ShownLength() > 0xFFFF) return found;
            return MAKELRESULT(pieces_.ToRaw(LOWORD(found)), HIWORD(found));
        }
        case EM_LINEFROMCHAR:
        case EM_LINELENGTH:
            return CallEdit(message, static_cast<int>(wParam) < 0 ? wParam : pieces_.ToShown(wParam), lParam);
        case EM_LINEINDEX: {
            const LRESULT shown = CallEdit(message, wParam, lParam);
            return shown < 0 ? shown : Count(pieces_.ToRaw(static_cast<std::size_t>(shown)));
        }
        case EM_SETHANDLE: {
            // The caller's buffer becomes the text: taken as the exact text, shown in pieces.
            const LRESULT result = CallEdit(message, wParam, lParam);
            std::u16string text(static_cast<std::size_t>(CallEdit(WM_GETTEXTLENGTH, 0, 0)) + 1, u'\0');
            text.resize(static_cast<std::size_t>(CallEdit(WM_GETTEXT, text.size(), TextParameter(text))));
            SetAll(text);
            return result;
        }
        default:
            return std::nullopt;
    }
}

LRESULT Text1Box::OnChar(wchar_t typed) {
    switch (typed) {
        case L'\r':
        case L'\n':
            ReplaceSelection(u"\r\n", true);  // Enter types CR LF
            break;
        case L'\t':
            ReplaceSelection(u"\t", true);
            break;
        case L'\b':
            if (!KeyDown(VK_CONTROL)) DeleteBackward();
            break;
        case 0x03:  // Ctrl+C
            Copy();
            break;
        case 0x16:  // Ctrl+V
            Handle(WM_PASTE, 0, 0);
            break;
        case 0x18:  // Ctrl+X
            Handle(WM_CUT, 0, 0);
            break;
        case 0x1A:  // Ctrl+Z
            Undo();
            break;
        default:
            if (typed >= L' ' && typed != 0x7F) {
                const char16_t unit = static_cast<char16_t>(typed);
                ReplaceSelection(std::u16string_view(&unit, 1), true);
            }
            break;
    }
    return 0;
}

std::optional<LRESULT> Text1Box::OnKeyDown(WPARAM key, LPARAM lParam) {
    if (KeyDown(VK_MENU)) {
        return std::nullopt;  // the edit does nothing with Alt held
    }
    const bool shift = KeyDown(VK_SHIFT);
    const bool control = KeyDown(VK_CONTROL);
    switch (key) {
        case VK_DELETE: {
            if (shift && control) return 0;
            const auto [start, end] = RawSelection();
            if (start != end) {
                if (shift) {
                    Copy();
                }
                Replace(start, end, {}, true, false);
            } else if (shift) {
                DeleteBackward();
            } else if (control) {  // to the end of the line as shown
                const auto [shown, unused] = ShownSelection();
                const LRESULT line = CallEdit(EM_LINEFROMCHAR, shown, 0);
                const LRESULT first = CallEdit(EM_LINEINDEX, static_cast<WPARAM>(line), 0);
                const LRESULT length = CallEdit(EM_LINELENGTH, shown, 0);
                const std::size_t lineEnd = pieces_.ToRaw(static_cast<std::size_t>(first + length));
                if (lineEnd > start) Replace(start, lineEnd, {}, true, false);
            } else {
                DeleteForward();
            }
            return 0;
        }
        case VK_INSERT:
            if (shift) {
                Handle(WM_PASTE, 0, 0);
            } else if (control) {
                Copy();
            }
            return 0;
        case VK_LEFT:
        case VK_RIGHT: {
            // A step that only crossed a display break moved no unit: one more step does.
            const auto rawBefore = RawSelection();
            auto shownBefore = ShownSelection();
            LRESULT result = CallEdit(WM_KEYDOWN, key, lParam);
            for (int again = 0; again < 2 && RawSelection() == rawBefore && ShownSelection() != shownBefore;
                 ++again) {
                shownBefore = ShownSelection();
                result = CallEdit(WM_KEYDOWN, key, lParam);
            }
            return result;
        }
        default:
            return std::nullopt;
    }
}

// Backspace as the edit does it: the unit before the caret, a CR LF pair (with the CR of a
// CR CR LF) whole.
void Text1Box::DeleteBackward() {
    const auto [start, end] = RawSelection();
    if (start != end) {
        Replace(start, end, {}, true, false);
        return;
    }
    const std::u16string& raw = pieces_.Raw();
    if (start == 0) {
        return;
    }
    std::size_t from = start - 1;
    if (from > 0 && raw[from - 1] == u'\r' && raw[from] == u'\n') {
        --from;
        if (from > 0 && raw[from - 1] == u'\r') --from;
    }
    Replace(from, start, {}, true, false);
}

// Delete as the edit does it: the unit after the caret, a CR LF or CR CR LF whole.
void Text1Box::DeleteForward() {
    const auto [start, end] = RawSelection();
    const std::u16string& raw = pieces_.Raw();
    if (start >= raw.size()) {
        return;
    }
    std::size_t to = start + 1;
    if (raw[start] == u'\r') {
        if (to < raw.size() && raw[to] == u'\n') {
            ++to;
        } else if (to + 1 < raw.size() && raw[to] == u'\r' && raw[to + 1] == u'\n') {
            to += 2;
        }
    }
    Replace(start, to, {}, true, false);
}

void Text1Box::Copy() const {
    const auto [start, end] = RawSelection();
    if (start != end) {
        SetClipboardText(edit_, std::u16string_view(pieces_.Raw()).substr(start, end - start));
    }
}

void Text1Box::Undo() {
    if (const std::optional<Text1Undo::Step> step = undo_.Take()) {
        // As the edit undoes: the step's text back in place of what it put in, and selected.
        Replace(step->position, step->position + step->inserted, step->text, true, false,
                std::pair(step->position, step->position + step->text.size()));
    }
}

void Text1Box::ReplaceSelection(std::u16string_view text, bool canUndo) {
    const auto [shownStart, shownEnd] = ShownSelection();
    // A selection that begins at the end of a piece begins before its display break.
    const bool beforeBreak = pieces_.BeforeBreak(shownStart);
    Replace(pieces_.ToRaw(shownStart), pieces_.ToRaw(shownEnd), text, canUndo, beforeBreak);
}

void Text1Box::Replace(std::size_t start, std::size_t end, std::u16string_view text, bool canUndo,
                       bool beforeBreak, std::optional<std::pair<std::size_t, std::size_t>> select) {
    const std::u16string removed = pieces_.Raw().substr(start, end - start);
    if (removed.empty() && text.empty()) {
        return;
    }
    const Text1Pieces::ShownEdit shown = pieces_.Replace(start, end, text, beforeBreak);
    if (canUndo) {
        undo_.Record(start, removed, text.size());
    } else {
        undo_.Clear();
    }
    ++changing_;
    // The edit is asked only what it does not do by itself: typing where the caret stands is one
    // EM_REPLACESEL, which leaves the caret after it and in view.
    if (ShownSelection() != std::pair(shown.position, shown.position + shown.removed)) {
        CallEdit(EM_SETSEL, shown.position, static_cast<LPARAM>(shown.position + shown.removed));
    }
    CallEdit(EM_REPLACESEL, canUndo ? TRUE : FALSE, TextParameter(shown.inserted));
    const std::size_t caret = start + text.size();
    const auto [first, last] = select.value_or(std::pair(caret, caret));
    const std::size_t from = pieces_.ToShown(first, beforeBreak && first == caret);
    const std::size_t to = pieces_.ToShown(last, beforeBreak && last == caret);
    const std::size_t landed = shown.position + shown.inserted.size();
    if (from != landed || to != landed) {
        CallEdit(EM_SETSEL, from, static_cast<LPARAM>(to));
        CallEdit(EM_SCROLLCARET, 0, 0);
    }
    --changing_;
    if (changed_) changed_(Change{start, false});
}

void Text1Box::SetAll(std::u16string_view text) {
    const std::u16string shown = pieces_.Assign(text);
    undo_.Clear();
    ++changing_;
    CallEdit(WM_SETTEXT, 0, TextParameter(shown));
    --changing_;
    if (changed_) changed_(Change{0, true});
}

void Text1Box::TakeEditsChange() {
    const auto length = static_cast<std::size_t>(std::max<LRESULT>(0, CallEdit(WM_GETTEXTLENGTH, 0, 0)));
    std::u16string now(length + 1, u'\0');
    now.resize(
        static_cast<std::size_t>(std::max<LRESULT>(0, CallEdit(WM_GETTEXT, now.size(), TextParameter(now)))));
    const std::u16string was = pieces_.Shown(0, pieces_.Raw().size());
    if (now == was) {
        return;  // a notification without a change (Ctrl+A sends one)
    }
    std::size_t prefix = 0;
    while (prefix < now.size() && prefix < was.size() && now[prefix] == was[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < now.size() - prefix && suffix < was.size() - prefix &&
           now[now.size() - 1 - suffix] == was[was.size() - 1 - suffix]) {
        ++suffix;
    }
    // The edit's own change, in exact units; the edit then shows the text as it should, pieces
    // cut again, the caret after the change.
    const std::size_t start = pieces_.ToRaw(prefix);
    const std::size_t end = std::max(start, pieces_.ToRaw(was.size() - suffix));
    const std::u16string_view inserted =
        std::u16string_view(now).substr(prefix, now.size() - suffix - prefix);
    undo_.Record(start, std::u16string_view(pieces_.Raw()).substr(start, end - start), inserted.size());
    pieces_.Replace(start, end, inserted);
    const std::u16string shown = pieces_.Shown(0, pieces_.Raw().size());
    const std::size_t caret = pieces_.ToShown(start + inserted.size());
    ++changing_;
    CallEdit(WM_SETTEXT, 0, TextParameter(shown));
    CallEdit(EM_SETMODIFY, TRUE, 0);
    CallEdit(EM_SETSEL, caret, static_cast<LPARAM>(caret));
    CallEdit(EM_SCROLLCARET, 0, 0);
    --changing_;
    if (changed_) changed_(Change{start, false});
}

}  // namespace glyphery::win32
