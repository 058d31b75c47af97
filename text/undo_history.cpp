// The undo history's steps: two changes combined into one, the bound on its bytes kept, steps
// moved between undo and redo.
#include "text/undo_history.h"

#include <algorithm>
#include <utility>

namespace glyphery {
namespace {

// One step that does what `first` and then `second` did; `now` is the text after both.
EditStep Combine(const EditStep& first, const EditStep& second, const std::u16string& now) {
    const std::size_t start = std::min(first.position, second.position);
    const std::size_t endBetween =
        std::max(first.position + first.inserted.size(), second.position + second.removed.size());
    const std::size_t endNow = endBetween - second.removed.size() + second.inserted.size();
    const std::size_t secondEnd = second.position + second.inserted.size();

    // The text between the two edits over [start, endBetween), then before both.
    std::u16string between = now.substr(start, second.position - start);
    between += second.removed;
    between.append(now, secondEnd, endNow - secondEnd);
    std::u16string before = between.substr(0, first.position - start);
    before += first.removed;
    before.append(between, first.position + first.inserted.size() - start);

    return EditStep{start, std::move(before), now.substr(start, endNow - start)};
}

std::size_t BytesOf(const EditStep& step) noexcept {
    return (step.removed.size() + step.inserted.size()) * sizeof(char16_t);
}

}  // namespace

void UndoHistory::Record(EditStep step, const std::u16string& now) {
    if (groupDepth_ > 0) {
        groupStep_ = groupStep_ ? Combine(*groupStep_, step, now) : std::move(step);
    } else if (step.removed != step.inserted) {
        Commit(std::move(step), false, now);
    }
}

void UndoHistory::Commit(EditStep step, bool merge, const std::u16string& now) {
    for (const EditStep& dropped : redo_) bytes_ -= BytesOf(dropped);
    redo_.clear();
    if (merge && lastStepOpen_ && !undo_.empty()) {
        EditStep& last = undo_.back();
        bytes_ -= BytesOf(last);
        if (step.removed.empty() && step.position == last.position + last.inserted.size())
            last.inserted += step.inserted;  // typing on: no need to rebuild the step
        else
            last = Combine(last, step, now);
        bytes_ += BytesOf(last);
    } else {
        bytes_ += BytesOf(step);
        undo_.push_back(std::move(step));
    }
    lastStepOpen_ = true;
    Trim();
}

void UndoHistory::Trim() {
    while (bytes_ > limit_ && undo_.size() > 1) {
        bytes_ -= BytesOf(undo_.front());
        undo_.pop_front();
    }
    if (undo_.empty() || undo_.size() > 1) return;
    // A deque keeps blocks of popped steps; a history of one step lets them go.
    if (undo_.front().removed.capacity() > undo_.front().removed.size())
        undo_.front().removed.shrink_to_fit();
    undo_.shrink_to_fit();
}

bool UndoHistory::EndGroup(bool mergeWithPrevious, const std::u16string& now) {
    if (groupDepth_ == 0) return false;
    if (--groupDepth_ > 0) return false;
    std::optional<EditStep> step = std::move(groupStep_);
    groupStep_.reset();
    if (!step || step->removed == step->inserted) return false;
    Commit(std::move(*step), mergeWithPrevious, now);
    return true;
}

void UndoHistory::Undone() {
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    lastStepOpen_ = false;
}

void UndoHistory::Redone() {
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    lastStepOpen_ = false;
}

void UndoHistory::Forget() {
    if (groupDepth_ > 0) return;
    undo_.clear();
    undo_.shrink_to_fit();
    redo_.clear();
    redo_.shrink_to_fit();
    bytes_ = 0;
    lastStepOpen_ = false;
}

}  // namespace glyphery
