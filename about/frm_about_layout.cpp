// The About box's window table: a picture-backed box with two buttons and five labels.
#include "about/frm_about_layout.h"

#include <array>

namespace glyphery {
namespace {

// Holds the About box as constant data, which FrmAboutLayout hands out by reference, the same
// object on each call. LoadFrmAbout replaces the texts of lblTitle and lblVersion, addressing both
// labels by the names used here.
constexpr std::array<ControlLayout, 7> kControls{{
    {"cmdOK", ControlKind::CommandButton, 3120, 2400, 1260, 345, 0, u"OK"},
    {"cmdSysInfo", ControlKind::CommandButton, 3120, 2880, 1245, 345, 1, u"&System Info..."},
    {"lblDescription(0)", ControlKind::Label, 360, 1560, 2205, 765, 2,
     u"A simple little debugging app I put together to list the ASCII values pasted to the "
     u"text box."},
    {"lblTitle", ControlKind::Label, 360, 720, 2085, 360, 3, u"Application Title"},
    {"lblVersion", ControlKind::Label, 360, 1080, 2205, 225, 4, u"Version"},
    {"lblDescription(1)", ControlKind::Label, 360, 2400, 2205, 285, 5, u"\u00A9 2026 Glyphery developers"},
    {"lblDescription(2)", ControlKind::Label, 0, 0, 0, 0, 6, u""},
}};

// Both extents leave a margin: cmdOK ends at 3120 + 1260 = 4380 across, cmdSysInfo at 2880 + 345 =
// 3225 down.
constexpr WindowLayout kFrmAbout{
    "frmAbout", u"About Glyphery", 4440, 3405, kControls, {},
};

}  // namespace

const WindowLayout& FrmAboutLayout() { return kFrmAbout; }

}  // namespace glyphery
