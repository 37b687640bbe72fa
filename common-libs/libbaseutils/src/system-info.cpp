/*
 * Provides the system's name and version as text, language codes, and URLs passed through
 * OMacManager. The functions are independent of each other and keep no state.
 */
#include "vex-system-info.h"

#include "vex-log-callbacks.h"

#include <QSysInfo>

#include "OMacManager.h"

QString vex_get_os_ver_string()
{
    const vex_mac_os_version_t version = vex_libutil_api_mac::vex_get_mac_systerm_ver();
    // The running system's own name where the desktop build writes "Mac": headers and
    // logs that said Mac here would name a system this is not.
    QString name = QSysInfo::productType();
    // An empty string has no first character to change; "ubuntu" becomes "Ubuntu".
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    return QStringLiteral("%1 %2.%3.%4").arg(name).arg(version.major).arg(version.minor).arg(version.patch);
}

int vex_get_os_language()
{
    return -1;
}

QString vex_get_os_language(vex_language_t language)
{
    // Indexed by the numeric value of vex_language_t, so the order must follow that enum: 2 gives
    // "en-US".
    static const char *const kCodes[] = {"zh-CN", "zh-TW", "en-US", "ko-KR", "vi-VN",
                                         "es-ES", "id-ID", "ja-JP", "pt-BR"};
    const int index = static_cast<int>(language);
    if (index < 0 || index >= static_cast<int>(std::size(kCodes)))
        return QStringLiteral("other");
    return QString::fromLatin1(kCodes[index]);
}

QUrl vex_mac_hmac_url(const QUrl &url, const QByteArray &key)
{
    const QString text = QString::fromUtf8(url.toEncoded(QUrl::FullyEncoded));
    const QString signedText = OMacManager::encryptUrl(text, QString::fromUtf8(key));
    // A null string means failure and is passed on as an empty QUrl.
    if (signedText.isNull())
        return QUrl();
    return QUrl::fromEncoded(signedText.toUtf8(), QUrl::TolerantMode);
}
