// The exact-text input box: keys, clipboard, drops and undo routed through RawText, and every
// document change read back so that the raw text never loses a unit.
#include "platform/qt/raw_text_edit.h"
#include "core/scoped_value.h"
#include "platform/posix/freed_memory.h"
#include "platform/qt/qt_document_breaks.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/raw_text_accessible.h"
#include "platform/qt/raw_word_bounds.h"

#include <QAccessible>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

namespace glyphery::qt {
namespace {

// An edit this large (in document characters) gives its memory back to the system.
constexpr std::size_t kLargeEdit = std::size_t{1} << 16;

constexpr Qt::KeyboardModifiers kCommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

Qt::KeyboardModifiers PlainModifiers(const QKeyEvent* e) {
    return e->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
}

bool IsUndoKey(const QKeyEvent* e) {
    return e->matches(QKeySequence::Undo) ||
           (PlainModifiers(e) == Qt::ControlModifier && e->key() == Qt::Key_Z);
}

bool IsRedoKey(const QKeyEvent* e) {
    const Qt::KeyboardModifiers modifiers = PlainModifiers(e);
    return e->matches(QKeySequence::Redo) ||
           (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && e->key() == Qt::Key_Z) ||
           (modifiers == Qt::ControlModifier && e->key() == Qt::Key_Y);
}

// Return or Enter, with any modifiers: all of them make a line break here (Shift+Return would
// otherwise give U+2028 and Ctrl+Return a break of unknown units).
bool IsEnterKey(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// The text of a clipboard or drag, every unit kept. QMimeData::text() decodes UTF-8 data with a
// leading byte order mark taken away; here a leading U+FEFF is part of the text. From the X11
// clipboard, text() reads the MIME target text/plain;charset=utf-8 exactly when the source
// offers it; from the X11 string targets alone (UTF8_STRING, STRING, TEXT, text/plain) Qt drops
// one NUL at the end, which those targets may carry as a C string's end: there a trailing NUL
// cannot be told from that end, and the data as sent is not to be had through Qt.
QString ExactText(const QMimeData* source) {
    QString text = source->text();
    if (text.startsWith(QChar(0xFEFF))) return text;
    const QString utf8 = QStringLiteral("text/plain;charset=utf-8");
    const QString format = source->hasFormat(utf8) ? utf8 : QStringLiteral("text/plain");
    if (!source->hasFormat(format)) return text;
    const QByteArray bytes = source->data(format);
    if (!bytes.startsWith("\xEF\xBB\xBF")) return text;
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString exact = decode(bytes);
    if (decode.hasError() || exact.size() != text.size() + 1 || exact.mid(1) != text) return text;
    return exact;
}

// What the box copies or drags: its text as text/plain and also as text/plain;charset=utf-8. A
// program that reads the X11 string targets (UTF8_STRING, STRING, TEXT, text/plain) takes a NUL
// at the end for a C string's end and drops it; the MIME target with its charset is read as it
// is, trailing NULs and all. Read as text in this program, both give the units exactly.
class ExactTextMimeData final : public QMimeData {
public:
    explicit ExactTextMimeData(const QString& text) : text_(text) { setText(text); }

    QStringList formats() const override {
        QStringList all = QMimeData::formats();
        if (!all.contains(Utf8())) all.append(Utf8());
        return all;
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (mimeType != Utf8()) return QMimeData::retrieveData(mimeType, type);
        if (type.id() == QMetaType::QString) return text_;  // lone surrogates too
        return text_.toUtf8();
    }

private:
    static QString Utf8() { return QStringLiteral("text/plain;charset=utf-8"); }
    QString text_;
};

// Text to paste or drop: QMimeData::hasText() looks for text/plain only, and misses a source that
// offers its text as text/plain;charset=utf-8 alone, which text() reads all the same.
bool HasText(const QMimeData* source) {
    return source != nullptr &&
           (source->hasText() || source->hasFormat(QStringLiteral("text/plain;charset=utf-8")));
}

// A key that moves the caret by characters or words, with or without the selection.
bool IsCaretMove(const QKeyEvent* e) {
    static constexpr QKeySequence::StandardKey kMoves[] = {
        QKeySequence::MoveToNextChar,     QKeySequence::MoveToPreviousChar, QKeySequence::SelectNextChar,
        QKeySequence::SelectPreviousChar, QKeySequence::MoveToNextWord,     QKeySequence::MoveToPreviousWord,
        QKeySequence::SelectNextWord,     QKeySequence::SelectPreviousWord,
    };
    return std::any_of(std::begin(kMoves), std::end(kMoves),
                       [e](QKeySequence::StandardKey key) { return e->matches(key); });
}

// A key that deletes what stands before the caret (true) or after it (false).
std::optional<bool> DeletesBackwards(const QKeyEvent* e) {
    if (e->matches(QKeySequence::DeleteStartOfWord) ||
        (e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier)))
        return true;
    if (e->matches(QKeySequence::Delete) || e->matches(QKeySequence::DeleteEndOfWord)) return false;
    return std::nullopt;
}

// A key the editor answers by inserting its text.
bool IsTypingKey(const QKeyEvent* e) {
    const QString text = e->text();
    return !text.isEmpty() && !(e->modifiers() & kCommandModifiers) && text.at(0).isPrint();
}

}  // namespace

RawTextEdit::RawTextEdit(QWidget* parent, DisplayBreakLimits limits)
    : QPlainTextEdit(parent), raw_(kDocumentBreaks, limits) {
    RawTextAccessible::Install();
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this, &RawTextEdit::OnContentsChange);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (editDepth_ == 0) mergeCaret_.reset();  // the user moved the caret
        // The document's own caret report counts document positions; where they differ from
        // raw units (past a CR LF or a display break), a screen reader is told the raw one.
        if (QAccessible::isActive() && RawCaret() != static_cast<std::size_t>(textCursor().position())) {
            QAccessibleTextCursorEvent event(this, static_cast<int>(RawCaret()));
            QAccessible::updateAccessibility(&event);
        }
        OnCaretMove();
    });
    connect(this, &QPlainTextEdit::selectionChanged, this, &RawTextEdit::OnCaretMove);
}

