#pragma once
// The custom RTMP platform (main thread): a channel whose server address and
// stream key the user typed or picked. It hands them to the stream setup,
// gives the own live service the fields it needs to publish to the server,
// and shows a notice for Facebook and Tribu presets once live.
#include <VEXPlatformBase.h>

class VEXPlatformRtmp : public VEXPlatformBase
{
    Q_OBJECT
public:
    VEXPlatformRtmp() = default;
    ~VEXPlatformRtmp() override = default;

    int getServiceType() const override { return int(VEXServiceType::CustomRtmp); }
    void onPrepareRaze(bool value) override;
    void onAlRazeStarted(bool value) override;
    QString getShareUrlEnc() override;
    QJsonObject getRazeStartParams() override;
};
