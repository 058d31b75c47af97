// The character list's context menu as data: its commands in order, with their object names,
// captions (an '&' marks the access key) and the keys that do the same, for both front ends.
#pragma once

#include <span>
#include <string_view>

namespace glyphery {

enum class ListCommand { Details, Copy, CopyAll, NextFinding, PreviousFinding, Findings };

// When a command can be chosen.
enum class ListCommandNeeds {
    CurrentRow,  // a current row (Details, Copy)
    Rows,        // a row at all (Copy All, the steps through the findings)
    Nothing,     // always (the Findings window)
};

struct ListMenuItem {
    ListCommand command;
    std::string_view name;        // the object name, e.g. "mnuCopyAll"
    std::u16string_view caption;  // "Copy &All"
    std::u16string_view keys;     // "Ctrl+Shift+C", shown beside the caption
    ListCommandNeeds needs;
    bool separatorBefore;
};

std::span<const ListMenuItem> ListMenu();

}  // namespace glyphery
