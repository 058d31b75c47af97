// Making mix-ups for the tests and the corpus evaluation: a text written in one page and read as
// another, lossless or by a reader that loses bytes, and what a repair can give back of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/mix_up_pages.h"
#include "listing/table_code_page_data.h"
#include "unicode/utf16.h"

namespace glyphery::findings::testing {

// A text read as a page, byte by byte as Windows reads it, and which bytes the reading lost:
// a double-byte page's undefined pair (both bytes) and a lead byte that ends the text; with
// `standIn` set, also a single-byte Windows page's undefined bytes, which Windows gives C1
// controls or private use characters for and a reader that does not know them gives `standIn`
// (0 for none: Windows' own reading).
struct Reading {
    std::u16string text;
    std::vector<bool> lostBytes;
};

inline Reading ReadLosing(std::string_view bytes, MixUpPage readAs, char16_t standIn = 0) {
    const code_page_tables::CodePageTableData& data = *MixUpPageTable(readAs);
    const auto roundTrips = [&data](char16_t unit, int code) {
        return static_cast<std::uint16_t>(data.encode[unit >> 8][unit & 0xFF]) == code;
    };
    const bool windows = readAs < MixUpPage::Iso8859Part1;
    Reading reading;
    reading.lostBytes.assign(bytes.size(), false);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const char16_t* trails = data.trails != nullptr ? data.trails[byte] : nullptr;
        if (trails == nullptr) {
            const char16_t unit = data.single[byte];
            const bool undefined = (unit >= 0x80 && unit <= 0x9F) || (unit >= 0xE000 && unit <= 0xF8FF);
            if (standIn != 0 && windows && byte >= 0x80 && undefined) {
                reading.text.push_back(standIn);
                reading.lostBytes[i] = true;
            } else {
                reading.text.push_back(unit);
            }
        } else if (i + 1 < bytes.size()) {
            const char16_t unit = trails[static_cast<unsigned char>(bytes[i + 1])];
            reading.text.push_back(unit);
            if (!roundTrips(unit, byte << 8 | static_cast<unsigned char>(bytes[i + 1]))) {
                reading.lostBytes[i] = reading.lostBytes[i + 1] = true;
            }
            ++i;
        } else {
            reading.text.push_back(u'?');
            reading.lostBytes[i] = true;
        }
    }
    return reading;
}

// The text written in one page and read as another, as ReadLosing reads it; nothing when the
// text cannot be written in the first page.
inline std::optional<Reading> MixUpLosing(std::u16string_view text, MixUpPage writtenIn, MixUpPage readAs,
                                          char16_t standIn = 0) {
    const std::optional<std::string> bytes = WriteInPage(writtenIn, text);
    if (!bytes) return std::nullopt;
    return ReadLosing(*bytes, readAs, standIn);
}

// What a repair can give back of a text written in a page and read losing `lostBytes` of its
// bytes: the text, with every character of which a byte was lost as one U+FFFD.
inline std::u16string BestRepair(std::u16string_view text, MixUpPage writtenIn,
                                 const std::vector<bool>& lostBytes) {
    std::u16string repaired;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t units = 1;
        if (unicode::IsHighSurrogate(text[i]) && i + 1 < text.size()) units = 2;
        const std::size_t length =
            WriteInPage(writtenIn, text.substr(i, units)).value_or(std::string()).size();
        bool lost = false;
        for (std::size_t k = byte; k < byte + length && k < lostBytes.size(); ++k)
            lost = lost || lostBytes[k];
        if (lost) {
            repaired.push_back(u'\uFFFD');
        } else {
            repaired.append(text.substr(i, units));
        }
        byte += length;
        i += units - 1;
    }
    return repaired;
}

}  // namespace glyphery::findings::testing
