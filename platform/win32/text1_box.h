// Text1 as Form1 runs it on Windows: the system's multi-line edit shows the text, with its long
// paragraphs in pieces (Text1Pieces); the exact text, its undo and every change are ours. The
// messages that read or change the text, the selection and the caret speak exact positions.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/win32/text1_pieces.h"
#include "platform/win32/text1_undo.h"

namespace glyphery::win32 {

class Text1Box {
public:
    // A change of the text: the units before `firstChanged` stayed as they were; `whole` when
    // the whole text was set at once (WM_SETTEXT), which moves no caret of the user's.
    struct Change {
        std::size_t firstChanged = 0;
        bool whole = false;
    };

    // `edit` is a multi-line edit whose subclass hands its messages to Handle.
    Text1Box(HWND edit, std::function<void(const Change&)> changed);
    Text1Box(const Text1Box&) = delete;
    Text1Box& operator=(const Text1Box&) = delete;

    // The exact text, as typed or pasted.
    const std::u16string& Text() const { return pieces_.Raw(); }
    const Text1Pieces& Pieces() const { return pieces_; }
    // True while this object talks to the edit itself, in shown positions: the subclass hands
    // such a message straight to the edit.
    bool Direct() const { return direct_ > 0; }
    // True while a change of this object's is being made: the edit's EN_CHANGE is then its own.
    bool Changing() const { return changing_ > 0; }

    // A message to Text1, before the edit sees it: the result when this object answered it;
    // nothing when the edit should handle it as it is.
    std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam);

    // The edit reported a change that was not made here: its text is compared with what it
    // should show and the difference taken in as a change of the text.
    void TakeEditsChange();

private:
    LRESULT CallEdit(UINT message, WPARAM wParam, LPARAM lParam) const;
    // The selection in shown positions and in raw positions, start before end.
    std::pair<std::size_t, std::size_t> ShownSelection() const;
    std::pair<std::size_t, std::size_t> RawSelection() const;
    // Replaces raw units [start, end) by `text`; the caret after it (or `select` selected),
    // the edit shown the change, the undo told and the window told.
    void Replace(std::size_t start, std::size_t end, std::u16string_view text, bool canUndo, bool beforeBreak,
                 std::optional<std::pair<std::size_t, std::size_t>> select = std::nullopt);
    void ReplaceSelection(std::u16string_view text, bool canUndo);
    void SetAll(std::u16string_view text);
    LRESULT OnChar(wchar_t typed);
    std::optional<LRESULT> OnKeyDown(WPARAM key, LPARAM lParam);
    void DeleteBackward();
    void DeleteForward();
    void Copy() const;
    void Undo();

    HWND edit_;
    std::function<void(const Change&)> changed_;
    Text1Pieces pieces_;
    Text1Undo undo_;
    mutable int direct_ = 0;
    int changing_ = 0;
};

}  // namespace glyphery::win32
