#pragma once
// The main window as the product's properties dialog sees it: a window that
// implements the dialog's host interface, answers as set here and records
// what the dialog tells it.
#include <IPropertiesHost.h>

#include <QWidget>

#include <string>
#include <vector>

namespace vex::test {

class PropertiesHostFake : public QWidget, public IPropertiesHost
{
    Q_OBJECT
public:
    struct Analytics
    {
        std::string sourceName;
        std::string before; // the settings as JSON
        std::string after;
        unsigned flags = 0;
    };
    struct InstallOffer
    {
        QString title;
        QString content;
    };

    explicit PropertiesHostFake(QWidget *parent = nullptr);
    ~PropertiesHostFake() override;

    QString propertiesFailedGuideText(int subCode) const override;
    bool propertiesChatChannelActive() const override { return chatChannelActive; }
    int propertiesViewerCountCheck() const override { return viewerCountCheck; }
    bool propertiesCameraEffectsInstalled() override { return cameraEffectsInstalled; }
    void propertiesOfferCameraEffectsInstall(QWidget *parent, const QString &title, const QString &content,
                                             const QString &okTip, const QString &cancelTip) override;
    void sendPropertyAnalytics(RIRSource source, RIRData before, RIRData after, unsigned operationCode) override;
    void refreshSceneThumbnail() override { ++thumbnailRefreshes; }

    // Answers.
    QString failedGuideText;
    bool chatChannelActive = false;
    int viewerCountCheck = 0;
    bool cameraEffectsInstalled = true;
    // Records.
    mutable std::vector<int> failedGuideCodes;
    std::vector<Analytics> analytics;
    std::vector<InstallOffer> installOffers;
    int thumbnailRefreshes = 0;
};

} // namespace vex::test
