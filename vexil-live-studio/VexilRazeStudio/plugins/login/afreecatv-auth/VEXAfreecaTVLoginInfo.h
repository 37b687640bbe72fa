#pragma once
// The afreecaTV sign-in: the service's own sign-in page in the product's browser
// dialog; once it reaches the start page, every cookie of the sign-in browser is
// the channel's "cookie", which the afreecaTV web client sends unchanged.
#include <VEXPluginLoginInfo.h>

#include <QMap>
#include <QString>

class __attribute__((visibility("default"))) VEXAfreecaTVLoginInfo : public VEXPluginLoginInfo
{
public:
    VEXAfreecaTVLoginInfo();

    bool loginWithAccount(QHash<QString, QVariant> &result, UseFor use, QWidget *parent) const override;

    // Each cookie as its name, "=" and its value, in name order, joined with ";".
    static QString getCookies(const QMap<QString, QString> &cookies);
};
