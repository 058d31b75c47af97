// The About box's Load step and window table, checked without any toolkit.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "about/frm_about.h"
#include "about/frm_about_layout.h"

namespace glyphery {
namespace {

class RecordingView : public AboutView {
public:
    // Every call in order: {"caption", text} or {control name, text}.
    std::vector<std::pair<std::string, std::u16string>> calls;

    void SetCaption(std::u16string_view caption) override { calls.emplace_back("caption", caption); }
    void SetLabelText(std::string_view controlName, std::u16string_view text) override {
        // The pair builds its own strings from the views, so a record stays valid after the
        // caller's text is gone.
        calls.emplace_back(controlName, text);
    }
};

TEST(FrmAboutLoad, SetsCaptionThenVersionThenTitle) {
    RecordingView view;
    LoadFrmAbout(view);
    // The whole vector is compared, so an extra, missing or reordered write fails too. The version
    // macro must expand to a string literal, because it is joined to u"Version " by literal
    // concatenation.
    const std::vector<std::pair<std::string, std::u16string>> expected{
        {"caption", u"About Glyphery"},
        {"lblVersion", u"Version " GLYPHERY_PROJECT_VERSION},
        {"lblTitle", u"Glyphery"},
    };
    EXPECT_EQ(view.calls, expected);
}

TEST(FrmAboutLoad, LabelsItWritesExistInTheLayout) {
    RecordingView view;
    LoadFrmAbout(view);
    for (const auto& [name, text] : view.calls) {
        // The caption belongs to the window and is no control, so it has no table entry to look
        // up.
        if (name == "caption") continue;
        const ControlLayout* control = FindControl(FrmAboutLayout(), name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->kind, ControlKind::Label) << name;
    }
}

TEST(FrmAboutVersionText, JoinsTheThreeNumbersWithDots) {
    EXPECT_EQ(VersionText(1, 0, 0), u"Version 1.0.0");
    EXPECT_EQ(VersionText(2, 15, 307), u"Version 2.15.307");
}

TEST(FrmAboutLayoutTable, WindowSizeAndCaption) {
    const WindowLayout& window = FrmAboutLayout();
    EXPECT_EQ(window.name, "frmAbout");
    EXPECT_EQ(window.caption, u"About Glyphery");
    EXPECT_EQ(window.clientWidth, 4440);
    EXPECT_EQ(window.clientHeight, 3405);
    EXPECT_TRUE(window.menu.empty());
}

TEST(FrmAboutLayoutTable, ControlsInTabOrderWithTheirPlaces) {
    struct Expected {
        std::string_view name;
        ControlKind kind;
        int left, top, width, height;
    };
    // A row's position is also its expected tab order: lblTitle, at index 3, must have tabOrder 3.
    // A row inserted here shifts the number of each one after it.
    const Expected expected[] = {
        {"cmdOK", ControlKind::CommandButton, 3120, 2400, 1260, 345},
        {"cmdSysInfo", ControlKind::CommandButton, 3120, 2880, 1245, 345},
        {"lblDescription(0)", ControlKind::Label, 360, 1560, 2205, 765},
        {"lblTitle", ControlKind::Label, 360, 720, 2085, 360},
        {"lblVersion", ControlKind::Label, 360, 1080, 2205, 225},
        {"lblDescription(1)", ControlKind::Label, 360, 2400, 2205, 285},
        {"lblDescription(2)", ControlKind::Label, 0, 0, 0, 0},
    };
    const auto controls = FrmAboutLayout().controls;
    // This must stop the test on a mismatch, since the loop indexes expected by the table's size.
    ASSERT_EQ(controls.size(), std::size(expected));
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const ControlLayout& control = controls[i];
        EXPECT_EQ(control.name, expected[i].name);
        EXPECT_EQ(control.tabOrder, static_cast<int>(i));
        EXPECT_EQ(control.kind, expected[i].kind);
        EXPECT_EQ(control.left, expected[i].left);
        EXPECT_EQ(control.top, expected[i].top);
        EXPECT_EQ(control.width, expected[i].width);
        EXPECT_EQ(control.height, expected[i].height);
        // Addresses are compared, not contents: the lookup must return the table's own element,
        // and controls must be a view of that storage for the two to match.
        EXPECT_EQ(FindControl(FrmAboutLayout(), expected[i].name), &control);
        names.insert(control.name);
    }
    EXPECT_EQ(names.size(), controls.size()) << "control names must be unique";
}

// These are the texts before Load runs; it then replaces "Application Title" with "Glyphery" and
// completes the bare "Version" with its numbers.
TEST(FrmAboutLayoutTable, DesignTimeTexts) {
    const WindowLayout& window = FrmAboutLayout();
    const std::pair<std::string_view, std::u16string_view> texts[] = {
        {"cmdOK", u"OK"},
        {"cmdSysInfo", u"&System Info..."},
        {"lblDescription(0)",
         u"A simple little debugging app I put together to list the ASCII values pasted to the text box."},
        {"lblTitle", u"Application Title"},
        {"lblVersion", u"Version"},
        {"lblDescription(2)", u""},
    };
    for (const auto& [name, text] : texts) {
        const ControlLayout* control = FindControl(window, name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->text, text) << name;
    }
    const ControlLayout* copyright = FindControl(window, "lblDescription(1)");
    ASSERT_NE(copyright, nullptr);
    // A copyright notice that fits its one-line label: the sign, the year and the maker.
    EXPECT_EQ(copyright->text, u"\u00A9 2026 Glyphery developers");
}

TEST(FrmAboutLayoutTable, PlacedControlsStayInsideTheClientArea) {
    const WindowLayout& window = FrmAboutLayout();
    for (const ControlLayout& control : window.controls) {
        EXPECT_GE(control.left, 0) << control.name;
        EXPECT_GE(control.top, 0) << control.name;
        // Touching the edge is allowed. The OK button ends at 3120 + 1260 = 4380 of 4440, and the
        // zero-sized lblDescription(2) passes at 0.
        EXPECT_LE(control.left + control.width, window.clientWidth) << control.name;
        EXPECT_LE(control.top + control.height, window.clientHeight) << control.name;
    }
}

}  // namespace
}  // namespace glyphery
