#pragma once
// The channel store's broadcast and record state as the main window's
// controls need it (main thread). The store decides from its own states
// whether a click starts or stops; its start and stop signals run the go-live
// and record flows, which the main window connects to its outputs.
#include <QObject>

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

public slots:
    // Stops the broadcast while living, otherwise starts it.
    void switchStreaming();
    // Stops recording while recording, otherwise starts it.
    void switchRecording();

signals:
    void toStartBroadcast();
    // 0 the horizontal canvas, 1 the vertical one, 2 both.
    void toStopBroadcast(int dualOutputType);
    void toStartRecord();
    void toStopRecord();

private:
    explicit VEXChannelDataAPI(QObject *parent = nullptr) : QObject(parent) {}
    bool living = false;
    bool recording = false;
};
