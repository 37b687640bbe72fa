#pragma once
// The AfreecaTV login's cookie string, as the channel record keeps it. Not
// built yet: the login browser itself; the string is made from the cookies
// handed in.
#include <QMap>
#include <QString>
#include <QStringList>

class VEXAfreecaTVLoginInfo
{
public:
    // Every cookie as name=value, in name order, joined with ";" (no blank).
    static QString getCookies(const QMap<QString, QString> &cookies)
    {
        QStringList pairs;
        for (auto it = cookies.cbegin(); it != cookies.cend(); ++it)
            pairs << it.key() + QLatin1Char('=') + it.value();
        return pairs.join(QLatin1Char(';'));
    }
};
