// The Win32 control identifier of each control of the window tables, by its layout name.
#pragma once

#include <string_view>

namespace glyphery::win32 {

// The identifier Form1 or frmAbout gives the control called `name` (IDOK for "cmdOK"), or 0.
int ControlId(std::string_view name);

}  // namespace glyphery::win32
