#pragma once
// The modal overview of the four capture permissions (screen, camera, microphone,
// accessibility) with a button each that asks for the permission or opens its settings
// pane (main thread). Behind the names stands the desktop layer of rir-ui/platform.
#include <platform.h>

#include <VEXDialogView.h>

#include <memory>

class QPushButton;
class Ui_RIRPermissions;

class RIRPermissions : public VEXDialogView
{
    Q_OBJECT

public:
    RIRPermissions(QWidget *parent, MacPermissionStatus capture, MacPermissionStatus video, MacPermissionStatus audio,
                   MacPermissionStatus accessibility);
    ~RIRPermissions() override;

    void SetStatus(QPushButton *button, MacPermissionStatus status, const QString &preference);

    Ui_RIRPermissions *Form() const { return ui.get(); }

private slots:
    void on_capturePermissionButton_clicked();
    void on_videoPermissionButton_clicked();
    void on_audioPermissionButton_clicked();
    void on_accessibilityPermissionButton_clicked();
    void on_continueButton_clicked();

private:
    std::unique_ptr<Ui_RIRPermissions> ui;
};
