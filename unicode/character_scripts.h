// The Unicode script of each code point (Scripts.txt: Latin, Cyrillic, Han, Common ...), from a
// table generated from the Unicode Character Database at build time (tools/generate_unicode_tables.py).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace glyphery::unicode {

// A script, numbered as the generated table numbers them; 0 is Unknown (Zzzz), the script of
// unassigned code points, private use, surrogates and values above U+10FFFF.
using ScriptId = std::uint8_t;
inline constexpr ScriptId kUnknownScript = 0;

ScriptId ScriptOf(char32_t c);

// How many scripts the table numbers (0 .. ScriptCount() - 1).
int ScriptCount();

// The short name ("Latn") and the long name with spaces ("Latin", "Old Italic"); empty for a
// number the table does not have.
std::string_view ScriptCode(ScriptId script);
std::string_view ScriptName(ScriptId script);

// The script with this short or long name ("Cyrl", "Cyrillic"), or nothing.
std::optional<ScriptId> FindScript(std::string_view name);

}  // namespace glyphery::unicode