QString RawTextEdit::RawString() const { return ToQString(raw_.Text()); }

void RawTextEdit::SetRawText(const QString& text) {
    Guarded("setting the text", [&] {
        const std::u16string units = ToU16String(text);
        if (units == raw_.Text()) return;
        FlushPending();
        mergeCaret_.reset();
        RunEdit(EditKind::Command, [&] {
            ApplyDocumentEdit(raw_.Replace(0, raw_.Size(), units));
            SetRawCaret(units.size(), units.size());
        });
    });
}

void RawTextEdit::ForgetUndoHistory() {
    Guarded("forgetting the history", [this] {
        if (editDepth_ > 0) return;
        FlushPending();
        raw_.ForgetHistory();
        mergeCaret_.reset();
        if (undoWas_) {
            undoWas_ = false;
            emit undoAvailable(false);
        }
        if (redoWas_) {
            redoWas_ = false;
            emit redoAvailable(false);
        }
    });
}

void RawTextEdit::undo() {
    Guarded("undoing", [this] {
        if (editDepth_ > 0) return;
        FlushPending();
        const std::optional<RawText::Restored> restored = raw_.Undo();
        if (!restored) return;
        Restore(*restored);
        NotifyChanged();
        if (caretMoved_) ReportCaretMove();
    });
}

void RawTextEdit::redo() {
    Guarded("redoing", [this] {
        if (editDepth_ > 0) return;
        FlushPending();
        const std::optional<RawText::Restored> restored = raw_.Redo();
        if (!restored) return;
        Restore(*restored);
        NotifyChanged();
        if (caretMoved_) ReportCaretMove();
    });
}

// --- events ----------------------------------------------------------------------------------

bool RawTextEdit::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (!IsTypingKey(key) && (IsUndoKey(key) || IsRedoKey(key))) {
            e->accept();  // ours, not a window shortcut's
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

void RawTextEdit::keyPressEvent(QKeyEvent* e) {
    Guarded("handling a key", [&] {
        FlushPending();
        // A typed character has no Ctrl, Alt or Meta: none of the keys below can be it.
        const bool typing = IsTypingKey(e);
        if (!typing && (IsUndoKey(e) || IsRedoKey(e))) {
            e->accept();
            if (!isReadOnly()) IsUndoKey(e) ? undo() : redo();
            return;
        }
        if (!typing && IsEnterKey(e) && !isReadOnly()) {
            e->accept();
            mergeCaret_.reset();
            RunEdit(EditKind::Command, [this] {
                ReplaceSelection(u"\r\n");
                ensureCursorVisible();
            });
            return;
        }
        if (!typing && HandleWordKey(e)) {
            e->accept();
            return;
        }
        if (!typing) mergeCaret_.reset();
        if (!typing) StepOverDisplayBreakBefore(e);
        const ScopedAssign hint(hint_, typing ? ToU16String(e->text()) : std::u16string());
        const std::size_t docBefore = static_cast<std::size_t>(textCursor().position());
        const std::size_t rawBefore = RawCaret();
        RunEdit(typing ? EditKind::Typing : EditKind::Command, [&] { QPlainTextEdit::keyPressEvent(e); });
        // A move that only crossed a display break has not moved in the text: move on.
        if (!typing && IsCaretMove(e) && RawCaret() == rawBefore &&
            static_cast<std::size_t>(textCursor().position()) != docBefore)
            RunEdit(EditKind::Command, [&] { QPlainTextEdit::keyPressEvent(e); });
    });
}

void RawTextEdit::inputMethodEvent(QInputMethodEvent* e) {
    Guarded("handling input", [&] {
        FlushPending();
        const ScopedAssign hint(hint_, ToU16String(e->commitString()));
        RunEdit(e->commitString().isEmpty() ? EditKind::Command : EditKind::Typing,
                [&] { QPlainTextEdit::inputMethodEvent(e); });
    });
}

void RawTextEdit::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    // Back in the box, the list's mark goes: the caret is where a click put it, or after the
    // marked units on Tab, and nothing is selected that a key would replace.
    ClearHighlight();
}

