// Undoing one step of a mix-up on a run of units: the units back to the bytes their read-as page
// gave them for, and those bytes read, strictly, in the page they were written in. Internal to
// findings/mix_up_*: the finder tries steps with it, the explanation retraces them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "findings/mix_up.h"
#include "listing/table_code_page_data.h"

namespace glyphery::findings {

// The bytes of a run of units in a read-as page.
struct ReadBytes {
    std::string bytes;
    std::vector<std::uint32_t> unitOf;  // per byte, the index in the run of the unit it came from
    std::vector<std::uint8_t> lost;     // per byte, 1 where the unit stands for a lost byte
    int lostBytes = 0;
};

// The run's bytes in the read-as page (its bit in PageMask order is `readAsIndex`); false when
// a unit has none. U+FFFD stands for one lost byte (two in a double-byte page). With
// `standInsLost`, so do the page's own stand-ins: in a single-byte page '?' after a unit above
// ASCII (one byte); in a double-byte page its default character (an undefined pair, two bytes:
// '?', or U+30FB in 932) and '?' at the end of the run (a lead byte without its trail, one).
bool EncodeAsRead(int readAsIndex, std::u16string_view run, bool standInsLost, ReadBytes& out);

// One character of the text the bytes were: its bytes and its units in Undone::text.
struct Piece {
    std::uint32_t firstByte;
    std::uint32_t endByte;
    std::uint32_t firstUnit;
    std::uint32_t endUnit;
    bool lost;  // some of its bytes were lost: its unit is U+FFFD
};

struct Undone {
    bool withPieces = true;
    std::u16string text;
    std::vector<Piece> pieces;
    // How strongly the bytes' form speaks for the page: per character of several bytes in UTF-8
    // or CESU-8, one less than its byte count.
    int evidence = 0;
    // What the characters of a double-byte page cost beyond what their rarity in any page does:
    // a character is as rare as it is in the page the text was written in.
    int extraCost = 0;
};

// The bytes read in the page they were written in, strictly: false when they are not a text
// in it (an ill-formed or overlong UTF-8 sequence, a surrogate in UTF-8 or a lone one in
// CESU-8, a byte or pair the page does not define or defines only as a stand-in for one it has
// not: the C1 controls and private use characters Windows gives undefined bytes). Every byte
// above 0x7F must belong to a character. Lost bytes make a character of U+FFFD.
// Without `pieces`, only the text and the evidence are made (the pieces stay empty).
bool DecodeAsWritten(MixUpPage writtenIn, const ReadBytes& read, Undone& out, bool pieces = true);

// The index of a read-as page in ReadAsPages(), the page of an index, and its table.
int ReadAsIndex(MixUpPage page);
MixUpPage ReadAsPageAt(int index);
const code_page_tables::CodePageTableData& ReadAsTableAt(int index);

// A region where undoing the step changed the run: run units [firstUnit, endUnit) were
// undone text units [firstText, endText).
struct UndoRegion {
    std::uint32_t firstUnit;
    std::uint32_t endUnit;
    std::uint32_t firstText;
    std::uint32_t endText;
};

// The smallest regions where the run and the undone text line up at both ends, those that differ.
void ChangedRegions(std::u16string_view run, const ReadBytes& read, const Undone& undone,
                    std::vector<UndoRegion>& out);

}  // namespace glyphery::findings
