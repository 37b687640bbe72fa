#include "VEXAfreecaTVLoginInfo.h"

#include <login-flows.h>

#include <vex-deployment.h>

#include <QStringList>

VEXAfreecaTVLoginInfo::VEXAfreecaTVLoginInfo()
    : VEXPluginLoginInfo(
          {QStringLiteral("afreecaTV"), 7, Channel, QStringLiteral("images/afreecatv.svg"), 0, QString()})
{
}

QString VEXAfreecaTVLoginInfo::getCookies(const QMap<QString, QString> &cookies)
{
    QStringList pairs;
    for (auto it = cookies.cbegin(); it != cookies.cend(); ++it)
        pairs.append(it.key() + QLatin1Char('=') + it.value());
    return pairs.join(QLatin1Char(';'));
}

bool VEXAfreecaTVLoginInfo::loginWithAccount(QHash<QString, QVariant> &result, UseFor, QWidget *parent) const
{
    const QUrl start(vex_deployment_value(QStringLiteral("hosts.afreecaWeb")) + QLatin1Char('/'));
    const QUrl login =
        vex_login_url_with_query(QUrl(vex_deployment_value(QStringLiteral("hosts.afreecaLogin")) + QLatin1Char('/')),
                                 {{QStringLiteral("request_uri"), start.toString()}});
    return vex_login_through_cookies(result, login, start, name(), parent, &VEXAfreecaTVLoginInfo::getCookies);
}
