// The raw text's undo history: the steps to undo and redo, changes grouped and typing merged
// into one step, and a bound on the bytes of text it keeps.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace glyphery {

// One change of a raw text: at `position`, `removed` was replaced with `inserted`.
struct EditStep {
    std::size_t position = 0;
    std::u16string removed;
    std::u16string inserted;
};

// The steps that undo and redo the changes of one text. It keeps at most `limitBytes` bytes of
// removed and inserted text, the oldest steps going first; the newest step is always kept,
// however large, so that the last change can be undone. Making the changes is the text's own
// work: the history only says which step comes next and moves it across once it is done.
class UndoHistory {
public:
    static constexpr std::size_t kDefaultBytes = std::size_t{64} << 20;

    explicit UndoHistory(std::size_t limitBytes = kDefaultBytes) : limit_(limitBytes) {}

    // Takes in a change made to the text; `now` is the text after it. Inside a group the change
    // joins the group's step; outside one it is a step of its own (none if it changed nothing).
    void Record(EditStep step, const std::u16string& now);

    // Changes recorded between BeginGroup and the matching EndGroup form one step. EndGroup
    // returns true, at the outermost level, if the group changed the text; with
    // `mergeWithPrevious` the change joins the previous step (for consecutive typing), if that
    // step is still open to it. `now` is the text after the group.
    void BeginGroup() noexcept { ++groupDepth_; }
    bool EndGroup(bool mergeWithPrevious, const std::u16string& now);

    bool CanUndo() const noexcept { return groupDepth_ == 0 && !undo_.empty(); }
    bool CanRedo() const noexcept { return groupDepth_ == 0 && !redo_.empty(); }
    // The step Undo would undo (only while CanUndo()), and, once the text has undone it, the
    // move that makes it the first to redo.
    const EditStep& NextUndo() const { return undo_.back(); }
    void Undone();
    // The same for redo (only while CanRedo()).
    const EditStep& NextRedo() const { return redo_.back(); }
    void Redone();

    // The steps and bytes of text kept now, undo and redo together.
    std::size_t Steps() const noexcept { return undo_.size() + redo_.size(); }
    std::size_t Bytes() const noexcept { return bytes_; }
    // Forgets every step: the text as it stands is where the history begins. Outside a group
    // only.
    void Forget();

private:
    void Commit(EditStep step, bool merge, const std::u16string& now);
    void Trim();

    std::size_t limit_;
    int groupDepth_ = 0;
    std::optional<EditStep> groupStep_;
    std::deque<EditStep> undo_;
    std::vector<EditStep> redo_;
    std::size_t bytes_ = 0;
    bool lastStepOpen_ = false;  // the top undo step may still take a merge
};

}  // namespace glyphery
