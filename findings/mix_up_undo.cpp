// Undoing one step of a mix-up: units to the bytes of their read-as page, bytes to the text of
// the page they were written in, and where the two differ.
#include "findings/mix_up_undo.h"

#include <algorithm>
#include <array>

#include "findings/mix_up_costs.h"
#include "findings/mix_up_pages.h"
#include "findings/mix_up_unit_classes.h"
#include "listing/table_code_page_data.h"
#include "unicode/utf16.h"

namespace glyphery::findings {
namespace {

using code_page_tables::CodePageTableData;

constexpr char16_t kLostUnit = 0xFFFD;
constexpr char kLostByte = static_cast<char>(0x80);

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

void AddPiece(Undone& out, std::size_t firstByte, std::size_t endByte, char32_t c, bool lost) {
    const auto firstUnit = static_cast<std::uint32_t>(out.text.size());
    unicode::AppendUtf16(out.text, c);
    if (!out.withPieces) return;
    out.pieces.push_back(Piece{static_cast<std::uint32_t>(firstByte), static_cast<std::uint32_t>(endByte),
                               firstUnit, static_cast<std::uint32_t>(out.text.size()), lost});
}

// The range the second byte of a UTF-8 sequence must be in, by its lead byte; CESU-8 allows the
// surrogates' forms (ED A0..BF).
void SecondByteRange(unsigned char lead, bool cesu, unsigned& low, unsigned& high) {
    low = 0x80;
    high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED && !cesu) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
}

// One UTF-8 (or CESU-8) character at `i`: its length and code point, or 0 when the bytes are
// not one; `lost` is set when a byte of it was lost (then c is meaningless).
std::size_t ReadUtf8(const ReadBytes& read, std::size_t i, bool cesu, char32_t& c, bool& lost) {
    const std::string& bytes = read.bytes;
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4 && !cesu) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > bytes.size()) return 0;
    lost = false;
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(bytes[i + k]);
        if (read.lost[i + k] != 0) {
            lost = true;
            continue;
        }
        unsigned low = 0x80, high = 0xBF;
        if (k == 1) SecondByteRange(lead, cesu, low, high);
        if (byte < low || byte > high) return 0;
        c = c << 6 | (byte & 0x3F);
    }
    return length;
}

bool DecodeUtf8(const ReadBytes& read, bool cesu, Undone& out) {
    const std::string& bytes = read.bytes;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (read.lost[i] != 0) {
            // A lost byte where a character starts: it and the continuation bytes after it are
            // one character that cannot be known.
            std::size_t end = i + 1;
            while (end < bytes.size() && end < i + 4 && (read.lost[end] != 0 || IsContinuation(bytes[end])))
                ++end;
            AddPiece(out, i, end, kLostUnit, true);
            i = end;
            continue;
        }
        if (byte < 0x80) {
            AddPiece(out, i, i + 1, byte, false);
            ++i;
            continue;
        }
        char32_t c = 0;
        bool lost = false;
        const std::size_t length = ReadUtf8(read, i, cesu, c, lost);
        if (length == 0) return false;
        if (lost) {
            AddPiece(out, i, i + length, kLostUnit, true);
            i += length;
            continue;
        }
        if (cesu && unicode::IsSurrogate(c)) {
            // CESU-8: a high surrogate's three bytes, then the low one's.
            char32_t low = 0;
            bool lowLost = false;
            const std::size_t next = i + length;
            if (!unicode::IsHighSurrogate(c) || next >= bytes.size() || read.lost[next] != 0 ||
                ReadUtf8(read, next, cesu, low, lowLost) != 3 || lowLost || !unicode::IsLowSurrogate(low)) {
                return false;
            }
            AddPiece(out, i, next + 3,
                     unicode::JoinSurrogates(static_cast<char16_t>(c), static_cast<char16_t>(low)), false);
            out.evidence += 5;
            i = next + 3;
            continue;
        }
        AddPiece(out, i, i + length, c, false);
        out.evidence += static_cast<int>(length) - 1;
        i += length;
    }
    return true;
}

bool RoundTrips(const CodePageTableData& data, char16_t unit, int code) {
    return static_cast<std::uint16_t>(data.encode[unit >> 8][unit & 0xFF]) == code;
}

