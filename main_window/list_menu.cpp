// The list's context menu: the details and copies of a row, then the steps through the findings.
#include "main_window/list_menu.h"

#include <array>

namespace glyphery {
namespace {

constexpr std::array kListMenu{
    ListMenuItem{ListCommand::Details, "mnuDetails", u"&Details", u"Enter", ListCommandNeeds::CurrentRow,
                 false},
    ListMenuItem{ListCommand::Copy, "mnuCopy", u"&Copy", u"Ctrl+C", ListCommandNeeds::CurrentRow, false},
    ListMenuItem{ListCommand::CopyAll, "mnuCopyAll", u"Copy &All", u"Ctrl+Shift+C", ListCommandNeeds::Rows,
                 false},
    ListMenuItem{ListCommand::NextFinding, "mnuNextFinding", u"Next &Finding", u"F8", ListCommandNeeds::Rows,
                 true},
    ListMenuItem{ListCommand::PreviousFinding, "mnuPreviousFinding", u"&Previous Finding", u"Shift+F8",
                 ListCommandNeeds::Rows, false},
    ListMenuItem{ListCommand::Findings, "mnuFindings", u"F&indings", u"Ctrl+Shift+F",
                 ListCommandNeeds::Nothing, false},
};

}  // namespace

std::span<const ListMenuItem> ListMenu() { return kListMenu; }

}  // namespace glyphery
