#pragma once
// The channel store's broadcast and record state as the main window's
// controls need it (main thread). The store decides from its own states
// whether a click starts or stops; its start and stop signals run the go-live
// and record flows, which the main window connects to its outputs.
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class VEXChannelDataAPI : public QObject
{
    Q_OBJECT
public:
    static VEXChannelDataAPI *getInstance();

    // True while a broadcast (from its start request until it stopped) or a
    // recording is in progress.
    bool isLiving() const { return living; }
    bool isRecording() const { return recording; }
    void setLiving(bool value) { living = value; }
    void setRecording(bool value) { recording = value; }
    // True while a rehearsal runs (its start request until it stopped).
    bool isRehearsal() const { return rehearsal; }
    void setRehearsal(bool value) { rehearsal = value; }

    // The channel records by channel id (the record keys of vex_channel_const.h).
    void setChannelData(const QString &id, const QVariantMap &record) { channels.insert(id, record); }
    QVariantMap getChannelInfo(const QString &id) const { return channels.value(id); }
    void removeChannel(const QString &id) { channels.remove(id); }
    // Every record, in channel-id order.
    QMap<QString, QVariantMap> getAllChannelInfo() const { return channels; }
    void clearAll() { channels.clear(); }
    // The channels whose user status is "selected" and, for a type other than
    // 0, whose data type is the type, by channel id.
    QMap<QString, QVariantMap> getCurrentSelectedChannels(int type = 0) const;
    int currentSelectedCount() const { return int(getCurrentSelectedChannels().size()); }

    // Checks the server address of every custom server channel (data type
    // above 2) against its platform with the installed check and emits
    // sigRtmpUrlIsInvalid with the display name of each one that fails.
    // Account channels are never checked. Without a check nothing is reported.
    void checkAllRtmpUrlIsValid();
    // The address check: platform name and address (the check may trim the
    // address); true when the address belongs to the platform.
    using RtmpUrlCheck = std::function<bool(const QString &platform, QString &url)>;
    static void setRtmpUrlCheck(RtmpUrlCheck check);

public slots:
    // Stops the broadcast while living, otherwise starts it.
    void switchStreaming();
    // Stops recording while recording, otherwise starts it.
    void switchRecording();

signals:
    void toStartBroadcast();
    void toStartBroadcastInInfoView();
    void toStartRehearsal();
    void toStopRehearsal();
    // 0 the horizontal canvas, 1 the vertical one, 2 both.
    void toStopBroadcast(int dualOutputType);
    void toStartRecord();
    void toStopRecord();
    // A custom server channel's address does not belong to its platform.
    void sigRtmpUrlIsInvalid(const QString &displayName);
    // The custom server channels' refresh has finished.
    void sigEndRefreshRtmp();

private:
    explicit VEXChannelDataAPI(QObject *parent = nullptr) : QObject(parent) {}
    bool living = false;
    bool recording = false;
    bool rehearsal = false;
    QMap<QString, QVariantMap> channels;
};
