#pragma once
// The channel store's broadcast and record state as the main window's
// controls need it (main thread). The store decides from its own states
// whether a click starts or stops; its start and stop signals run the go-live
// and record flows, which the main window connects to its outputs.
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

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

private:
    explicit VEXChannelDataAPI(QObject *parent = nullptr) : QObject(parent) {}
    bool living = false;
    bool recording = false;
    bool rehearsal = false;
    QMap<QString, QVariantMap> channels;
};