void RawTextEdit::mousePressEvent(QMouseEvent* e) {
    Guarded("handling a click", [&] {
        FlushPending();
        mergeCaret_.reset();
        const QPoint point = e->position().toPoint();
        const bool triple = e->button() == Qt::LeftButton && sinceDoubleClick_.isValid() &&
                            !sinceDoubleClick_.hasExpired(QApplication::doubleClickInterval()) &&
                            (point - doubleClickPoint_).manhattanLength() < QApplication::startDragDistance();
        sinceDoubleClick_.invalidate();
        mouseUnit_ = MouseUnit::None;
        QPlainTextEdit::mousePressEvent(e);
        if (triple) {
            // The paragraph with its line break, as the document's own triple click selects a
            // block: here the raw paragraph, however many pieces show it.
            const RawSpan paragraph = ParagraphAt(raw_.Text(), RawPositionAt(point), kDocumentBreaks);
            SelectByMouse(paragraph.start, paragraph.end, MouseUnit::Paragraph);
        }
    });
}

void RawTextEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    Guarded("handling a double click", [&] {
        FlushPending();
        mergeCaret_.reset();
        QPlainTextEdit::mouseDoubleClickEvent(e);
        if (e->button() != Qt::LeftButton) return;
        // The word under the click in the raw text: the document's would end at a display break.
        const QPoint point = e->position().toPoint();
        const RawSpan word = WordAt(raw_.Text(), RawPositionAt(point), kDocumentBreaks);
        SelectByMouse(word.start, word.end, MouseUnit::Word);
        sinceDoubleClick_.start();
        doubleClickPoint_ = point;
    });
}

void RawTextEdit::mouseMoveEvent(QMouseEvent* e) {
    if (mouseUnit_ != MouseUnit::None && (e->buttons() & Qt::LeftButton)) {
        Guarded("extending the selection", [&] { ExtendByMouse(RawPositionAt(e->position().toPoint())); });
        return;
    }
    // A drag out of the box starts here and, when it moves the text, removes it here.
    Guarded("handling a drag",
            [&] { RunEdit(EditKind::Command, [&] { QPlainTextEdit::mouseMoveEvent(e); }); });
}

void RawTextEdit::mouseReleaseEvent(QMouseEvent* e) {
    Guarded("handling a release", [&] {
        QPlainTextEdit::mouseReleaseEvent(e);
        if (!(e->buttons() & Qt::LeftButton)) mouseUnit_ = MouseUnit::None;
    });
}

void RawTextEdit::SelectByMouse(std::size_t start, std::size_t end, MouseUnit unit) {
    SetRawCaret(start, end);
    mouseUnit_ = start < end ? unit : MouseUnit::None;
    mouseSpan_ = {start, end};
    OfferSelection();
}

void RawTextEdit::ExtendByMouse(std::size_t position) {
    // Inside the unit clicked first, that unit; beyond it, from its far end to the edge of the
    // word or paragraph the mouse is over.
    const auto [first, last] = mouseSpan_;
    if (position >= first && position <= last) {
        SetRawCaret(first, last);
    } else {
        const std::u16string_view raw = raw_.Text();
        const RawSpan there = mouseUnit_ == MouseUnit::Word ? WordAt(raw, position, kDocumentBreaks)
                                                            : ParagraphAt(raw, position, kDocumentBreaks);
        if (position < first)
            SetRawCaret(last, std::min(there.start, first));
        else
            SetRawCaret(first, std::max(there.end, last));
    }
    ensureCursorVisible();
}

void RawTextEdit::OfferSelection() {
    // The X11 primary selection holds what a click selected, as the document's own click offers it.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection() || !textCursor().hasSelection()) return;
    clipboard->setMimeData(createMimeDataFromSelection(), QClipboard::Selection);
}

