#pragma once
// The bar over the two previews while dual output is on (main thread). Each
// half names its canvas and shows the platform icons of the channels that
// send to it; two toggles show or hide the previews and a settings button
// opens the video settings. When the bar gets narrow a half drops its name
// first, then its icons, and the settings button keeps only its gear; they
// come back in the opposite order when there is room again.
#include <channel-data.h>

#include <QFrame>
#include <QString>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;

class VEXDualOutputTitle : public QFrame
{
    Q_OBJECT
public:
    explicit VEXDualOutputTitle(QWidget *parent = nullptr);

public slots:
    // Sides: 0 none, 1 horizontal, 2 vertical.
    void onPlatformChanged(const QString &id, channel_data::ChannelDualOutput outputType);
    void addPlatformIcon(const QString &id, bool bMain);
    void removePlatformIcon(const QString &id);
    bool removePlatformIcon(QHBoxLayout *layout, const QString &id);
    void initPlatformIcon();
    void showHorizontalDisplay(bool visible);
    void showVerticalDisplay(bool visible);
    void checkSettingButtonWidth();
    void checkHPlatformTooLarge();
    void checkHPlatformIsEnough();
    void checkVPlatformTooLarge();
    void checkVPlatformIsEnough();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // One half of the bar: its container, name, dot, icons and what the
    // overflow rules last measured.
    struct Half
    {
        QWidget *parent = nullptr;
        QWidget *widget = nullptr;
        QLabel *title = nullptr;
        QLabel *circle = nullptr;
        QHBoxLayout *layout = nullptr;
        bool titleVisible = true;
        int titleNeedWidth = 0;
        bool iconsVisible = true;
        int iconsNeedWidth = 0;
    };

    void buildHalf(Half &half, const char *orientationIcon, const char *titleKey, const char *circleName);
    Half &halfOf(const QHBoxLayout *layout);
    bool isIconExists(QHBoxLayout *layout, const QString &id);
    void resizePaltformParent();
    void checkTooLarge(Half &half);
    void checkIconsTooLarge(Half &half);
    void checkIsEnough(Half &half);
    void setIconsShown(Half &half, bool shown);
    void showDisplay(Half &half, QPushButton *button, bool visible, const char *hideKey, const char *showKey);
    // Runs the step later on this bar, unless the bar is gone by then.
    void later(std::function<void()> step);

    QPushButton *buttonHPreview = nullptr;
    QPushButton *buttonVPreview = nullptr;
    Half horizontal;
    Half vertical;
    QRadioButton *buttonSetting = nullptr;
    int settingTextWidth = 0;
    bool layoutEventsEnabled = true;
};
