// The About box in Qt Widgets: a fixed-size modal dialog over a background picture.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

#include <string_view>

#include "about/frm_about.h"
#include "core/window_layout.h"

namespace glyphery::qt {

class AboutDialog : public QDialog, public AboutView {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // Loads the box afresh, centres it on its owner and shows it modally. Returns when it
    // closes (OK, Enter, Esc or the close button) with QDialog's result code.
    int OpenModal();

    // The Qt object name of a control of FrmAboutLayout(): "lblDescription(1)" becomes
    // "lblDescription_1", plain names stay as they are.
    static QString ObjectNameFor(std::string_view layoutName);

    void SetCaption(std::u16string_view caption) override;
    void SetLabelText(std::string_view controlName, std::u16string_view text) override;

signals:
    // The System Info button was pressed; the box stays open.
    void SysInfoRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Puts every control back at its place and design-time text for the current screen.
    void ApplyLayout();
    void CentreOnOwner();

    QPixmap background_;
};

}  // namespace glyphery::qt