bool RawTextEdit::HandleWordKey(const QKeyEvent* e) {
    enum class Act { Move, Select, DeleteWord, DeleteToLineEnd };
    struct WordKey {
        QKeySequence::StandardKey key;
        Act act;
        bool forward;
    };
    // Deleting to the end of a line (Ctrl+K on X11) takes what the document's own takes, to the
    // end of its paragraph: here of the raw paragraph, not of a piece of it.
    static constexpr WordKey kWordKeys[] = {
        {QKeySequence::MoveToNextWord, Act::Move, true},
        {QKeySequence::MoveToPreviousWord, Act::Move, false},
        {QKeySequence::SelectNextWord, Act::Select, true},
        {QKeySequence::SelectPreviousWord, Act::Select, false},
        {QKeySequence::DeleteEndOfWord, Act::DeleteWord, true},
        {QKeySequence::DeleteStartOfWord, Act::DeleteWord, false},
        {QKeySequence::DeleteEndOfLine, Act::DeleteToLineEnd, true},
    };
    const auto found = std::find_if(std::begin(kWordKeys), std::end(kWordKeys),
                                    [e](const WordKey& word) { return e->matches(word.key); });
    if (found == std::end(kWordKeys)) return false;
    mergeCaret_.reset();
    const QTextCursor cursor = textCursor();
    const std::size_t anchor = raw_.ToRaw(static_cast<std::size_t>(cursor.anchor()));
    const std::size_t position = raw_.ToRaw(static_cast<std::size_t>(cursor.position()));
    const std::u16string_view raw = raw_.Text();
    const auto wordEdge = [&] {
        return found->forward ? NextWordPosition(raw, position, kDocumentBreaks)
                              : PreviousWordPosition(raw, position, kDocumentBreaks);
    };
    if (found->act == Act::Move || found->act == Act::Select) {
        const std::size_t to = wordEdge();
        SetRawCaret(found->act == Act::Select ? anchor : to, to);
        ensureCursorVisible();
        return true;
    }
    if (isReadOnly()) return true;
    std::size_t to = 0;
    if (found->act == Act::DeleteWord) {
        // A selection goes as it is; else the units to the word's edge.
        to = cursor.hasSelection() ? anchor : wordEdge();
    } else {
        // From the anchor to the end of the caret's paragraph, its line break left.
        to = position;
        while (to < raw.size() && !kDocumentBreaks.IsBreak(raw[to])) ++to;
    }
    const std::size_t from = found->act == Act::DeleteWord ? position : anchor;
    const std::size_t start = std::min(from, to);
    const std::size_t end = std::max(from, to);
    if (start == end) return true;
    RunEdit(EditKind::Command, [&] {
        ApplyDocumentEdit(raw_.Replace(start, end, {}));
        SetRawCaret(start, start);
        ensureCursorVisible();
    });
    return true;
}

void RawTextEdit::contextMenuEvent(QContextMenuEvent* e) {
    Guarded("opening the menu", [&] {
        FlushPending();
        QMenu* menu = createStandardContextMenu(e->pos());
        if (menu == nullptr) return;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const QList<QAction*> actions = menu->actions();
        for (QAction* standard : actions) {
            const QString name = standard->objectName();
            std::function<void()> run;
            bool enabled = standard->isEnabled();
            if (name == QLatin1String("edit-undo")) {
                run = [this] { undo(); };
                enabled = !isReadOnly() && raw_.CanUndo();
            } else if (name == QLatin1String("edit-redo")) {
                run = [this] { redo(); };
                enabled = !isReadOnly() && raw_.CanRedo();
            } else if (name == QLatin1String("edit-cut")) {
                run = [this] {
                    Guarded("cutting", [this] { RunEdit(EditKind::Command, [this] { cut(); }); });
                };
            } else if (name == QLatin1String("edit-delete")) {
                run = [this] {
                    Guarded("deleting", [this] {
                        RunEdit(EditKind::Command, [this] { textCursor().removeSelectedText(); });
                    });
                };
            } else {
                continue;
            }
            auto* ours = new QAction(standard->icon(), standard->text(), menu);
            ours->setObjectName(name);
            ours->setEnabled(enabled);
            connect(ours, &QAction::triggered, this, run);
            menu->insertAction(standard, ours);
            menu->removeAction(standard);
        }
        menu->popup(e->globalPos());
    });
}

