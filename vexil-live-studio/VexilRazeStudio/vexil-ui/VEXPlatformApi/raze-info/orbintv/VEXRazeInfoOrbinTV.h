#pragma once
// The ORBIN TV live-information dialog (main thread). Not built yet: the
// platform's own fields; it shows the channel and confirms or cancels.
#include <VEXRazeInfoBase.h>

#include <QVariantMap>

class VEXRazeInfoOrbinTV : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    VEXRazeInfoOrbinTV(VEXPlatformBase *platform, const QVariantMap &record, QWidget *parent = nullptr);
    ~VEXRazeInfoOrbinTV() override;

    const QVariantMap &record() const { return m_record; }

private:
    QVariantMap m_record;
};
