/*
 * Declares a frame that is tied to a channel by its id and shows that channel from record maps
 * passed to its state methods. Setting the id only stores it, so a caller that reuses a capsule
 * for another channel must also call an update method before the new one is seen. The label
 * accessors hand out the inner widgets themselves, not copies of their text.
 */
#pragma once
// The one-row form of a channel in the channels bar's folded list: a small
// round platform icon, the name and the viewer and like counts. The channels
// area alone decides when it shows; it only reads the channel store.
#include <QFrame>
#include <QTimer>
#include <QVariantMap>

class QLabel;

class ChannelFoldCapsule : public QFrame
{
    Q_OBJECT
public:
    explicit ChannelFoldCapsule(QWidget *parent = nullptr);
    ~ChannelFoldCapsule() override;

    void setChannelID(const QString &id) { channelId = id; }
    // The reference points into the capsule: it follows the next setChannelID and ends with the
    // widget, so copy it to keep it.
    const QString &channelID() const { return channelId; }
    void updateUi();
    bool updateStatisticInfo();
    bool switchUpdateStatisticInfo(bool run);
    void delayUpdateTextAndIcons();
    bool isSelectedDisplay() const;

    void shiftState(const QVariantMap &record);
    void normalState(const QVariantMap &record);
    void channelTypeState(const QVariantMap &record);
    void errorState(const QVariantMap &record);
    void waitingState(const QVariantMap &record);
    // A channel that is not initialized looks the same as a waiting one; a change to waitingState
    // changes both.
    void unInitializeState(const QVariantMap &record) { waitingState(record); }
    void updateIcons(const QVariantMap &record);
    void updateTextFrames(const QVariantMap &record);
    void updateErrorLabel(const QVariantMap &record);
    QString getStatisticsImage(const QString &path, bool asIs) const;
    QString createStatisticsCss(const QString &path) const;

    QLabel *nameLabel() const { return userName; }
    QLabel *viewerNumber() const { return viewerNumberLabel; }
    QLabel *likeNumber() const { return likeNumberLabel; }
    QFrame *likeFrame() const { return likeInfo; }
    QLabel *icon() const { return userIcon; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString channelId;
    // Held by value, so it stops with the capsule and cannot fire into a deleted one.
    QTimer statisticsTimer;
    QVariantMap lastRecord;
    QFrame *headerPart = nullptr;
    QLabel *userIcon = nullptr;
    QFrame *infoPart = nullptr;
    QFrame *errorFrame = nullptr;
    QLabel *errorText = nullptr;
    QFrame *channelInfo = nullptr;
    QLabel *userName = nullptr;
    QFrame *viewerFrame = nullptr;
    QLabel *viewerPicLabel = nullptr;
    QLabel *viewerNumberLabel = nullptr;
    QFrame *likeInfo = nullptr;
    QLabel *likePicLabel = nullptr;
    QLabel *likeNumberLabel = nullptr;
};