void RawTextEdit::dropEvent(QDropEvent* e) {
    Guarded("dropping", [&] {
        QDragLeaveEvent leave;
        QPlainTextEdit::dragLeaveEvent(&leave);  // ends the drop caret and the autoscroll
        const QMimeData* data = e->mimeData();
        if (isReadOnly() || !canInsertFromMimeData(data)) {
            e->ignore();
            return;
        }
        FlushPending();
        std::size_t drop =
            raw_.ToRaw(static_cast<std::size_t>(cursorForPosition(e->position().toPoint()).position()));
        const std::u16string text = ToU16String(ExactText(data));
        const QObject* source = e->source();
        const bool move = e->dropAction() == Qt::MoveAction && (source == this || source == viewport());
        bool dropped = true;
        mergeCaret_.reset();
        RunEdit(EditKind::Command, [&] {
            if (move) {
                // Text dragged within the box: take it out here, not in the drag's source code.
                const QTextCursor selection = textCursor();
                const std::size_t start = raw_.ToRaw(static_cast<std::size_t>(selection.selectionStart()));
                const std::size_t end = raw_.ToRaw(static_cast<std::size_t>(selection.selectionEnd()));
                if (start < end) {
                    if (drop >= start && drop <= end) {
                        dropped = false;  // onto itself
                        return;
                    }
                    ApplyDocumentEdit(raw_.Replace(start, end, {}));
                    if (drop > end) drop -= end - start;
                }
            }
            ApplyDocumentEdit(raw_.Replace(drop, drop, text));
            SetRawCaret(drop, drop + text.size());
        });
        if (!dropped) {
            e->ignore();
            return;
        }
        if (move) e->setDropAction(Qt::CopyAction);  // the source must not remove it again
        e->accept();
    });
}

// --- clipboard -------------------------------------------------------------------------------

QMimeData* RawTextEdit::createMimeDataFromSelection() const {
    std::unique_ptr<QMimeData> data = std::make_unique<QMimeData>();
    try {
        const QTextCursor cursor = textCursor();
        const std::size_t start = raw_.ToRaw(static_cast<std::size_t>(cursor.selectionStart()));
        const std::size_t end = raw_.ToRaw(static_cast<std::size_t>(cursor.selectionEnd()));
        data = std::make_unique<ExactTextMimeData>(
            ToQString(std::u16string_view(raw_.Text()).substr(start, end - start)));
    } catch (const std::exception& error) {
        qWarning("RawTextEdit: copying failed: %s", error.what());
    }
    return data.release();  // the caller owns it
}

bool RawTextEdit::canInsertFromMimeData(const QMimeData* source) const { return HasText(source); }

void RawTextEdit::insertFromMimeData(const QMimeData* source) {
    Guarded("pasting", [&] {
        if (!HasText(source) || isReadOnly()) return;
        // No conversion: CR, CR LF, U+00A0, U+FEFF and the rest come in unchanged.
        const std::u16string text = ToU16String(ExactText(source));
        FlushPending();
        mergeCaret_.reset();
        RunEdit(EditKind::Command, [&] {
            ReplaceSelection(text);
            ensureCursorVisible();
        });
    });
}

// --- keeping raw text and document in step ---------------------------------------------------

template <class Body>
void RawTextEdit::RunEdit(EditKind kind, Body&& body) {
    const bool outer = editDepth_ == 0;
    const bool merge = outer && kind == EditKind::Typing && mergeCaret_ && !textCursor().hasSelection() &&
                       RawCaret() == *mergeCaret_;
    raw_.BeginGroup();
    bool changed = false;
    try {
        const ScopedIncrement depth(editDepth_);
        body();
    } catch (...) {
        if (raw_.EndGroup() && outer) {
            mergeCaret_.reset();
            NotifyChanged();
        }
        throw;
    }
    changed = raw_.EndGroup(merge);
    if (!outer) return;
    if (changed) {
        if (kind == EditKind::Typing)
            mergeCaret_ = RawCaret();
        else
            mergeCaret_.reset();
    }
    if (HasPending()) SchedulePendingFlush();
    if (changed) NotifyChanged();
    if (caretMoved_) ReportCaretMove();
}

template <class Body>
void RawTextEdit::Guarded(const char* where, Body&& body) noexcept {
    try {
        body();
        return;
    } catch (const std::exception& error) {
        qWarning("RawTextEdit: %s failed: %s", where, error.what());
    } catch (...) {
        qWarning("RawTextEdit: %s failed", where);
    }
    // The raw text is what counts; show it again once the current event is over.
    QMetaObject::invokeMethod(
        this,
        [this] {
            try {
                ResyncDocument();
            } catch (...) {
                qWarning("RawTextEdit: the document could not be rebuilt");
            }
        },
        Qt::QueuedConnection);
}

