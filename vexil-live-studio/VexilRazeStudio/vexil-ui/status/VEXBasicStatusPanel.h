#pragma once
// The floating window of live figures (main thread): resources, performance,
// the streaming and the recording output, with the vertical canvas's rows
// while dual output is on. Each refresh completes the shared status record and
// keeps the state dots and the frame-drop notices current
// (VEXBasicStatusPanel-notices.cpp).
#include "VEXBasicStatusData.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <cstdint>
#include <memory>

class QGridLayout;
class QLabel;
class QWidget;

struct Ui_VEXBasicStatusPanel
{
    QGridLayout *gridLayout = nullptr;
    QLabel *resourcesHdr, *performanceHdr, *streamHdr, *recordHdr;
    QLabel *cpuUsageLabel, *cpuUsage, *memoryUsageLabel, *memoryUsage, *gpuUsageLabel, *gpuUsage;
    QLabel *diskAvailableLabel, *diskAvailable;
    QLabel *realtimeFramerateState, *realtimeFramerateLabel, *realtimeFramerate;
    QLabel *renderingFramedropState, *renderingFramedropLabel, *renderingFramedrop;
    QLabel *encodingFramedropState, *encodingFramedropImage, *encodingFramedropLabel, *encodingFramedrop;
    QLabel *encodingFramedropStateV, *encodingFramedropImageV, *encodingFramedropLabelV, *encodingFramedropV;
    QWidget *widget_1, *widget_2;
    QLabel *networkStateImage, *networkFramedropState, *networkFramedropLabel, *networkFramedrop;
    QLabel *streamBitrateState, *streamBitrateLabel, *streamBitrate, *StreamMegabytesLabel, *streamMegabytes;
    QLabel *networkStateImageV, *networkFramedropStateV, *networkFramedropLabelV, *networkFramedropV;
    QLabel *streamBitrateStateV, *streamBitrateLabelV, *streamBitrateV, *StreamMegabytesLabelV, *streamMegabytesV;
    QLabel *recordingBitrateLabel, *recordingBitrate, *recordedMegabytesLabel, *recordedMegabytes;

    void setupUi(QDialog *panel);
};

class VEXBasicStatusPanel : public QDialog
{
    Q_OBJECT
public:
    enum StreamingNoticeType {
        NoticeTransmissionBitrateWarning,
        NoticeTransmissionBitrateError,
        NoticeDropNetworkFrameWarning,
        NoticeDropNetworkFrameError,
        NoticeDropRenderingFrameWarning,
        NoticeDropRenderingFrameError,
        NoticeDropEncodingFrameWarning,
        NoticeDropEncodingFrameError,
    };
    Q_ENUM(StreamingNoticeType)

    struct DroppedCount
    {
        uint32_t lastTotal = 0;
        uint32_t lastDropped = 0;
        QList<int> samples;
        int level = 0;
        int64_t lastNoticeTime = 0;
    };

    struct OutputLabels
    {
        QPointer<QLabel> statusImage, dropState, dropLabel, dropValue, megabytesLabel, megabytesValue, bitrateState,
            bitrateLabel, bitrateValue;
        QPointer<QLabel> statusImageV, dropStateV, dropLabelV, dropValueV, megabytesLabelV, megabytesValueV,
            bitrateStateV, bitrateLabelV, bitrateValueV;
        bool lastActive = false;
        bool lastActiveV = false;
        int dropLevel = 0;
        int dropLevelV = 0;
        uint64_t lastBytesSent = 0;
        uint64_t lastBytesSentTime = 0;
        uint64_t lastBytesSentV = 0;
        uint64_t lastBytesSentTimeV = 0;
        int32_t firstTotal = 0;
        int32_t firstDropped = 0;
        int32_t firstTotalV = 0;
        int32_t firstDroppedV = 0;
        double kbps = 0.0;
        double kbpsV = 0.0;

        void Update(const rir_output_t *output, bool rec, VEXBasicStatusData &data);
        void Update_v(const rir_output_t *output, VEXBasicStatusData &data);
        void Reset(const rir_output_t *output);
        void Reset_v(const rir_output_t *output);
    };

    explicit VEXBasicStatusPanel(QWidget *parent = nullptr);
    ~VEXBasicStatusPanel() override;

    static void InitializeValues();
    void Reset();
    // While paused the panel takes no dropped-frame samples (setPaused).
    bool isPaused() const { return paused; }
    void setTextAndAlignment(QLabel *label, const QString &text);

    void checkDroppedCount(unsigned total, unsigned dropped, double percent, StreamingNoticeType warning,
                           StreamingNoticeType error, DroppedCount &counter);
    void PopupNotice(StreamingNoticeType type, bool cleared, long long count, double percent) const;
    void SetNotified(StreamingNoticeType type, bool notified) const;
    static bool IsNotified(StreamingNoticeType type);
    // The last notice raised (not cleared): its type, frame count and share.
    struct RaisedNotice
    {
        int type = -1;
        long long count = 0;
        double percent = 0.0;
        QString text;
    };
    static RaisedNotice LastRaised();
    // The network rule, on the frames the horizontal stream handled and the share dropped.
    void checkNetworkDrops(int32_t total, double percent) const;

    const Ui_VEXBasicStatusPanel &form() const { return *ui; }
    const DroppedCount &renderingCounter() const { return rendering; }
    const DroppedCount &encodingCounter() const { return encoding; }
    const OutputLabels &streamLabels() const { return outputLabels[0]; }

signals:
    // The panel took its size for dual output on or off: its owner places it again.
    void resizedForDualOutput();

public slots:
    void updateStatusPanel(VEXBasicStatusData &dataStatus);
    void onDualOutputChanged(bool bDualOutput);
    void setPaused(bool bPaused);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setLevel(QLabel *dot, int &stored, int level);

    std::unique_ptr<Ui_VEXBasicStatusPanel> ui;
    QList<OutputLabels> outputLabels;
    bool encodingActive = false;
    bool encodingActiveV = false;
    int fpsLevel = 0;
    int renderingLevel = 0;
    int encodingLevel = 0;
    int encodingLevelV = 0;
    bool paused = false;
    DroppedCount rendering;
    DroppedCount encoding;
    DroppedCount encodingV;
};
