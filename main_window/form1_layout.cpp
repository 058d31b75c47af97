// Form1's table: a text box over a list, and a File menu with About and Exit.
#include "main_window/form1_layout.h"

#include <array>

#include "core/app_identity.h"

namespace glyphery {
namespace {

constexpr std::array kControls{
    ControlLayout{"Text1", ControlKind::TextBox, 120, 120, 3015, 855, 0, kText1InitialText},
    ControlLayout{"List1", ControlKind::ListBox, 120, 1080, 3015, 3540, 1, u""},
};

constexpr std::array kMenu{
    MenuItemLayout{"mnufile", u"&File", 0},
    MenuItemLayout{"mnufileabout", u"A&bout...", 1},
    MenuItemLayout{"mnufileexit", u"E&xit", 1},
};

constexpr WindowLayout kForm1{"Form1", kAppTitle, 3255, 4800, kControls, kMenu};

}  // namespace

const WindowLayout& Form1Layout() { return kForm1; }

}  // namespace glyphery
