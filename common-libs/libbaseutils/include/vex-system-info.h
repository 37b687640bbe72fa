#pragma once

// System queries of the platform layer in their exported forms.

#include <QString>
#include <QUrl>
#include <QByteArray>

#include "vex-mac-api.h"

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

enum vex_language_t : int {
    VEX_LANGUAGE_ZH_CN = 0,
    VEX_LANGUAGE_ZH_TW,
    VEX_LANGUAGE_EN_US,
    VEX_LANGUAGE_KO_KR,
    VEX_LANGUAGE_VI_VN,
    VEX_LANGUAGE_ES_ES,
    VEX_LANGUAGE_ID_ID,
    VEX_LANGUAGE_JA_JP,
    VEX_LANGUAGE_PT_BR,
};

// "<OS name> major.minor.patch" of the running system, for example "Debian 12.5.0".
QString vex_get_os_ver_string();
int vex_get_os_language();
QString vex_get_os_language(vex_language_t language);

// The URL signed with the key by the URL-signing library; empty when it gives nothing.
QUrl vex_mac_hmac_url(const QUrl &url, const QByteArray &key);

VEX_BASEUTILS_END_EXPORTS
