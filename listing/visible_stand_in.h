// How a list row draws its first field, so that characters which do not show on screen are seen.
#pragma once

#include <string>

namespace glyphery {

struct StandIn {
    enum class Kind {
        Plain,    // draw `text` as it is (the unit itself)
        Picture,  // draw `text`, a Control Picture standing for a C0 control or DEL
        Tag,      // draw `text`, a short name or hex number, inside a small frame
        Mark,     // draw `text`, a combining mark on a dotted circle, so it has a base
    };
    Kind kind;
    std::u16string text;
    // For a Picture: the control's short name (CR, LF, HT ...), drawn as a Tag instead where
    // no font shows the Control Picture.
    std::u16string name = {};
};

// The stand-in for one code unit. `isCombiningMark` comes from the toolkit's character
// properties, since the core keeps no Unicode database of its own.
StandIn VisibleStandIn(char16_t unit, bool isCombiningMark);

}  // namespace glyphery
