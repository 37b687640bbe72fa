#include "VEXBasic.h"
#include "main-log.h"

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
    if (!source || !before || !after)
        return;
    const char *id = rir_source_get_unversioned_id(source);
    VEX_LOG_INFO(MAIN_PROPERTY_MODULE, "confirmed properties of a %s source, flags %u", id ? id : "", operationCode);
}
