// The input box of the Linux build: a plain text editor that keeps the exact UTF-16 units typed,
// pasted or dropped into it (CR LF, lone CR or LF, U+2028, U+2029, U+00A0, U+FDD0, ...).
#pragma once

#include <QPlainTextEdit>
#include <QString>

#include <optional>
#include <string>
#include <utility>

#include "main_window/raw_text.h"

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

    QString rawText() const;
    // The same units without a copy.
    const std::u16string& rawUnits() const { return raw_.text(); }
    // The units no edit has touched since markListed (none before the first call).
    std::size_t unchangedPrefix() const { return raw_.UnchangedPrefix(); }
    void markListed() { raw_.MarkListed(); }
    // Replaces the whole text; one change, which Undo takes back.
    void setRawText(const QString& text);

    // The caret and the selection in raw units, and where a unit is drawn (viewport
    // coordinates); for the accessible text.
    std::size_t rawCaretPosition() const { return RawCaret(); }
    std::pair<std::size_t, std::size_t> rawSelection() const;
    void setRawSelection(std::size_t anchor, std::size_t position);
    QRect rawUnitRect(std::size_t position) const;
    // Marks units [start, end) without selecting them (an extra selection, which no key
    // replaces), puts the caret after them without a selection and scrolls them into view.
    // The mark goes when the box takes the focus or its caret moves; for the list's current row.
    void highlightRawUnits(std::size_t start, std::size_t end);
    void clearHighlight();
    // The units marked now, empty when none; for checks.
    std::pair<std::size_t, std::size_t> highlightedRawUnits() const;
    std::size_t rawPositionAt(const QPoint& point) const;
    // The display breaks the box shows now; for checks.
    std::size_t displayBreakCount() const { return raw_.DisplayBreakCount(); }

    bool isUndoAvailable() const { return raw_.CanUndo(); }
    bool isRedoAvailable() const { return raw_.CanRedo(); }

public slots:
    // These hide QPlainTextEdit's slots of the same name, which would undo nothing here.
    void undo();
    void redo();

signals:
    // Once for each change of the raw text; not for edits that leave it as it was.
    void rawTextChanged();
    // The caret or the selection moved, reported once the event that moved it is over (after
    // rawTextChanged when both happened), so the raw text is complete when it is read.
    void rawCaretMoved();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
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
    void ResyncDocument();
    void Restore(const RawText::Restored& restored);
    void SetRawCaret(std::size_t anchor, std::size_t position);
    std::size_t RawCaret() const;
    std::size_t DocumentLength() const;
    void NotifyChanged();
    void OnCaretMove();
    void ReportCaretMove();

    RawText raw_;
    std::u16string hint_;           // text a key or input method event asked the document to insert
    int edit_depth_ = 0;            // > 0 while an edit of ours or a key event runs
    bool applying_ = false;         // the document is being changed by ApplyDocumentEdit
    bool saw_own_report_ = false;   // ... and it reported the change at once
    bool deferred_report_ = false;  // a change of ours will be reported later, with others
    bool flush_queued_ = false;     // a call of FlushPending waits in the event queue
    bool release_queued_ = false;   // ... and one that gives freed memory back
    // While the next typed text may join the last undo step: the raw caret after that step.
    std::optional<std::size_t> merge_caret_;
    bool caret_moved_ = false;  // the caret moved inside an edit; reported when the edit ends
    std::optional<std::pair<std::size_t, std::size_t>> highlight_;  // raw units marked for the list
    bool undo_was_ = false;  // what undoAvailable and redoAvailable last said
    bool redo_was_ = false;
};

}  // namespace glyphery::qt