// For each single-byte page, what each byte above 0x7F reads as in a text of that page, or 0 where
// it is no text of it: a byte the page does not define, or defines only as a stand-in (a C1
// control or private use character Windows gives undefined bytes, the page's default character,
// a unit that is not written back as that byte). No byte above 0x7F reads as U+0000.
using ByteReadings = std::array<std::array<char16_t, 0x80>, kMixUpPageCount>;

const ByteReadings& TheByteReadings() {
    static const ByteReadings kReadings = [] {
        ByteReadings built{};
        for (int page = 0; page < kMixUpPageCount; ++page) {
            const CodePageTableData* data = MixUpPageTable(static_cast<MixUpPage>(page));
            if (data == nullptr || data->trails != nullptr) continue;
            for (int byte = 0x80; byte < 0x100; ++byte) {
                const char16_t unit = data->single[byte];
                const bool undefined = (unit >= 0x80 && unit <= 0x9F) || (unit >= 0xE000 && unit <= 0xF8FF);
                const bool text = unit != data->replacement && !undefined && RoundTrips(*data, unit, byte);
                built[static_cast<std::size_t>(page)][static_cast<std::size_t>(byte - 0x80)] =
                    text ? unit : 0;
            }
        }
        return built;
    }();
    return kReadings;
}

bool DecodeTable(MixUpPage page, const CodePageTableData& data, const ReadBytes& read, Undone& out) {
    const std::string& bytes = read.bytes;
    if (!out.withPieces && data.trails == nullptr) {
        // A single-byte page without the pieces: a unit a byte.
        const std::array<char16_t, 0x80>& readings = TheByteReadings()[static_cast<std::size_t>(page)];
        out.text.resize(bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            char16_t unit = kLostUnit;
            if (read.lost[i] == 0) {
                unit = byte;
                if (byte >= 0x80) {
                    unit = readings[byte - 0x80];
                    if (unit == 0) return false;
                }
            }
            out.text[i] = unit;
        }
        return true;
    }
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const bool lost = read.lost[i] != 0;
        if (!lost && byte < 0x80) {
            AddPiece(out, i, i + 1, byte, false);
            ++i;
            continue;
        }
        const char16_t* trails = data.trails != nullptr && !lost ? data.trails[byte] : nullptr;
        if (trails == nullptr) {
            if (lost) {
                AddPiece(out, i, i + 1, kLostUnit, true);
            } else {
                // A byte Windows does not define it gives a C1 control or a private use character.
                const char16_t unit = data.single[byte];
                const bool undefined = (unit >= 0x80 && unit <= 0x9F) || (unit >= 0xE000 && unit <= 0xF8FF);
                if (unit == data.replacement || undefined || !RoundTrips(data, unit, byte)) return false;
                AddPiece(out, i, i + 1, unit, false);
            }
            ++i;
            continue;
        }
        if (i + 1 >= bytes.size()) return false;  // a lead byte without its trail byte
        if (read.lost[i + 1] != 0) {
            AddPiece(out, i, i + 2, kLostUnit, true);
        } else {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            const char16_t unit = trails[trail];
            const int code = byte << 8 | trail;
            if (!RoundTrips(data, unit, code)) return false;  // undefined: the default character
            AddPiece(out, i, i + 2, unit, false);
            const UnitClass& unitClass = TheUnitTables().classes[unit];
            out.extraCost +=
                kMixUpCosts.rarity[RarityInPage(page, code)] - kMixUpCosts.rarity[unitClass.rarity];
        }
        i += 2;
    }
    return true;
}

}  // namespace

int ReadAsIndex(MixUpPage page) {
    static const std::array<int, kMixUpPageCount> kIndexes = [] {
        std::array<int, kMixUpPageCount> built{};
        const auto pages = ReadAsPages();
        for (int page = 0; page < kMixUpPageCount; ++page) {
            built[static_cast<std::size_t>(page)] = static_cast<int>(
                std::find(pages.begin(), pages.end(), static_cast<MixUpPage>(page)) - pages.begin());
        }
        return built;
    }();
    return kIndexes[static_cast<std::size_t>(page)];
}

MixUpPage ReadAsPageAt(int index) { return ReadAsPages()[static_cast<std::size_t>(index)]; }

const CodePageTableData& ReadAsTableAt(int index) {
    static const std::array<const CodePageTableData*, 20> kTables = [] {
        std::array<const CodePageTableData*, 20> built{};
        for (std::size_t i = 0; i < built.size(); ++i) built[i] = MixUpPageTable(ReadAsPages()[i]);
        return built;
    }();
    return *kTables[static_cast<std::size_t>(index)];
}

