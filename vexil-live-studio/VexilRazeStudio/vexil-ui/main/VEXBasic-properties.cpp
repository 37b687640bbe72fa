/*
 * Supplies the product's side of the source dialogs and reports what users do to sources. The
 * dialog hooks build the properties window, or prepare the filter forms before the base class
 * builds its own, and small forwarding methods answer the properties window's questions. Confirmed
 * edits, dropped sources and new group children are passed to the action log, with edits also
 * going to the platforms and the product's analytics.
 */
#include "VEXBasic.h"

#include <VEXPlatformApi.h>
#include "main-log.h"
#include "VEXAction-properties.h"
#include "VEXSourceAnalog.h"

#include <RIRBasicFilters.h>
#include <VEXBasicProperties.h>
#include <VEXFilterWindowForms.h>

QWidget *VEXBasic::createPropertiesDialog(rir_source_t *source, uint operationFlags)
{
    return new VEXBasicProperties(this, RIRSource(source), operationFlags);
}

QDialog *VEXBasic::createFiltersDialog(rir_source_t *source)
{
    VEXInstallFilterWindowForms();
    return RIRBasic::createFiltersDialog(source);
}

QString VEXBasic::propertiesFailedGuideText(int subCode) const
{
    return getFailedGuideText(subCode);
}

bool VEXBasic::propertiesChatChannelActive() const
{
    return hasActivedChatChannel();
}

int VEXBasic::propertiesViewerCountCheck() const
{
    return viewerCountCheckPlatform();
}

bool VEXBasic::propertiesCameraEffectsInstalled()
{
    return CheckKamvioInstalled();
}

void VEXBasic::propertiesOfferCameraEffectsInstall(QWidget *parent, const QString &title, const QString &content,
                                                   const QString &okTip, const QString &cancelTip)
{
    ShowInstallKamvioTips(parent, title, content, okTip, cancelTip);
}

void VEXBasic::sendPropertyAnalytics(RIRSource source, RIRData before, RIRData after, unsigned operationCode)
{
    // An edit is reported only with the source and both states present; otherwise none of the
    // three receivers hears of it.
    if (!source || !before || !after)
        return;
    action::CheckPropertyAction(source, before, after, operationCode);
    VEXPlatformApi::instance()->sendAnalogOnUserConfirm(source, before, after);
    sendVexilSourceAnalog(rir_source_get_id(source), before, after);
}

void VEXBasic::droppedSourceCreated(RIRSource source)
{
    if (!source)
        return;
    // Logged as an added source; with dual output on the new item gets its vertical twin.
    OnSourceCreated(rir_source_get_id(source));
    RIRDataAutoRelease settings(rir_source_get_settings(source));
    // A new source has no earlier state, so an empty data object stands in as the one to compare
    // with.
    action::CheckPropertyAction(source, RIRDataAutoRelease(rir_data_create()), RIRData(settings.Get()), 1);
}

void VEXBasic::groupChildrenAdded(const QStringList &childTypeIds)
{
    std::vector<QString> names;
    // The temporary UTF-8 buffer lives until the end of the statement, long enough for the call
    // that reads it.
    for (const QString &id : childTypeIds)
        names.push_back(action::GetActionSourceID(id.toUtf8().constData()));
    action::OnGroupChildAdded(names);
}
