/*
 * Copies the arguments of its recorded calls into public vectors in the order they arrive, and
 * answers from public fields, so a test sets the answers first and reads the records afterwards.
 */
#include "vex-properties-host-fake.h"

#include <rir/rir.h>

namespace vex::test {

namespace {

std::string json(const RIRData &data)
{
    // An empty handle or a null text becomes an empty string, because std::string must not be
    // built from a null pointer.
    const char *text = data ? rir_data_get_json(data) : nullptr;
    return text ? text : "";
}

} // namespace

PropertiesHostFake::PropertiesHostFake(QWidget *parent) : QWidget(parent) {}

PropertiesHostFake::~PropertiesHostFake() = default;

QString PropertiesHostFake::propertiesFailedGuideText(int subCode) const
{
    failedGuideCodes.push_back(subCode);
    return failedGuideText;
}

void PropertiesHostFake::propertiesOfferCameraEffectsInstall(QWidget *, const QString &title, const QString &content,
                                                             const QString &, const QString &)
{
    installOffers.push_back({title, content});
}

void PropertiesHostFake::sendPropertyAnalytics(RIRSource source, RIRData before, RIRData after, unsigned operationCode)
{
    // Name and settings are turned into strings during the call, so the record does not depend on
    // the handles later.
    const char *name = source ? rir_source_get_name(source) : nullptr;
    analytics.push_back({name ? name : "", json(before), json(after), operationCode});
}

} // namespace vex::test
