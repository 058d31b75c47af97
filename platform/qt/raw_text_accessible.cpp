// The input box's accessible text: the raw units, read and moved through RawTextEdit's map, in a
// form D-Bus can carry.
#include "platform/qt/raw_text_accessible.h"

#include <QAccessible>

#include <algorithm>

#include "platform/qt/qt_text.h"
#include "platform/qt/raw_text_edit.h"

namespace glyphery::qt {
namespace {

// Accessible text goes over D-Bus as UTF-8, which holds neither a NUL nor a lone surrogate: each
// NUL is reported as U+2400 and each lone surrogate as U+FFFD, one unit for one, so that every
// offset still counts raw units.
QString Reportable(std::u16string_view units) {
    QString text = ToQString(units);
    QChar* out = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar unit = out[i];
        if (unit.unicode() == 0) {
            out[i] = QChar(0x2400);
        } else if (unit.isHighSurrogate() && i + 1 < size && out[i + 1].isLowSurrogate()) {
            ++i;  // a pair travels as it is
        } else if (unit.isSurrogate()) {
            out[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    return text;
}

QAccessibleInterface* Factory(const QString& /*className*/, QObject* object) {
    if (auto* edit = qobject_cast<RawTextEdit*>(object)) return new RawTextAccessible(edit);
    return nullptr;
}

}  // namespace

RawTextAccessible::RawTextAccessible(RawTextEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

void RawTextAccessible::Install() {
    static const bool kInstalled = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    static_cast<void>(kInstalled);
}

RawTextEdit* RawTextAccessible::Edit() const { return static_cast<RawTextEdit*>(widget()); }

void* RawTextAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State RawTextAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Edit()->isReadOnly();
    state.readOnly = Edit()->isReadOnly();
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString RawTextAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value) return Reportable(Edit()->RawUnits());
    return QAccessibleWidget::text(kind);
}

void RawTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
    const auto [start, end] = Edit()->RawSelection();
    if (selectionIndex != 0 || start == end) return;
    *startOffset = static_cast<int>(start);
    *endOffset = static_cast<int>(end);
}

int RawTextAccessible::selectionCount() const {
    const auto [start, end] = Edit()->RawSelection();
    return start == end ? 0 : 1;
}

void RawTextAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void RawTextAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex != 0) return;
    const std::size_t caret = Edit()->RawCaretPosition();
    Edit()->SetRawSelection(caret, caret);
}

void RawTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    const std::size_t size = Edit()->RawUnits().size();
    const auto clamp = [size](int offset) {
        return std::min<std::size_t>(static_cast<std::size_t>(std::max(offset, 0)), size);
    };
    Edit()->SetRawSelection(clamp(startOffset), clamp(endOffset));
}

int RawTextAccessible::cursorPosition() const { return static_cast<int>(Edit()->RawCaretPosition()); }

void RawTextAccessible::setCursorPosition(int position) { setSelection(0, position, position); }

QString RawTextAccessible::text(int startOffset, int endOffset) const {
    const std::u16string& units = Edit()->RawUnits();
    const std::size_t size = units.size();
    const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(std::max(startOffset, 0)), size);
    const std::size_t end =
        endOffset < 0 ? size : std::min<std::size_t>(static_cast<std::size_t>(endOffset), size);
    if (end <= start) return {};
    return Reportable(std::u16string_view(units).substr(start, end - start));
}

int RawTextAccessible::characterCount() const { return static_cast<int>(Edit()->RawUnits().size()); }

QRect RawTextAccessible::characterRect(int offset) const {
    const QRect local = Edit()->RawUnitRect(static_cast<std::size_t>(std::max(offset, 0)));
    return QRect(Edit()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int RawTextAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = Edit()->viewport()->mapFromGlobal(point);
    if (!Edit()->viewport()->rect().contains(local)) return -1;
    return static_cast<int>(Edit()->RawPositionAt(local));
}

void RawTextAccessible::scrollToSubstring(int startIndex, int endIndex) {
    setSelection(0, startIndex, endIndex);
    Edit()->ensureCursorVisible();
}

QString RawTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

}  // namespace glyphery::qt
