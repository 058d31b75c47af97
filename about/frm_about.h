// The About box's Load step, run on every opening, over a view that any toolkit can implement.
#pragma once

#include <string>
#include <string_view>

namespace glyphery {

inline constexpr std::string_view kAboutTitleLabel = "lblTitle";
inline constexpr std::string_view kAboutVersionLabel = "lblVersion";

// What the Load step writes to: the window caption and a label's text by its layout name.
class AboutView {
public:
    virtual ~AboutView() = default;
    virtual void SetCaption(std::u16string_view caption) = 0;
    virtual void SetLabelText(std::string_view controlName, std::u16string_view text) = 0;
};

// "Version 1.2.3" for major 1, minor 2, revision 3.
std::u16string VersionText(int major, int minor, int revision);

// Caption "About <title>", then the version label, then the title label.
void LoadFrmAbout(AboutView& view);

}  // namespace glyphery