bool EncodeAsRead(int readAsIndex, std::u16string_view run, bool standInsLost, ReadBytes& out) {
    const CodePageTableData& data = ReadAsTableAt(readAsIndex);
    const int lostWidth = data.doubleByte ? 2 : 1;
    // A unit gives two bytes at most: the buffers are sized for that once, filled by index and cut
    // to what was written (this runs for every word under every page tried).
    const std::size_t most = 2 * run.size();
    out.bytes.resize(most);
    out.unitOf.resize(most);
    out.lost.resize(most);
    out.lostBytes = 0;
    char* bytes = out.bytes.data();
    std::uint32_t* unitOf = out.unitOf.data();
    std::uint8_t* lostOf = out.lost.data();
    std::size_t n = 0;
    const auto cut = [&out, &n] {
        out.bytes.resize(n);
        out.unitOf.resize(n);
        out.lost.resize(n);
    };
    for (std::size_t i = 0; i < run.size(); ++i) {
        const char16_t unit = run[i];
        const auto index = static_cast<std::uint32_t>(i);
        int lost = unit == kLostUnit ? lostWidth : 0;
        if (standInsLost && lost == 0) {
            if (!data.doubleByte) {
                lost = unit == u'?' && i > 0 && run[i - 1] >= 0x80 ? 1 : 0;
            } else if (unit == u'?' && i + 1 == run.size()) {
                lost = 1;
            } else if (unit == data.replacement) {
                lost = 2;
            }
        }
        if (lost > 0) {
            for (int k = 0; k < lost; ++k, ++n) {
                bytes[n] = kLostByte;
                unitOf[n] = index;
                lostOf[n] = 1;
            }
            out.lostBytes += lost;
            continue;
        }
        const int code = data.encode[unit >> 8][unit & 0xFF];
        if (code == '?' && unit != u'?') {
            cut();
            return false;
        }
        if (code >= 0 && code <= 0xFF) {
            bytes[n] = static_cast<char>(code);
            unitOf[n] = index;
            lostOf[n] = 0;
            ++n;
        } else {
            const auto pair = static_cast<std::uint16_t>(code);
            bytes[n] = static_cast<char>(pair >> 8);
            bytes[n + 1] = static_cast<char>(pair & 0xFF);
            unitOf[n] = unitOf[n + 1] = index;
            lostOf[n] = lostOf[n + 1] = 0;
            n += 2;
        }
    }
    cut();
    return true;
}

bool DecodeAsWritten(MixUpPage writtenIn, const ReadBytes& read, Undone& out, bool pieces) {
    out.withPieces = pieces;
    out.text.clear();
    out.pieces.clear();
    out.evidence = 0;
    out.extraCost = 0;
    if (writtenIn == MixUpPage::Utf8 || writtenIn == MixUpPage::Cesu8) {
        return DecodeUtf8(read, writtenIn == MixUpPage::Cesu8, out);
    }
    const CodePageTableData* data = MixUpPageTable(writtenIn);
    return data != nullptr && DecodeTable(writtenIn, *data, read, out);
}

void ChangedRegions(std::u16string_view run, const ReadBytes& read, const Undone& undone,
                    std::vector<UndoRegion>& out) {
    std::uint32_t firstUnit = 0;
    std::uint32_t firstText = 0;
    const auto byteCount = static_cast<std::uint32_t>(read.bytes.size());
    const std::uint32_t* unitOf = read.unitOf.data();
    const char16_t* text = undone.text.data();
    for (const Piece& piece : undone.pieces) {
        const std::uint32_t end = piece.endByte;
        const bool aligned = end == byteCount || unitOf[end] != unitOf[end - 1];
        if (!aligned) continue;
        const std::uint32_t endUnit = unitOf[end - 1] + 1;
        const std::uint32_t endText = piece.endUnit;
        // (The run's units and the text's, compared in place: most pieces are one unit each.)
        bool same = endUnit - firstUnit == endText - firstText;
        for (std::uint32_t k = 0; same && k < endUnit - firstUnit; ++k) {
            same = run[firstUnit + k] == text[firstText + k];
        }
        if (!same) {
            if (out.empty()) out.reserve(4);
            out.push_back(UndoRegion{firstUnit, endUnit, firstText, endText});
        }
        firstUnit = endUnit;
        firstText = endText;
    }
}

}  // namespace glyphery::findings
