// Look-ups in the window tables.
#include "core/window_layout.h"

namespace glyphery {

const ControlLayout* FindControl(const WindowLayout& window, std::string_view name) {
    for (const ControlLayout& control : window.controls) {
        if (control.name == name) return &control;
    }
    return nullptr;
}

}  // namespace glyphery
