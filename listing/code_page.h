// A Windows ANSI code page as the program needs it: the code of one UTF-16 unit, and byte <-> text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glyphery {

// The code given to a unit the code page cannot represent: the default character '?'.
inline constexpr std::int16_t kDefaultCharacterCode = 63;

class CodePage {
public:
    virtual ~CodePage() = default;

    // The Windows code page number, e.g. 1252 or 932.
    virtual int Number() const = 0;

    // The unit's code: its byte, or lead * 256 + trail as a signed 16-bit value for a
    // double-byte character, but only where those bytes map back to the same unit;
    // otherwise kDefaultCharacterCode. Lone surrogates have no code of their own.
    virtual std::int16_t CodeOf(char16_t unit) const = 0;

    // Text to bytes; every unit without a round trip becomes '?'.
    virtual std::string Encode(std::u16string_view text) const = 0;

    // Bytes to text; a byte or pair the code page does not define becomes its
    // replacement character, a lead byte without its trail byte becomes '?'.
    virtual std::u16string Decode(std::string_view bytes) const = 0;

    // Encode and Decode, or nothing when the conversion itself fails (a system conversion
    // that refuses the text), which the two above cannot tell from an empty result. A page
    // whose conversions cannot fail has these as they are.
    virtual std::optional<std::string> TryEncode(std::u16string_view text) const { return Encode(text); }
    virtual std::optional<std::u16string> TryDecode(std::string_view bytes) const { return Decode(bytes); }
};

// The code of a one-unit text in the given code page.
inline std::int16_t AnsiCodeOf(char16_t unit, const CodePage& page) { return page.CodeOf(unit); }

}  // namespace glyphery
