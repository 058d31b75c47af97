// The edit control's undo rule over the exact text: a deletion that meets the step's removed
// units from either side joins them; an insertion where the step's insertion ends joins it;
// anything else starts a new step.
#include "platform/win32/text1_undo.h"

#include <utility>

namespace glyphery::win32 {

void Text1Undo::Record(std::size_t start, std::u16string_view removed, std::size_t inserted) {
    if (!removed.empty()) {
        const std::size_t end = start + removed.size();
        if (insertCount_ == 0 && !removed_.empty() && start == position_) {
            removed_.append(removed);  // Delete went on to the right
        } else if (insertCount_ == 0 && !removed_.empty() && end == position_) {
            removed_.insert(0, removed);  // Backspace went on to the left
            position_ = start;
        } else {
            removed_.assign(removed);
            position_ = start;
        }
        insertCount_ = 0;  // a deletion ends the insertion being undone
    }
    if (inserted != 0) {
        if (start == position_ || (insertCount_ != 0 && start == position_ + insertCount_)) {
            insertCount_ += inserted;
        } else {
            position_ = start;
            insertCount_ = inserted;
            removed_.clear();
        }
    }
}

void Text1Undo::Clear() {
    insertCount_ = 0;
    removed_.clear();
}

std::optional<Text1Undo::Step> Text1Undo::Take() {
    if (!CanUndo()) {
        return std::nullopt;
    }
    Step step{position_, insertCount_, std::exchange(removed_, {})};
    insertCount_ = 0;
    return step;
}

}  // namespace glyphery::win32
