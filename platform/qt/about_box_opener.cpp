// The About box's life and its System Info button, joined to the launcher and the message box.
#include "platform/qt/about_box_opener.h"

#include "about/start_sys_info.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/plain_message_box.h"
#include "platform/qt/qt_text.h"

namespace glyphery::qt {

AboutBoxOpener::AboutBoxOpener(const CodePage& page, RegistryApi& registry)
    : page_(page), registry_(registry), shell_([this](std::u16string_view text, std::u16string_view caption) {
          ShowPlainMessage(dialog_, ToQString(text), ToQString(caption));
      }) {}

void AboutBoxOpener::Open(QWidget* owner) {
    if (!dialog_) {
        dialog_ = new AboutDialog(owner);
        QObject::connect(dialog_, &AboutDialog::SysInfoRequested, dialog_,
                         [this] { StartSysInfo(registry_, page_, shell_); });
    }
    dialog_->OpenModal();
}

}  // namespace glyphery::qt
