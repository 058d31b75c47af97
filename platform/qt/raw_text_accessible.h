// What a screen reader reads of the input box: the raw text, with offsets, caret and selection
// counted in its UTF-16 units, so that no display break or folded line end shows; a NUL and a
// lone surrogate, which D-Bus cannot carry, are reported as U+2400 and U+FFFD.
#pragma once

#include <QAccessibleWidget>

#include <cstddef>
#include <utility>

namespace glyphery::qt {

class RawTextEdit;

class RawTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit RawTextAccessible(RawTextEdit* edit);

    // Gives Qt this interface for every RawTextEdit; safe to call more than once.
    static void Install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    // QAccessibleTextInterface, in raw units.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    // The character, word, sentence, line (as shown on the screen) or paragraph at, before or
    // after an offset, found in the raw units around it: a line never reaches past what the
    // screen shows on it, and no call reads the whole text (but for the whole-text boundary).
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;

private:
    RawTextEdit* Edit() const;
    // The item of `type` that holds raw position `position`, as [start, end).
    std::pair<std::size_t, std::size_t> ItemAt(std::size_t position,
                                               QAccessible::TextBoundaryType type) const;
    QString Reported(std::pair<std::size_t, std::size_t> item, int* startOffset, int* endOffset) const;
};

}  // namespace glyphery::qt
