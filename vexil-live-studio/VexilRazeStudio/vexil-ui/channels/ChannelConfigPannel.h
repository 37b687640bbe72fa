#pragma once
// The pop-up bar of one channel capsule: the enable switch with every
// selection rule, the dual-output side button and menu, the live-information
// and share buttons and the configuration menu (disconnect, platform pages).
// It acts on the channel store by the channel's id; it is refreshed by its
// capsule, never by itself.
#include <QFrame>
#include <QProxyStyle>
#include <QUrl>
#include <QVariantMap>

class QLabel;
class QMenu;
class QPushButton;
class QSpacerItem;

class CustomStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};

class ChannelConfigPannel : public QFrame
{
    Q_OBJECT
public:
    enum OUTPUTDIRECTION { horizontal = 0, vertical = 1, none = 2 };
    Q_ENUM(OUTPUTDIRECTION)

    explicit ChannelConfigPannel(QWidget *parent = nullptr);
    ~ChannelConfigPannel() override;

    void setChannelID(const QString &uuid);
    const QString &channelID() const { return uuid; }
    void updateUI();
    void setDualOutput(bool dualOutputOn);
    void updateUISpacing(bool dualOutputOn);
    void setNoSetDirectionUI();
    void setHorizontalOutputUI();
    void setVerticalOutputUI();
    void closeDualOutputUI();
    void shiftState(const QVariantMap &record);
    void toChannelTypeState(int status, const QVariantMap &record);
    void toRTMPTypeState(bool living);

    // A platform page for the channel's record, or an empty address when the
    // page cannot be made; only http and https addresses are ever opened.
    static QUrl platformPageUrl(const QString &hostKey, const QString &pathPattern, const QString &segment);
    static bool openPlatformPage(const QUrl &url);

    QPushButton *enableSwitch() const { return switchButton; }
    QPushButton *directionButton() const { return dualOutputBtn; }
    QPushButton *infoButton() const { return showInfoBtn; }
    QPushButton *shareButton() const { return shareBtn; }
    QPushButton *configButton() const { return configBtn; }
    QMenu *directionMenu() const { return dualMenu; }
    int direction() const { return currentDirection; }

    bool deleteAsking = false;
    bool configMenuShowing = false;
    bool dualMenuShowing = false;

public slots:
    void onShowDualoutputMenu();
    void on_EnableSwitch_toggled(bool checked);
    void on_showInfoBtn_clicked();
    void on_ShareBtn_clicked();
    void on_ConfigBtn_clicked();
    void askDeleteChannel();
    void onClickHorizontalOutput();
    void onClickVerticalOutput();
    void onClickNoSetOutput();
    void resetActionsState();
    void doChildrenExclusive(bool &handled);
    void checkExclusiveChannel(bool &handled);
    bool showSelectedLimitedAlert(const QString &source);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void setDirectionLook(int direction, const char *orientation, bool alwaysVisible);
    void storeDirection(int side, void (ChannelConfigPannel::*look)());
    void setSwitchChecked(bool checked);
    QString displayName(const QString &channelName) const;

    QString uuid;
    int currentDirection = none;
    QMenu *dualMenu = nullptr;
    CustomStyle *menuStyle = nullptr;
    QPushButton *switchButton = nullptr;
    QPushButton *dualOutputBtn = nullptr;
    QLabel *dualOutputIcon = nullptr;
    QLabel *arrowIcon = nullptr;
    QLabel *separator = nullptr;
    QPushButton *showInfoBtn = nullptr;
    QPushButton *shareBtn = nullptr;
    QPushButton *configBtn = nullptr;
    // Spacers A to H; G keeps its form size.
    QSpacerItem *spacers[8] = {};
};
