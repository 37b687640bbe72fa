#pragma once
// The records the Facebook lists are made of, each read from one object of a
// Graph reply's "data" array (a missing key gives an empty text).
#include <QJsonObject>
#include <QString>

struct FacebookGroupInfo
{
    FacebookGroupInfo() = default;
    explicit FacebookGroupInfo(const QJsonObject &object);
    QString id;
    QString name;
};

struct FacebookPageInfo
{
    FacebookPageInfo() = default;
    explicit FacebookPageInfo(const QJsonObject &object);
    QString id;
    QString name;
    // The page's own token, used for lives on that page.
    QString accessToken;
};

struct FacebookGameInfo
{
    FacebookGameInfo() = default;
    explicit FacebookGameInfo(const QJsonObject &object);
    QString id;
    QString name;
};

// One timeline privacy option: the value Graph takes and its shown name.
struct FacebookPrivacyInfo
{
    QString privacyId;
    QString privacyName;
};

// A JSON value as text: strings unchanged, numbers as "%g" with 6 digits,
// booleans as "true"/"false"; anything else gives the default.
QString vex_facebook_json_text(const QJsonObject &object, const QString &key, const QString &defaultText = {});