void RawTextEdit::OnContentsChange(int position, int removed, int added) {
    if (applying_) {
        sawOwnReport_ = true;
        return;
    }
    Guarded("following a document change", [&] {
        if (editDepth_ > 0) {
            MirrorDocumentChange(position, removed, added);
            return;
        }
        // Changed from outside any event of ours (a call such as cut() or clear()): the
        // document is still inside its edit, so tell the listeners once it is over.
        raw_.BeginGroup();
        try {
            MirrorDocumentChange(position, removed, added);
        } catch (...) {
            raw_.EndGroup();
            throw;
        }
        if (raw_.EndGroup()) {
            mergeCaret_.reset();
            QMetaObject::invokeMethod(
                this, [this] { NotifyChanged(); }, Qt::QueuedConnection);
        }
        if (HasPending()) SchedulePendingFlush();
    });
}

void RawTextEdit::MirrorDocumentChange(int position, int removed, int added) {
    const std::size_t oldLength = raw_.DocumentLength();
    const std::size_t newLength = DocumentLength();
    std::size_t at = 0;
    std::size_t gone = oldLength;
    std::size_t come = newLength;
    bool asReported = false;
    // The report may reach past the end (into the final paragraph end) or, after a change of
    // ours inside someone else's edit block, not match what the map knows: then compare all.
    if (!deferredReport_ && position >= 0 && removed >= 0 && added >= 0 &&
        static_cast<std::size_t>(position) <= std::min(oldLength, newLength)) {
        const auto p = static_cast<std::size_t>(position);
        const std::size_t r = std::min(static_cast<std::size_t>(removed), oldLength - p);
        const std::size_t a = std::min(static_cast<std::size_t>(added), newLength - p);
        if (oldLength - r + a == newLength) {
            at = p;
            gone = r;
            come = a;
            asReported = true;
        }
    }
    deferredReport_ = false;
    if (gone >= kLargeEdit) ScheduleRelease();
    const QTextDocument* doc = document();
    const auto charAt = [doc](std::size_t i) { return doc->characterAt(static_cast<int>(i)).unicode(); };
    std::u16string chars;
    const auto readChars = [&] {
        chars.assign(come, u'\0');
        for (std::size_t i = 0; i < come; ++i) chars[i] = charAt(at + i);
    };

    // Typed or committed text, as reported: taken as it stands, so that typing a break over a
    // selected break still replaces it.
    if (asReported && !hint_.empty()) {
        const std::u16string hinted = ToDocumentForm(hint_, kDocumentBreaks).chars;
        if (come == hinted.size()) {
            readChars();
            if (chars == hinted) {
                raw_.Mirror(at, gone, chars, hint_);
                return;
            }
        }
    }

    // A report can also be wider than the change (a format change reports its range as
    // removed and added): keep what is the same at both ends.
    while (gone > 0 && come > 0 && charAt(at) == raw_.DocumentCharAt(at)) {
        ++at;
        --gone;
        --come;
    }
    while (gone > 0 && come > 0 && charAt(at + come - 1) == raw_.DocumentCharAt(at + gone - 1)) {
        --gone;
        --come;
    }
    if (gone == 0 && come == 0) return;

    readChars();
    raw_.Mirror(at, gone, chars, hint_);
}

void RawTextEdit::StepOverDisplayBreakBefore(const QKeyEvent* e) {
    const std::optional<bool> backwards = DeletesBackwards(e);
    QTextCursor cursor = textCursor();
    if (!backwards || cursor.hasSelection()) return;
    // Deleting next to a display break deletes the unit beyond it: the break is no text.
    const auto at = static_cast<std::size_t>(cursor.position());
    if (*backwards && at > 0 && raw_.IsDisplayBreak(at - 1)) {
        cursor.setPosition(static_cast<int>(at - 1));
    } else if (!*backwards && raw_.IsDisplayBreak(at)) {
        cursor.setPosition(static_cast<int>(at + 1));
    } else {
        return;
    }
    const ScopedIncrement depth(editDepth_);  // not a caret move of the user's
    setTextCursor(cursor);
}

void RawTextEdit::ReplaceSelection(std::u16string_view text) {
    const QTextCursor cursor = textCursor();
    const std::size_t start = raw_.ToRaw(static_cast<std::size_t>(cursor.selectionStart()));
    const std::size_t end = raw_.ToRaw(static_cast<std::size_t>(cursor.selectionEnd()));
    ApplyDocumentEdit(raw_.Replace(start, end, text));
    SetRawCaret(start + text.size(), start + text.size());
}

