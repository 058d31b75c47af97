// Conversions between the core's UTF-16 strings and QString, both exact code units.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace glyphery::qt {

// Unit for unit: QString::fromUtf16 would take a leading U+FEFF for a byte order mark and drop it.
inline QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// A view of the QString's units, valid while it lives unchanged.
inline std::u16string_view ToU16StringView(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

inline std::u16string ToU16String(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

}  // namespace glyphery::qt
