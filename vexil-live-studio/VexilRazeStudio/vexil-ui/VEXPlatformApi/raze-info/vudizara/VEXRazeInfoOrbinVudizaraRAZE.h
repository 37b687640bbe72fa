#pragma once
// The Orbin Vudizara RAZE live-information dialog (main thread). Not built yet: the
// platform's own fields; it shows the channel and confirms or cancels.
#include <VEXRazeInfoBase.h>

#include <QVariantMap>

class VEXRazeInfoOrbinVudizaraRAZE : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    VEXRazeInfoOrbinVudizaraRAZE(VEXPlatformBase *platform, const QVariantMap &record, QWidget *parent = nullptr);
    ~VEXRazeInfoOrbinVudizaraRAZE() override;

    const QVariantMap &record() const { return m_record; }

private:
    QVariantMap m_record;
};