void RawTextEdit::ApplyDocumentEdit(const RawText::DocumentEdit& edit) {
    // A large text replaced whole goes into a fresh document: the old one's text buffer only
    // grows, and what it held is given back.
    const std::size_t oldLength = DocumentLength();
    if (edit.position == 0 && edit.removed == oldLength &&
        std::max(edit.removed, edit.inserted.size()) >= kLargeEdit) {
        {
            const ScopedAssign applying(applying_, true);
            document()->clear();
            if (!edit.inserted.empty()) QTextCursor(document()).insertText(ToQString(edit.inserted));
        }
        if (edit.removed >= kLargeEdit) posix::ReturnFreedMemory();
    } else if (!edit.Empty()) {
        QTextCursor cursor(document());
        cursor.setPosition(static_cast<int>(edit.position));
        cursor.setPosition(static_cast<int>(edit.position + edit.removed), QTextCursor::KeepAnchor);
        sawOwnReport_ = false;
        {
            const ScopedAssign applying(applying_, true);
            if (edit.inserted.empty())
                cursor.removeSelectedText();
            else
                cursor.insertText(ToQString(edit.inserted));
        }
        // Inside an edit block of the document's, the report comes when the block ends.
        if (!sawOwnReport_) deferredReport_ = true;
    }
    if (DocumentLength() != raw_.DocumentLength()) {
        qWarning("RawTextEdit: the document lost step with the text; rebuilding it");
        ResyncDocument();
    }
}

void RawTextEdit::ScheduleRelease() {
    if (releaseQueued_) return;
    releaseQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            releaseQueued_ = false;
            Guarded("giving memory back", [this] {
                // The document emptied by the user keeps its old text buffer until cleared.
                if (DocumentLength() == 0 && raw_.DocumentLength() == 0) {
                    const ScopedAssign applying(applying_, true);
                    document()->clear();
                }
                posix::ReturnFreedMemory();
            });
        },
        Qt::QueuedConnection);
}

bool RawTextEdit::HasPending() const { return raw_.HasPendingJoin() || raw_.HasPendingReflow(); }

void RawTextEdit::FlushPending() {
    if (!HasPending()) return;
    const ScopedIncrement depth(editDepth_);  // no caret move of the user's
    // The caret stays on the same units, so it has not moved for anyone listening.
    const ScopedAssign<bool> moved(caretMoved_, caretMoved_);
    const QTextCursor cursor = textCursor();
    const std::size_t anchor = raw_.ToRaw(static_cast<std::size_t>(cursor.anchor()));
    const std::size_t position = raw_.ToRaw(static_cast<std::size_t>(cursor.position()));
    while (const std::optional<RawText::DocumentEdit> edit = raw_.TakeJoin()) ApplyDocumentEdit(*edit);
    bool reflowed = false;
    while (const std::optional<RawText::DocumentEdit> edit = raw_.TakeReflow()) {
        ApplyDocumentEdit(*edit);
        reflowed = true;
    }
    // Display breaks stand for no text: the caret and the selection stay on the same units.
    if (reflowed &&
        (RawCaret() != position || raw_.ToRaw(static_cast<std::size_t>(textCursor().anchor())) != anchor))
        SetRawCaret(anchor, position);
}

void RawTextEdit::SchedulePendingFlush() {
    if (flushQueued_) return;
    flushQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            flushQueued_ = false;
            Guarded("laying out line breaks", [this] { FlushPending(); });
        },
        Qt::QueuedConnection);
}

void RawTextEdit::ResyncDocument() {
    const RawText::DocumentEdit edit = raw_.Rebuild();
    const ScopedIncrement depth(editDepth_);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    {
        const ScopedAssign applying(applying_, true);
        if (edit.inserted.empty())
            cursor.removeSelectedText();
        else
            cursor.insertText(ToQString(edit.inserted));
    }
    deferredReport_ = false;
    if (DocumentLength() != raw_.DocumentLength())
        qWarning("RawTextEdit: the document does not hold the text as given");
}

void RawTextEdit::Restore(const RawText::Restored& restored) {
    mergeCaret_.reset();
    const ScopedIncrement depth(editDepth_);
    ApplyDocumentEdit(restored.edit);
    SetRawCaret(restored.caret, restored.caret);
    ensureCursorVisible();
}

