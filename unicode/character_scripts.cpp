// The script of a code point, looked up in the generated three-stage table.
#include "unicode/character_scripts.h"

#include "unicode/character_properties.h"
#include "unicode/unicode_table_data.h"

namespace glyphery::unicode {

using tables::kScriptTables;

ScriptId ScriptOf(char32_t c) {
    // The range check must come first, since StageByte would index past its tables for a larger
    // value.
    return c <= kLastCodePoint ? tables::StageByte(kScriptTables.stages, c) : kUnknownScript;
}

int ScriptCount() { return static_cast<int>(kScriptTables.codes.size()); }

std::string_view ScriptCode(ScriptId script) {
    return script < kScriptTables.codes.size() ? kScriptTables.codes[script] : std::string_view{};
}

std::string_view ScriptName(ScriptId script) {
    return script < kScriptTables.names.size() ? kScriptTables.names[script] : std::string_view{};
}

std::optional<ScriptId> FindScript(std::string_view name) {
    for (std::size_t i = 0; i < kScriptTables.codes.size(); ++i) {
        // Codes and names are parallel, so one index serves both. The match is exact, case
        // included: "Cyrl" is found, "cyrl" is not.
        if (kScriptTables.codes[i] == name || kScriptTables.names[i] == name) {
            // "Zzzz" yields 0, a found script, which callers must tell apart from an empty result.
            // The cast relies on the table having at most 256 scripts.
            return static_cast<ScriptId>(i);
        }
    }
    return std::nullopt;
}

}  // namespace glyphery::unicode
