// Readable test failure output for Qt strings: the text, with control characters escaped.
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"';
    for (QChar unit : text) {
        const char16_t code = unit.unicode();
        if (code >= 0x20 && code < 0x7F && code != u'"' && code != u'\\') {
            *out << static_cast<char>(code);
        } else {
            *out << "\\u" << QString::number(code, 16).rightJustified(4, u'0').toStdString();
        }
    }
    *out << '"';
}

inline void PrintTo(const QStringList& lines, std::ostream* out) {
    *out << '{';
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) *out << ", ";
        PrintTo(lines[i], out);
    }
    *out << '}';
}
