// The About box's Load step: caption, version and title from the application's identity.
#include "about/frm_about.h"

#include <string>

#include "core/app_identity.h"

namespace glyphery {
namespace {

// Composes the strings the About box shows and pushes them into an AboutView. LoadFrmAbout reads
// the identity constants, and VersionText joins the three version numbers with dots through
// AppendNumber.
void AppendNumber(std::u16string& out, int value) {
    // to_string yields only ASCII characters, so widening each one keeps its value.
    for (const char digit : std::to_string(value)) out.push_back(static_cast<char16_t>(digit));
}

}  // namespace

std::u16string VersionText(int major, int minor, int revision) {
    std::u16string text = u"Version ";
    AppendNumber(text, major);
    text.push_back(u'.');
    AppendNumber(text, minor);
    text.push_back(u'.');
    AppendNumber(text, revision);
    return text;
}

void LoadFrmAbout(AboutView& view) {
    std::u16string caption = u"About ";
    caption += kAppTitle;
    view.SetCaption(caption);
    view.SetLabelText(kAboutVersionLabel, VersionText(kVersionMajor, kVersionMinor, kVersionRevision));
    view.SetLabelText(kAboutTitleLabel, kAppTitle);
}

}  // namespace glyphery
