// Layout names to the identifiers of resources/windows/resource_ids.h.
#include "platform/win32/control_ids.h"

#include <windows.h>

#include <array>
#include <utility>

#include "resources/windows/resource_ids.h"

namespace glyphery::win32 {

int ControlId(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, int>, 9> kIds{{
        {"Text1", IDC_TEXT1},
        {"List1", IDC_LIST1},
        {"cmdOK", IDOK},
        {"cmdSysInfo", IDC_CMDSYSINFO},
        {"lblDescription(0)", IDC_LBLDESCRIPTION0},
        {"lblTitle", IDC_LBLTITLE},
        {"lblVersion", IDC_LBLVERSION},
        {"lblDescription(1)", IDC_LBLDESCRIPTION1},
        {"lblDescription(2)", IDC_LBLDESCRIPTION2},
    }};
    for (const auto& [controlName, id] : kIds) {
        if (controlName == name) {
            return id;
        }
    }
    return 0;
}

}  // namespace glyphery::win32
