// libFuzzer target: the character listing of arbitrary UTF-16 (lone surrogates and NUL included)
// under every one of the 14 code pages, each line checked for its five pieces and its code
// checked against what the code page's decoding tables say, not against the encoding table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/character_line.h"
#include "listing/character_listing.h"
#include "listing/code_page.h"
#include "listing/table_code_page.h"
#include "tests/fuzz/fuzz_support.h"
#include "unicode/utf16.h"

namespace {

using glyphery::CodePage;
using glyphery::fuzz::Shown;
using glyphery::unicode::IsSurrogate;

// What the decoding side of a code page says, found by decoding every one- and two-byte input.
struct PageFacts {
    const CodePage* page = nullptr;
    // Some byte or byte pair decodes to exactly this unit, alone.
    std::vector<bool> decodable = std::vector<bool>(0x10000, false);
};

std::vector<PageFacts> LearnPages() {
    std::vector<PageFacts> pages;
    for (const int number : glyphery::TableCodePageNumbers()) {
        PageFacts facts;
        facts.page = glyphery::FindTableCodePage(number);
        FUZZ_CHECK(facts.page != nullptr && facts.page->Number() == number, std::to_string(number));
        std::string bytes(1, '\0');
        for (int first = 0; first < 256; ++first) {
            bytes.assign(1, static_cast<char>(first));
            const std::u16string one = facts.page->Decode(bytes);
            FUZZ_CHECK(one.size() == 1, "one byte decodes to one unit");
            facts.decodable[one[0]] = true;
            bytes.push_back('\0');
            for (int second = 0; second < 256; ++second) {
                bytes[1] = static_cast<char>(second);
                const std::u16string two = facts.page->Decode(bytes);
                FUZZ_CHECK(two.size() == 1 || two.size() == 2, "two bytes decode to one or two units");
                if (two.size() == 1) facts.decodable[two[0]] = true;
            }
        }
        pages.push_back(std::move(facts));
    }
    FUZZ_CHECK(pages.size() == 14, "the 14 code pages");
    return pages;
}

const std::vector<PageFacts>& Pages() {
    static const std::vector<PageFacts> kPages = LearnPages();
    return kPages;
}

// The bytes a code stands for: one byte for 0..255, else lead and trail of the 16-bit value.
std::string BytesOf(int code) {
    if (code >= 0 && code <= 0xFF) return std::string(1, static_cast<char>(code));
    const auto pair = static_cast<std::uint16_t>(code);
    return std::string{static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
}

// Reads "<unit>\t ASCII:[<code>]" with the code in plain signed decimal (no '+', no leading
// zero, no "-0"); false for any other shape.
bool ParseLine(std::u16string_view line, char16_t unit, int& code) {
    constexpr std::u16string_view kLabel = u" ASCII:[";
    if (line.size() < 2 + kLabel.size() + 2) return false;
    if (line[0] != unit || line[1] != u'\t') return false;
    if (line.substr(2, kLabel.size()) != kLabel || line.back() != u']') return false;
    std::u16string_view digits = line.substr(2 + kLabel.size());
    digits.remove_suffix(1);
    const bool negative = !digits.empty() && digits.front() == u'-';
    if (negative) digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 5) return false;
    if (digits.size() > 1 && digits.front() == u'0') return false;
    int magnitude = 0;
    for (const char16_t digit : digits) {
        if (digit < u'0' || digit > u'9') return false;
        magnitude = magnitude * 10 + (digit - u'0');
    }
    if (negative && magnitude == 0) return false;
    code = negative ? -magnitude : magnitude;
    return true;
}

void CheckPage(const PageFacts& facts, const std::u16string& text, std::string_view rawBytes) {
    const CodePage& page = *facts.page;
    const std::string where = "code page " + std::to_string(page.Number()) + ", text " + Shown(text);

    glyphery::CharacterListing listing(page);
    listing.Update(text);
    FUZZ_CHECK(listing.RowCount() == text.size(), where);

    std::u16string appended;
    std::u16string joined;
    std::string expectedBytes;
    std::u16string expectedRoundTrip;
    for (std::size_t row = 0; row < text.size(); ++row) {
        const char16_t unit = text[row];
        const std::string at = where + ", row " + std::to_string(row) + " " + Shown(std::u16string(1, unit));
        const std::u16string line = listing.LineAt(row);
        int code = 0;
        FUZZ_CHECK(ParseLine(line, unit, code), at + ": line " + Shown(line));
        FUZZ_CHECK(code >= -32768 && code <= 255, at + ": code " + std::to_string(code));
        FUZZ_CHECK(listing.UnitAt(row) == unit, at);
        FUZZ_CHECK(listing.CodeAt(row) == code, at);
        FUZZ_CHECK(page.CodeOf(unit) == code, at);
        FUZZ_CHECK(glyphery::FormatCharacterLine(unit, page) == line, at);

        if (code == glyphery::kDefaultCharacterCode && unit != u'?') {
            // No byte sequence stands for the unit: it has no code of its own.
            FUZZ_CHECK(!facts.decodable[unit], at + ": decodable, yet listed as 63");
        } else {
            // The code's bytes are what the unit encodes to, and they decode back to the unit.
            FUZZ_CHECK(!IsSurrogate(unit), at + ": a lone surrogate with a code");
            const std::string bytes = BytesOf(code);
            FUZZ_CHECK(page.Encode(std::u16string(1, unit)) == bytes, at);
            FUZZ_CHECK(page.Decode(bytes) == std::u16string(1, unit), at + ": code " + std::to_string(code));
        }

        glyphery::AppendCharacterLine(appended, unit, page);
        joined += line;
        expectedBytes += BytesOf(code);
        expectedRoundTrip.push_back(code == glyphery::kDefaultCharacterCode ? u'?' : unit);
    }
    FUZZ_CHECK(appended == joined, where + ": appended lines differ from the lines one by one");

    // The whole text: its bytes are the codes' bytes in order, and they read back as the text
    // with every unit that has no code turned into '?'.
    const std::string encoded = page.Encode(text);
    FUZZ_CHECK(encoded == expectedBytes, where);
    FUZZ_CHECK(page.Decode(encoded) == expectedRoundTrip, where);

    // Any bytes at all decode without reading outside them: one unit per byte or pair.
    const std::u16string decoded = page.Decode(rawBytes);
    FUZZ_CHECK(decoded.size() <= rawBytes.size() && decoded.size() * 2 >= rawBytes.size(), where);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input is the text as UTF-16LE; an odd last byte is one more unit's low byte.
    std::u16string text;
    text.reserve((size + 1) / 2);
    for (std::size_t i = 0; i < size; i += 2) {
        const unsigned high = i + 1 < size ? data[i + 1] : 0;
        text.push_back(static_cast<char16_t>(data[i] | high << 8));
    }
    const std::string_view rawBytes(reinterpret_cast<const char*>(data), size);
    for (const PageFacts& facts : Pages()) CheckPage(facts, text, rawBytes);
    return 0;
}
