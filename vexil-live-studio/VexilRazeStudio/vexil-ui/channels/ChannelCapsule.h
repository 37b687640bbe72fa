/*
 * A QFrame tied to one channel id that turns that channel's record, a QVariantMap, into child
 * widgets. The state methods and the update methods take the record as an argument, so one
 * snapshot can be passed through them. Accessors hand out the inner widgets without giving up
 * ownership, and tell whether the statistics timer is running.
 */
#pragma once
// One selected channel in the channels bar: round avatar with the platform
// badge, name, dual-output side marker, on/off badge, second line, error
// line and, while live, the viewer and like counts (polled every 5 s).
// Hovering shows its configuration panel. It only reads the channel store;
// the channels area calls updateUi whenever the channel changes.
#include <QFrame>
#include <QTimer>
#include <QVariantMap>

// Pointers are the sole use of these types here, so forward declarations are enough; code that
// calls into them has to include their headers itself.
class ChannelConfigPannel;
class ComplexHeaderIcon;
class QLabel;

// " 1234 " -> "1.23K"; below 1000 or not a number: the simplified text.
void formatNumber(QString &text);
QString getStatisticsImage(const QString &path, bool asIs);
QString createStatisticsCss(const QString &path);

class ChannelCapsule : public QFrame
{
    Q_OBJECT
public:
    explicit ChannelCapsule(QWidget *parent = nullptr);
    ~ChannelCapsule() override;

    void setChannelID(const QString &id);
    // Returns a reference to the member, so take a copy before anything that may delete the
    // capsule.
    const QString &channelID() const { return channelId; }
    // Stored as a plain pointer and null until set; the capsule does not learn of its deletion, so
    // the boundary has to outlive its use here.
    void setViewBoundary(QWidget *boundary) { viewBoundary = boundary; }
    void updateUi(bool flushPostedEvents = false);
    void setDualOutput(bool on);
    bool isOnLine() const;
    bool isSelectedDisplay() const;
    bool isYoutube();
    bool updateStatisticInfo();
    bool switchUpdateStatisticInfo(bool run);
    void delayUpdateText();
    bool isPannelOutOfView() const;

    void shiftState(const QVariantMap &record);
    void normalState(const QVariantMap &record);
    void channelTypeState(const QVariantMap &record);
    void RTMPTypeState(const QVariantMap &record);
    void errorState(const QVariantMap &record);
    void waitingState(const QVariantMap &record);
    // A channel that is not initialised yet is drawn just like a waiting one, so a change to
    // waitingState shows in both cases.
    void unInitializeState(const QVariantMap &record) { waitingState(record); }
    void updateIcons(const QVariantMap &record);
    void updateTextFrames(const QVariantMap &record);
    void updateErrorLabel(const QVariantMap &record);
    void setOnLine(bool on);
    void setHorizontalOutputUI();
    void setVerticalOutputUI();
    void closeDualOutputUI();
    QString translatePublicString(const QString &platform, const QString &text);

    ChannelConfigPannel *pannel() const { return configPannel; }
    ComplexHeaderIcon *headerIcon() const { return userIcon; }
    QLabel *nameLabel() const { return userName; }
    QLabel *secondLine() const { return catogeryName; }
    QLabel *errorLabel() const { return errorText; }
    QLabel *stateBadge() const { return stateActive; }
    QLabel *directionMarker() const { return outputDirection; }
    QLabel *viewerNumber() const { return viewerNumberLabel; }
    QLabel *likeNumber() const { return likeNumberLabel; }
    QFrame *statisticsRow() const { return channelInfo; }
    // Reports the timer alone: true means polling is scheduled, not that figures have arrived.
    bool statisticsRunning() const { return statisticsTimer.isActive(); }

private slots:
    void showConfigPannel();
    void hideConfigPannel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initializeConfigPannel();
    void retranslate();
    void applyLook(const QVariantMap &record, bool rtmp);

    QString channelId;
    // Starts null, so pannel() returns null until a panel has been made.
    ChannelConfigPannel *configPannel = nullptr;
    // A member by value, so it stops with the capsule and cannot fire into a destroyed object.
    QTimer statisticsTimer;
    QVariantMap lastRecord;
    QWidget *viewBoundary = nullptr;

    QFrame *headerPart = nullptr;
    ComplexHeaderIcon *userIcon = nullptr;
    QFrame *infoPart = nullptr;
    QFrame *textFrame = nullptr;
    QFrame *nickNameFrame = nullptr;
    QLabel *userName = nullptr;
    QLabel *outputDirection = nullptr;
    QLabel *stateActive = nullptr;
    QFrame *catogeryFrame = nullptr;
    QLabel *catogeryName = nullptr;
    QFrame *errorFrame = nullptr;
    QLabel *errorText = nullptr;
    QFrame *channelInfo = nullptr;
    QFrame *viewerFrame = nullptr;
    QLabel *viewerPicLabel = nullptr;
    QLabel *viewerNumberLabel = nullptr;
    QFrame *likeInfo = nullptr;
    QLabel *likePicLabel = nullptr;
    QLabel *likeNumberLabel = nullptr;
};
