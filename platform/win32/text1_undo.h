// Text1's undo, kept in the exact text as the Windows edit control keeps its own: one step, which
// grows while typing or deleting goes on where it left off; undoing it makes the step that redoes it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace glyphery::win32 {

class Text1Undo {
public:
    // Raw units [start, start + removed.size()) were replaced by `inserted` units.
    void Record(std::size_t start, std::u16string_view removed, std::size_t inserted);
    bool CanUndo() const { return insertCount_ != 0 || !removed_.empty(); }
    void Clear();

    // What undoing does: replace the `inserted` units at `position` by `text`, and select `text`.
    struct Step {
        std::size_t position = 0;
        std::size_t inserted = 0;
        std::u16string text;
    };
    // The step to undo, the record emptied (the undoing itself is then recorded); none when
    // there is nothing to undo.
    std::optional<Step> Take();

private:
    std::size_t position_ = 0;
    std::size_t insertCount_ = 0;  // units put in at position_ since the step began
    std::u16string removed_;       // units taken out at position_
};

}  // namespace glyphery::win32
