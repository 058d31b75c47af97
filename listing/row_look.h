// What one row of the character list looks like, toolkit-free: the stand-in its unit is drawn
// as, the text drawn after it, the column layout in units of the list font, and the forms of
// the line for carriers that cannot hold every unit. The Qt delegate and the Win32 painter only draw it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "listing/code_page.h"

namespace glyphery {

// How the first field of a row is drawn.
struct StandIn {
    enum class Kind {
        Plain,  // `text` is the unit itself, drawn in the list font
        Tag,    // `text` is a short name or a hex number, drawn small inside a dashed frame
        Mark,   // `text` is a dotted circle and the combining mark, so the mark has a base
        Hex,    // `text` is a lone surrogate's hex number, drawn like a Tag
    };
    Kind kind;
    std::u16string text;

    bool Framed() const { return kind == Kind::Tag || kind == Kind::Hex; }
};

// The stand-in for one code unit. A unit that shows nothing of its own (unicode::IsInvisible),
// a noncharacter and a lone surrogate are framed; a combining mark (Mn, Mc, Me) sits on a
// dotted circle; everything else is itself.
StandIn StandInFor(char16_t unit);

// The short name of a unit: its Unicode abbreviation alias ("CR", "NBSP", "SP", "VS16") where
// the database has one, else its four hex digits ("2065", "D83D").
std::u16string ShortName(char16_t unit);

// One row as it is drawn: the stand-in, then `rest`, the line after its first field and the
// tab (" ASCII:[n]"). `rest` points into the line it was made from.
struct RowLook {
    StandIn standIn;
    std::u16string_view rest;
};
RowLook LookOfLine(std::u16string_view line);

// The column layout, in units of the list font's height (ascent plus descent), so that a row
// has the same proportions at every font size and DPI.
struct RowLayout {
    double margin = 0.25;         // padding at the left and right of the row
    double gap = 0.3;             // between the first column and the rest of the line
    double tagScale = 0.8;        // a short name's font size, relative to the list font's
    double tagPadding = 0.2;      // between a short name and the left and right of its frame
    double tagFrameExtra = 0.25;  // a frame's height beyond the short name font's height
    double rowHeight = 1.25;      // a row's height: the list font with room for frames and marks
};
inline constexpr RowLayout kRowLayout{};

// The layout in pixels for a font `fontHeight` pixels high.
struct RowPixels {
    int fontHeight;
    int margin;
    int gap;
    int tagPadding;
    int rowHeight;
    // The height of a short name's frame, from the height of the font it is drawn in.
    int FrameHeight(int tagFontHeight) const;
};
RowPixels RowPixelsFor(int fontHeight);

// What the first column must be wide enough for: `plainSample` in the list font, and each of
// `TagSamples()` in the short name font plus its padding. The column is the widest of them.
inline constexpr std::u16string_view kPlainSample = u"MM";
const std::vector<std::u16string>& TagSamples();
int FirstColumnWidth(int plainSampleWidth, int widestTagSampleWidth, const RowPixels& pixels);

// The line as the row shows it, for a tooltip: the stand-in's text isolated left to right
// (LRI ... PDI), so neither it nor its unit can reorder the line, then the rest.
std::u16string ShownLine(std::u16string_view line);

// The line in a form that reads the same anywhere, for a listing copied whole or printed: a
// framed stand-in is written in angle brackets, as its abbreviation where the character has one
// ("<CR>", "<NBSP>"), else as "U+" and its hex digits ("<U+2028>", "<U+D83D>"); a mark sits on
// its dotted circle, and the rest of the line follows after the tab as it is. It holds no
// control, direction or line break character but that tab.
std::u16string ReadableLine(std::u16string_view line);
// The readable line of `unit` in `page`, appended to `out`: for a whole listing at once.
void AppendReadableLine(std::u16string& out, char16_t unit, const CodePage& page);
// One character in the same readable form, for a text that shows a character among other words
// (a best fit's "written as 1B, U+001B <ESC>"): a unit as its readable line shows it, and a code
// point above U+FFFF the same way ("<U+E0041>", "<VS17>", or the pair itself).
void AppendReadableCharacter(std::u16string& out, char32_t c);

// Where a line goes that cannot carry every unit, its unit is replaced by its short name;
// every other line, and every other carrier, keeps the exact line.
enum class TextCarrier {
    Utf16,            // UTF-16 with a length: carries every unit
    TerminatedUtf16,  // UTF-16 ended by a NUL (a C string): a NUL cannot travel
    Utf8,             // UTF-8 (D-Bus, the X11 clipboard): neither a NUL nor a lone surrogate
};
std::u16string LineFor(std::u16string_view line, TextCarrier carrier);

}  // namespace glyphery
