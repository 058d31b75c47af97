// How a Qt text document shows line breaks: QTextDocument also takes U+2029 and its two frame
// markers, U+FDD0 and U+FDD1, for a paragraph break, and holds U+2029 for every break.
#pragma once

#include "text/document_breaks.h"

namespace glyphery::qt {

inline constexpr DocumentBreaks kDocumentBreaks{u"\u2029\uFDD0\uFDD1", u'\u2029'};

}  // namespace glyphery::qt
