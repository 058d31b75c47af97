// The input box of the Linux build: a plain text editor that keeps the exact UTF-16 units typed,
// pasted or dropped into it (CR LF, lone CR or LF, U+2028, U+2029, U+00A0, U+FDD0, ...).
#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPoint>
#include <QString>

#include <optional>
#include <string>
#include <utility>

#include "text/raw_text.h"

class QKeyEvent;
class QMimeData;

namespace glyphery::qt {

// The document shows one paragraph break per raw break; the raw text lives in a RawText
// that mirrors every document change. Undo and redo run on RawText's own history, so they
// restore the raw text exactly; the document's own undo is off. Keep the document this widget
// was made with (setDocument would detach it from the raw text) and set text with setRawText.
class RawTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit RawTextEdit(QWidget* parent = nullptr, DisplayBreakLimits limits = {});

    QString RawString() const;
    // The same units without a copy.
    const std::u16string& RawUnits() const { return raw_.Text(); }
    // The units no edit has touched since markListed (none before the first call).
    std::size_t UnchangedPrefix() const { return raw_.UnchangedPrefix(); }
    // ... and at the end of the text.
    std::size_t UnchangedSuffix() const { return raw_.UnchangedSuffix(); }
    void MarkListed() { raw_.MarkListed(); }
    // Changes with every change of the raw text, reported or not yet (RawText::Revision).
    std::uint64_t Revision() const { return raw_.Revision(); }
    // Replaces the whole text; one change, which Undo takes back.
    void SetRawText(const QString& text);
    // Forgets every change so far: Undo and Redo have nothing to take back (for the text a box
    // starts with, which is none of the user's).
    void ForgetUndoHistory();

    // The caret and the selection in raw units, and where a unit is drawn (viewport
    // coordinates); for the accessible text.
    std::size_t RawCaretPosition() const { return RawCaret(); }
    std::pair<std::size_t, std::size_t> RawSelection() const;
    void SetRawSelection(std::size_t anchor, std::size_t position);
    QRect RawUnitRect(std::size_t position) const;
    // The units shown on the line of the screen that holds `position` (a line ends where the box
    // wraps, at a line break, which is not part of it, and at a display break): [start, end).
    std::pair<std::size_t, std::size_t> RawLineAt(std::size_t position) const;
    // Marks units [start, end) without selecting them (an extra selection, which no key
    // replaces), puts the caret after them without a selection and scrolls them into view.
    // The mark goes when the box takes the focus or its caret moves; for the list's current row.
    void HighlightRawUnits(std::size_t start, std::size_t end);
    void ClearHighlight();
    // The units marked now, empty when none; for checks.
    std::pair<std::size_t, std::size_t> HighlightedRawUnits() const;
    std::size_t RawPositionAt(const QPoint& point) const;
    // The display breaks the box shows now; for checks.
    std::size_t DisplayBreakCount() const { return raw_.DisplayBreakCount(); }

    bool IsUndoAvailable() const { return raw_.CanUndo(); }
    bool IsRedoAvailable() const { return raw_.CanRedo(); }

public slots:
    // These hide QPlainTextEdit's slots of the same name, which would undo nothing here.
    void undo();
    void redo();

signals:
    // Once for each change of the raw text; not for edits that leave it as it was.
    void RawTextChanged();
    // The caret or the selection moved, reported once the event that moved it is over (after
    // rawTextChanged when both happened), so the raw text is complete when it is read.
    void RawCaretMoved();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dropEvent(QDropEvent* e) override;

    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    enum class EditKind { Command, Typing };

    template <class Body>
    void RunEdit(EditKind kind, Body&& body);
    template <class Body>
    void Guarded(const char* where, Body&& body) noexcept;

    void OnContentsChange(int position, int removed, int added);
    void MirrorDocumentChange(int position, int removed, int added);
    void ReplaceSelection(std::u16string_view text);
    void ApplyDocumentEdit(const RawText::DocumentEdit& edit);
    bool HasPending() const;
    void FlushPending();
    void SchedulePendingFlush();
    void ScheduleRelease();
    void StepOverDisplayBreakBefore(const QKeyEvent* e);
    // Word moves and deletes, and the delete to a line's end, on the raw text (the document's own
    // would stop at display breaks); false for any other key.
    bool HandleWordKey(const QKeyEvent* e);
    // Selects raw units [start, end) as a double or triple click does; a drag then extends the
    // selection by the same unit.
    enum class MouseUnit { None, Word, Paragraph };
    void SelectByMouse(std::size_t start, std::size_t end, MouseUnit unit);
    void ExtendByMouse(std::size_t position);
    void OfferSelection();
    void ResyncDocument();
    void Restore(const RawText::Restored& restored);
    void SetRawCaret(std::size_t anchor, std::size_t position);
    std::size_t RawCaret() const;
    std::size_t DocumentLength() const;
    void NotifyChanged();
    void OnCaretMove();
    void ReportCaretMove();

    RawText raw_;
    std::u16string hint_;          // text a key or input method event asked the document to insert
    int editDepth_ = 0;            // > 0 while an edit of ours or a key event runs
    bool applying_ = false;        // the document is being changed by ApplyDocumentEdit
    bool sawOwnReport_ = false;    // ... and it reported the change at once
    bool deferredReport_ = false;  // a change of ours will be reported later, with others
    bool flushQueued_ = false;     // a call of FlushPending waits in the event queue
    bool releaseQueued_ = false;   // ... and one that gives freed memory back
    // While the next typed text may join the last undo step: the raw caret after that step.
    std::optional<std::size_t> mergeCaret_;
    bool caretMoved_ = false;  // the caret moved inside an edit; reported when the edit ends
    std::optional<std::pair<std::size_t, std::size_t>> highlight_;  // raw units marked for the list
    bool undoWas_ = false;  // what undoAvailable and redoAvailable last said
    bool redoWas_ = false;
    MouseUnit mouseUnit_ = MouseUnit::None;          // what a drag with the button held extends by
    std::pair<std::size_t, std::size_t> mouseSpan_;  // the word or paragraph clicked first
    QElapsedTimer sinceDoubleClick_;                 // a triple click follows a double click
    QPoint doubleClickPoint_;
};

}  // namespace glyphery::qt
