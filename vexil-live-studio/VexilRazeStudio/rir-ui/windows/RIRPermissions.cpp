/*
 * Shows one button per permission and lets its state decide what a click does. SetStatus() stores
 * the status on the button as a property, which the camera and microphone handlers read back to
 * choose between asking for access and opening the settings. Screen capture and accessibility take
 * no such branch: their handlers open the settings and then run the prompting check, and leave the
 * button as it was.
 */
#include "RIRPermissions.h"

#include "recording-tools-resources.h"
#include "ui_RIRPermissions.h"

#include <RIRApp.h>
#include <rir-app-text.h>

#include <VEXAlertView.h>
#include <vex-ui-css.h>

#include <rir/config-file.h>

#include <QPushButton>

namespace {

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// Opens the desktop's settings for the permission; where the desktop has none the click would show nothing,
// so the user is told what the studio needs instead.
// The notice names what this permission is about on such a desktop (one text for all told a camera's user
// about screen capture).
void openSettings(QWidget *parent, const char *pane, const char *nameKey)
{
    // True means the settings were opened and nothing more needs saying; the notice below is for
    // the other case.
    if (OpenMacOSPrivacyPreferences(pane))
        return;
    // The second sentence has its own text key built from the name key:
    // "MacPermissions.Item.Camera" leads to "MacPermissions.Item.Camera.NoSettingsWindow".
    const QByteArray aboutKey = QByteArray(nameKey) + ".NoSettingsWindow";
    VEXAlertView::information(parent, text("MacPermissions.Title"),
                              text("MacPermissions.NoSettingsWindow").replace(QStringLiteral("%1"), text(nameKey)) +
                                  QLatin1Char(' ') + text(aboutKey.constData()));
}

} // namespace

RIRPermissions::RIRPermissions(QWidget *parent, MacPermissionStatus capture, MacPermissionStatus video,
                               MacPermissionStatus audio, MacPermissionStatus accessibility)
    : VEXDialogView(parent), ui(std::make_unique<Ui_RIRPermissions>())
{
    vex_recording_tools_resources();
    vex_add_css(this, {QStringLiteral("RIRPermissions")});
    ui->setupUi(content());
    setWindowTitle(text("MacPermissions.Title"));
    // Escape closes it as its OK does, without the answer OK remembers.
    setEscapeCloseEnabled(true);
    // The base size goes through calcSize() once, and the same result serves as both the initial
    // and the current size.
    const QSize size = calcSize(QSize(620, 582));
    initSize(size);
    resize(size);

    connect(ui->capturePermissionButton, &QPushButton::clicked, this,
            &RIRPermissions::on_capturePermissionButton_clicked);
    connect(ui->videoPermissionButton, &QPushButton::clicked, this, &RIRPermissions::on_videoPermissionButton_clicked);
    connect(ui->audioPermissionButton, &QPushButton::clicked, this, &RIRPermissions::on_audioPermissionButton_clicked);
    connect(ui->accessibilityPermissionButton, &QPushButton::clicked, this,
            &RIRPermissions::on_accessibilityPermissionButton_clicked);
    connect(ui->continueButton, &QPushButton::clicked, this, &RIRPermissions::on_continueButton_clicked);

    SetStatus(ui->capturePermissionButton, capture, text("MacPermissions.Item.ScreenRecording"));
    SetStatus(ui->videoPermissionButton, video, text("MacPermissions.Item.Camera"));
    SetStatus(ui->audioPermissionButton, audio, text("MacPermissions.Item.Microphone"));
    SetStatus(ui->accessibilityPermissionButton, accessibility, text("MacPermissions.Item.Accessibility"));
}

RIRPermissions::~RIRPermissions() = default;

// Sets the button's text, enabled state and "status" property together, so they cannot disagree. A
// granted permission disables the button, as there is nothing left to ask. Any status other than
// undetermined or authorized ends in the last branch, which offers the settings.
void RIRPermissions::SetStatus(QPushButton *button, MacPermissionStatus status, const QString &preference)
{
    if (status == kPermissionNotDetermined) {
        button->setText(text("MacPermissions.RequestAccess"));
        button->setEnabled(true);
    } else if (status == kPermissionAuthorized) {
        button->setText(text("MacPermissions.AccessGranted"));
        button->setEnabled(false);
    } else {
        button->setText(text("MacPermissions.OpenPreferences").replace(QStringLiteral("%1"), preference));
        button->setEnabled(true);
    }
    // Stored as an int because the click handlers read it with toInt() and compare it with the
    // enum value.
    button->setProperty("status", int(status));
}

void RIRPermissions::on_capturePermissionButton_clicked()
{
    openSettings(this, "ScreenCapture", "MacPermissions.Item.ScreenRecording");
    CheckPermissionWithPrompt(kScreenCapture, true);
}

// The first click asks for access and feeds the answer to SetStatus(). If the answer is a refusal,
// the stored status is no longer kPermissionNotDetermined, so the next click opens the settings
// instead of asking again.
void RIRPermissions::on_videoPermissionButton_clicked()
{
    if (ui->videoPermissionButton->property("status").toInt() == kPermissionNotDetermined) {
        const MacPermissionStatus status = CheckPermissionWithPrompt(kVideoDeviceAccess, true);
        SetStatus(ui->videoPermissionButton, status, text("MacPermissions.Item.Camera"));
    } else {
        openSettings(this, "Camera", "MacPermissions.Item.Camera");
    }
}

// Follows the same two steps as the camera button, with the microphone's own status, so answering
// one leaves the other as it was.
void RIRPermissions::on_audioPermissionButton_clicked()
{
    if (ui->audioPermissionButton->property("status").toInt() == kPermissionNotDetermined) {
        const MacPermissionStatus status = CheckPermissionWithPrompt(kAudioDeviceAccess, true);
        SetStatus(ui->audioPermissionButton, status, text("MacPermissions.Item.Microphone"));
    } else {
        openSettings(this, "Microphone", "MacPermissions.Item.Microphone");
    }
}

// The settings come first and the prompting check second. The check's result is not used, so the
// button keeps the status given to the constructor.
void RIRPermissions::on_accessibilityPermissionButton_clicked()
{
    openSettings(this, "Accessibility", "MacPermissions.Item.Accessibility");
    CheckPermissionWithPrompt(kAccessibility, true);
}

void RIRPermissions::on_continueButton_clicked()
{
    // Without a global config the answer is not recorded, but the dialog still closes.
    if (config_t *config = GetGlobalConfig())
        config_set_int(config, "General", "MacOSPermissionsDialogLastShown", 1);
    close();
}
