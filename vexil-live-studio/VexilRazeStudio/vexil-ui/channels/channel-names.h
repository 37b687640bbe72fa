#pragma once
// Platform names as the user sees them and as the policy groups them: the
// display text of a fixed name, the policy's own (per-language) names, the
// business services, the chat platforms and loose name comparison.
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vex-platform-names.h>

// "ORBIN Cloud B2B": the policy key of the signed-in user's business service;
// any other name unchanged.
QString OCB2BConvertChannelName(const QString &name);
QString OCB2BConvertChannelName(const QString &name, const QVariantMap &supportedPlatformsMap,
                                const QString &serviceName);

// Business services first (greatest key foremost, "OCP_" before each when
// withPrefix), then the fixed chat platforms in policy order.
QStringList getChatChannelNameList(bool withPrefix);
QStringList getChatChannelNameList(bool withPrefix, const QStringList &supportedPlatforms,
                                   const QVariantMap &supportedPlatformsMap);

// Lower case without runs of non-word characters; two names are loosely equal
// when these forms are.
QString simplifiedString(const QString &text);
bool isStringEqual(const QString &a, const QString &b);