void RawTextEdit::SetRawCaret(std::size_t anchor, std::size_t position) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(static_cast<int>(raw_.ToDocument(anchor)));
    cursor.setPosition(static_cast<int>(raw_.ToDocument(position)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

std::pair<std::size_t, std::size_t> RawTextEdit::RawSelection() const {
    const QTextCursor cursor = textCursor();
    return {raw_.ToRaw(static_cast<std::size_t>(cursor.selectionStart())),
            raw_.ToRaw(static_cast<std::size_t>(cursor.selectionEnd()))};
}

void RawTextEdit::SetRawSelection(std::size_t anchor, std::size_t position) {
    Guarded("selecting", [&] {
        FlushPending();
        SetRawCaret(std::min(anchor, raw_.Size()), std::min(position, raw_.Size()));
    });
}

QRect RawTextEdit::RawUnitRect(std::size_t position) const {
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(raw_.ToDocument(position)));
    QRect rect = cursorRect(cursor);
    const QTextBlock block = cursor.block();
    if (block.isValid() && cursor.positionInBlock() < block.length() - 1) {
        QTextCursor next = cursor;
        next.movePosition(QTextCursor::NextCharacter);
        const QRect after = cursorRect(next);
        if (after.top() == rect.top() && after.left() > rect.left()) rect.setRight(after.left() - 1);
    }
    return rect;
}

std::pair<std::size_t, std::size_t> RawTextEdit::RawLineAt(std::size_t position) const {
    position = std::min(position, raw_.Size());
    std::size_t at = raw_.ToDocument(position);
    if (at > 0 && raw_.ToRaw(at) > position) --at;  // between a CR and its LF: the line they end
    const QTextBlock block = document()->findBlock(static_cast<int>(at));
    if (!block.isValid()) return {position, position};
    // A block lays out its lines when it is first shown or measured; this one may not have been.
    if (block.layout()->lineCount() == 0) document()->documentLayout()->blockBoundingRect(block);
    const int blockEnd = block.length() - 1;  // before the block's break
    int start = 0;
    int end = blockEnd;
    const QTextLine line = block.layout()->lineForTextPosition(static_cast<int>(at) - block.position());
    if (line.isValid()) {
        start = line.textStart();
        end = std::min(line.textStart() + line.textLength(), blockEnd);
    }
    return {raw_.ToRaw(static_cast<std::size_t>(block.position() + start)),
            raw_.ToRaw(static_cast<std::size_t>(block.position() + end))};
}

void RawTextEdit::HighlightRawUnits(std::size_t start, std::size_t end) {
    Guarded("marking units", [&] {
        FlushPending();
        start = std::min(start, raw_.Size());
        end = std::clamp(end, start, raw_.Size());
        {
            // Not a move of the user's: no report, and the next typed text starts its own step.
            const ScopedIncrement depth(editDepth_);
            const ScopedAssign<bool> moved(caretMoved_, caretMoved_);
            SetRawCaret(end, end);
            mergeCaret_.reset();
        }
        std::size_t first = raw_.ToDocument(start);
        const std::size_t last = raw_.ToDocument(end);
        // The LF of a CR LF has no document character of its own: it shows on their break.
        if (first == last && first > 0 && start < end) --first;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(document());
        mark.cursor.setPosition(static_cast<int>(first));
        mark.cursor.setPosition(static_cast<int>(last), QTextCursor::KeepAnchor);
        mark.format.setBackground(palette().color(QPalette::Inactive, QPalette::Highlight));
        mark.format.setForeground(palette().color(QPalette::Inactive, QPalette::HighlightedText));
        setExtraSelections({mark});
        highlight_ = {start, end};
        ensureCursorVisible();
    });
}

void RawTextEdit::ClearHighlight() {
    if (!highlight_) return;
    highlight_.reset();
    setExtraSelections({});
}

std::pair<std::size_t, std::size_t> RawTextEdit::HighlightedRawUnits() const {
    return highlight_.value_or(std::pair<std::size_t, std::size_t>{0, 0});
}

void RawTextEdit::OnCaretMove() {
    if (editDepth_ > 0) {
        caretMoved_ = true;  // told when the edit is over and the raw text complete
        return;
    }
    ReportCaretMove();
}

void RawTextEdit::ReportCaretMove() {
    caretMoved_ = false;
    ClearHighlight();
    emit RawCaretMoved();
}

std::size_t RawTextEdit::RawPositionAt(const QPoint& point) const {
    return raw_.ToRaw(static_cast<std::size_t>(cursorForPosition(point).position()));
}

std::size_t RawTextEdit::RawCaret() const {
    return raw_.ToRaw(static_cast<std::size_t>(textCursor().position()));
}

std::size_t RawTextEdit::DocumentLength() const {
    return static_cast<std::size_t>(std::max(document()->characterCount() - 1, 0));
}

void RawTextEdit::NotifyChanged() {
    emit RawTextChanged();
    const bool canUndo = raw_.CanUndo();
    const bool canRedo = raw_.CanRedo();
    if (canUndo != undoWas_) {
        undoWas_ = canUndo;
        emit undoAvailable(canUndo);
    }
    if (canRedo != redoWas_) {
        redoWas_ = canRedo;
        emit redoAvailable(canRedo);
    }
}

}  // namespace glyphery::qt
