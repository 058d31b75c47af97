// UTF-8 as an ANSI code page: the code rule for one unit, and the byte conversions, lenient for
// the code page and strict for file names: the program's one UTF-8 encoder and decoder.
#include "listing/utf8_code_page.h"

#include "unicode/utf16.h"

#include <optional>
#include <string>
#include <string_view>

namespace glyphery {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

namespace {

// One character of UTF-16 text at `i`, or nothing for a surrogate without its partner; and the
// units it takes.
struct Utf16Character {
    std::optional<char32_t> character;
    std::size_t length = 1;
};

Utf16Character ReadUtf16(std::u16string_view text, std::size_t i) {
    const char16_t unit = text[i];
    if (unicode::IsPairAt(text, i)) return {unicode::JoinSurrogates(unit, text[i + 1]), 2};
    if (unicode::IsSurrogate(unit)) return {std::nullopt, 1};
    return {unit, 1};
}

// One UTF-8 sequence at `i`: its character, or nothing for an ill-formed part, and the bytes
// it takes. Ill-formed parts are cut as the system's CP_UTF8 conversion cuts them: a stray
// trail byte or a bad lead byte alone; a sequence cut short up to the byte that breaks it,
// which is read afresh; an overlong, surrogate or beyond-U+10FFFF form as its lead and second
// byte, the bytes after them read afresh. glyphery-list's input decoder (cli/input_decoding.cpp)
// cuts them by Unicode's maximal subparts instead (ED A0 80 is three U+FFFD there, two here):
// this is code page 65001 and must list what the system's conversion gives, where that one
// reads a file's bytes as other tools report them.
struct Utf8Sequence {
    std::optional<char32_t> character;
    std::size_t length = 1;
};

Utf8Sequence ReadUtf8(std::string_view bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    int length = 0;
    unsigned char low = 0x80;   // the second byte's range, which rules out overlong,
    unsigned char high = 0xBF;  // surrogate and beyond-U+10FFFF forms
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    if (length == 0) {
        return {std::nullopt, 1};
    }
    char32_t c = lead & (0x7F >> length);
    std::size_t taken = 1;
    for (; taken < static_cast<std::size_t>(length) && i + taken < bytes.size(); ++taken) {
        const auto trail = static_cast<unsigned char>(bytes[i + taken]);
        if ((trail & 0xC0) != 0x80) break;
        if (taken == 1 && (trail < low || trail > high)) {
            return {std::nullopt, 2};  // the system takes the out-of-range trail byte into the bad part
        }
        c = (c << 6) | (trail & 0x3F);
    }
    if (taken < static_cast<std::size_t>(length)) {
        return {std::nullopt, taken};
    }
    return {c, taken};
}

class Utf8Page final : public CodePage {
public:
    int Number() const override { return kUtf8CodePageNumber; }

    std::int16_t CodeOf(char16_t unit) const override { return Utf8CodeOf(unit); }

    // A surrogate pair becomes one four-byte sequence; a surrogate without its partner, '?'.
    std::string Encode(std::u16string_view text) const override {
        std::string bytes;
        bytes.reserve(text.size());
        for (std::size_t i = 0; i < text.size();) {
            const Utf16Character read = ReadUtf16(text, i);
            if (read.character) {
                AppendUtf8(bytes, *read.character);
            } else {
                bytes.push_back('?');
            }
            i += read.length;
        }
        return bytes;
    }

    // Each ill-formed part becomes one U+FFFD, cut as ReadUtf8 cuts it.
    std::u16string Decode(std::string_view bytes) const override {
        std::u16string text;
        text.reserve(bytes.size());
        for (std::size_t i = 0; i < bytes.size();) {
            const Utf8Sequence read = ReadUtf8(bytes, i);
            unicode::AppendUtf16(text, read.character.value_or(U'\uFFFD'));
            i += read.length;
        }
        return text;
    }
};

}  // namespace

std::int16_t Utf8CodeOf(char16_t unit) {
    if (unit < 0x80) {
        return static_cast<std::int16_t>(unit);
    }
    if (unit < 0x800) {
        const unsigned pair = ((0xC0u | (unit >> 6)) << 8) | (0x80u | (unit & 0x3Fu));
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(pair));
    }
    return kDefaultCharacterCode;
}

const CodePage& Utf8CodePage() {
    static const Utf8Page kPage;
    return kPage;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf16Character read = ReadUtf16(text, i);
        if (!read.character) {
            return std::nullopt;
        }
        AppendUtf8(bytes, *read.character);
        i += read.length;
    }
    return bytes;
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Sequence read = ReadUtf8(bytes, i);
        if (!read.character) {
            return std::nullopt;
        }
        unicode::AppendUtf16(text, *read.character);
        i += read.length;
    }
    return text;
}

}  // namespace glyphery
