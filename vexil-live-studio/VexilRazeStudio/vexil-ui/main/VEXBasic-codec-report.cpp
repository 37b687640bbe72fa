// The codecs the core reports in use go to the product's analytics.
#include "VEXBasic.h"

#include <VEXPlatformApi.h>

void VEXBasic::productCodecReport(const QVariantMap &record)
{
    VEXPlatformApi::instance()->sendCodecAnalog(record);
}
