#pragma once

// The sign-in descriptor that each platform-login plug-in registers.

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <functional>

#include "vex-frontend-export.h"

VEX_FRONTEND_BEGIN_EXPORTS

class QWidget;

class VEXLoginInfo
{
public:
    enum UseFor {
        Other = 0x1,
        Channel = 0x2,
        OrbinShoppingStore = 0x4,
    };
    using AsyncDone = std::function<void(bool, const QHash<QString, QVariant> &)>;

    virtual ~VEXLoginInfo();
    virtual UseFor useFor() const = 0;
    virtual int platform() const = 0;
    virtual QString name() const = 0;
    virtual QString icon(UseFor use) const = 0;
    virtual int channelSupport() const;
    // 0: the sign-in is loginWithAccount, anything else: loginWithAccountAsync.
    virtual int loginWithAccountImplementType() const;
    virtual bool loginWithAccount(QHash<QString, QVariant> &result, UseFor use, QWidget *parent) const;
    virtual void loginWithAccountAsync(const AsyncDone &done, UseFor use, QWidget *parent) const;
    virtual QString rtmpUrl() const;
    virtual bool rtmpView(QJsonObject &result, UseFor use, QWidget *parent) const;
};

VEX_FRONTEND_END_EXPORTS
