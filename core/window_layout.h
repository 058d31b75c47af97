// Windows as data: each window's size, caption and controls in twips, read by every front-end.
#pragma once

#include <span>
#include <string_view>

namespace glyphery {

enum class ControlKind { TextBox, ListBox, CommandButton, Label };

struct ControlLayout {
    std::string_view name;  // object name, e.g. "Text1"; label arrays as "lblDescription(0)"
    ControlKind kind;
    int left;  // twips within the client area
    int top;
    int width;
    int height;
    int tabOrder;
    std::u16string_view text;  // initial text or caption; '&' marks an access key
};

struct MenuItemLayout {
    std::string_view name;        // e.g. "mnufileabout"
    std::u16string_view caption;  // '&' marks the access key
    int level;                    // 0: a menu on the bar, 1: an item of the menu above it
};

struct WindowLayout {
    std::string_view name;  // e.g. "Form1"
    std::u16string_view caption;
    int clientWidth;                          // twips
    int clientHeight;                         // twips
    std::span<const ControlLayout> controls;  // in tab order
    std::span<const MenuItemLayout> menu;     // empty when the window has no menu bar
};

// The control called `name`, or nullptr.
const ControlLayout* FindControl(const WindowLayout& window, std::string_view name);

}  // namespace glyphery
