#pragma once
// Platform names as the user sees them: the display text of a fixed name, else
// the policy's own (per-language) name.
#include <QString>
#include <QVariantMap>

// The locale's text of the first known platform fragment in the name, else
// the policy's display name, else the name itself.
QString translatePlatformName(const QString &platformName);

// The policy's display name of a platform in the current language ("EN" when
// the language has none), else the name itself.
QString channelNameConvertMultiLang(const QString &name);
QString channelNameConvertMultiLang(const QString &name, const QVariantMap &supportedPlatformsMap,
                                    const QString &languageShort);
