// The camera-effects application controls of the properties form: starting
// the application on the right output, its not-installed hint and notice.
#include "properties-view.hpp"
#include "rir-app-text.h"

#include <VEXAlertView.h>
#include <VEXLoadingView.h>
#include <vex-frontend-api.h>
#include <vex-mac-wrappers.h>
#include <vex-ui-modal.h>

#include <rir/config-file.h>

// The application's global configuration (defined with the application object).
config_t *GetGlobalConfig();

static QString T(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// AddList and AddButton also use this test to give these two sources their special handling.
bool RIRPropertiesView::isVexilLensOrMobileSource()
{
    const std::string id = sourceId();
    return id == "vexil_lens" || id == "vexil_lens_mobile";
}

// Finds which of the three output names occurs in the text and returns its index from 0, or -1 if
// none does. A text containing CSTR_VEXIL_LEN2 but not CSTR_VEXIL_LEN1 gives 1; the first match
// wins.
int RIRPropertiesView::getVexilLensOutputIndexByText(const QString &text)
{
    const char *names[] = {CSTR_VEXIL_LEN1, CSTR_VEXIL_LEN2, CSTR_VEXIL_LEN3};
    for (int i = 0; i < 3; ++i)
        if (text.contains(QString::fromUtf8(names[i]), Qt::CaseSensitive))
            return i;
    return -1;
}

// Reads the device name stored in the source itself, not the form's values. Gives -1 without a
// source or when the name matches no output.
int RIRPropertiesView::getVexilLensOutputIndex()
{
    RIRSource source = editedSource();
    if (!source)
        return -1;
    RIRDataAutoRelease stored = rir_source_get_settings(source);
    const char *device = rir_data_get_string(stored, "device_name");
    return getVexilLensOutputIndexByText(QString::fromUtf8(device ? device : ""));
}

// Without the application installed only the install hint is shown. If the source uses the second
// output, the index is 1 and the application starts with --output_cam=1. An unknown output starts
// it without that argument, and then without the mobile tab as well.
void RIRPropertiesView::OnOpenVexilLensClicked()
{
    const bool isMobile = sourceId() == "vexil_lens_mobile";
    QString path;
    if (!vex_is_install_kam_vio(path)) {
        showLensUninstallTips(isMobile);
        return;
    }
    QStringList arguments{"--display_control=top"};
    const int index = getVexilLensOutputIndex();
    if (index != -1) {
        arguments << QString("--output_cam=%1").arg(index);
        if (isMobile)
            arguments << "--active_tab=mobile";
    }
    vex_open_kam_vio(arguments, this, isMobile);
    vex_set_current_lens(index);
}

// A non-negative index is used as it is; a negative one is worked out from the device text. If
// that finds no output, nothing is started. When the application is not installed, the hint is
// shown except for capture devices flagged by isAvCapture.
void WidgetInfo::DeviceChanged(int index, QString deviceText, bool isAvCapture, bool isLensMobile)
{
    QString path;
    if (vex_is_install_kam_vio(path)) {
        if (index < 0)
            index = RIRPropertiesView::getVexilLensOutputIndexByText(deviceText);
        if (index == -1)
            return;
        const QStringList arguments{"--display_control=keep", QString("--output_cam=%1").arg(index)};
        vex_open_kam_vio(arguments, view, isLensMobile);
        vex_set_current_lens(index);
        return;
    }
    if (!isAvCapture)
        view->showLensUninstallTips(isLensMobile);
}

void RIRPropertiesView::showLensUninstallTips(bool isMobile)
{
    const QString text = T(isMobile ? "main.property.mobile.install" : "main.property.lens.install");
    QWidget *parent = vex_get_toplevel_view(this, vex_get_main_view().data());
    vex_show_kam_vio_uninstall(parent, T("Alert.Title"), text, T("Main.cam.install.now"),
                               T("main.property.lens.later"));
}

void RIRPropertiesView::showOpenLensLoading(bool loading)
{
    // The state is kept in the view as well, because the button may not exist yet; AddButton
    // applies it to each button it creates.
    isLensLoading = loading;
    if (lensButton)
        lensButton->setLoading(loading);
}

// Asks whether to open the application, unless the user has ticked "don't show again" for this
// kind of source. Each kind has its own configuration key. Without a configuration the notice
// appears every time and the tick is not stored.
void RIRPropertiesView::showOpenLensNotice(bool isMobile)
{
    const char *key = isMobile ? "NotRemindScanQRcode" : "NotRemindOpenLens";
    config_t *config = GetGlobalConfig();
    if (config && config_get_bool(config, "General", key))
        return;
    QStringList arguments{"--display_control=top"};
    if (isMobile)
        arguments << "--active_tab=mobile"
                  << "--tip_key=mobile_connect_tip"
                  << "--select_mobile_cam=2";
    const int index = getVexilLensOutputIndex();
    if (index != -1)
        arguments << QString("--output_cam=%1").arg(index);

    // The view can be destroyed while the dialog is open, so no member may be touched afterwards
    // until the guard has been checked.
    QPointer<RIRPropertiesView> guard(this);
    const VEXAlertView::NamedButtons buttons{{QDialogButtonBox::Open, T("main.property.vexil.mobile.open")},
                                             {QDialogButtonBox::No, T("Close")}};
    const VEXAlertView::Result result = VEXAlertView::information(
        this, T("Confirm"),
        T(isMobile ? "main.property.mobile.scan.QRcode.tips" : "main.property.vexil.open.lens.tips"),
        T("main.property.vexil.dont.show.again"), buttons, QDialogButtonBox::No);
    if (!guard)
        return;
    // The tick is saved whichever button was chosen.
    if (result.isChecked && config) {
        config_set_bool(config, "General", key, true);
        config_save_safe(config, "tmp", nullptr);
    }
    if (result.button == QDialogButtonBox::Open) {
        vex_open_kam_vio(arguments, this, true);
        vex_set_current_lens(index);
    }
}

// A null id means the source of this view. The answer is false for one source id only.
bool RIRPropertiesView::getIsCustomContentMargins(const char *id)
{
    if (id)
        return std::string(id) != "vexil_background_template_source";
    const std::string own = sourceId();
    return own != "vexil_background_template_source";
}
