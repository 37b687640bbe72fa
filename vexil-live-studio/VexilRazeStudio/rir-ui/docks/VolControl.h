#pragma once
// One strip of the audio mixer: the source's name, its volume in dB, the
// level meter, the fader, the mute button, the monitoring switch and the
// optional "more" button. The strip owns a librir fader and volume meter on
// its source and mirrors the source's changes; user changes become undo
// entries of the main window.
#include "AbsoluteSlider.h"

#include <rir/rir.hpp>
#include <vex-frontend-api.h>

#include <QCheckBox>
#include <QFrame>
#include <QPointer>
#include <QTimer>

#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class VEXSwitchButton;
class VolumeMeter;

class VolumeSlider : public AbsoluteSlider
{
    Q_OBJECT
public:
    VolumeSlider(rir_fader_t *fader, QWidget *parent = nullptr);
    VolumeSlider(rir_fader_t *fader, Qt::Orientation orientation, QWidget *parent = nullptr);

    rir_fader_t *fad;
};

class MuteCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit MuteCheckBox(QWidget *parent = nullptr);

protected:
    void nextCheckState() override;
};

class VolControl : public QFrame
{
    Q_OBJECT
public:
    // Slider positions per unit of fader deflection.
    static constexpr int kSliderRange = 4096;

    VolControl(RIRSource source, bool showConfig = false, bool vertical = false);
    ~VolControl() override;

    rir_source_t *GetSource() const { return source; }
    QString GetName() const { return fullName; }
    Q_INVOKABLE void SetName(const QString &name);

    void SetMeterDecayRate(double rate);
    void setPeakMeterType(enum rir_peak_meter_type type);
    void EnableSlider(bool enable);
    void refreshColors();
    void setClickState(bool pressed);
    void updateMouseState(bool hover);
    void MonitorStateChangeFromAdv(int type);
    void displayBorder(bool show, const char *type);

    // The strip's context menu while the main window shows it.
    QPointer<QMenu> contextMenu;

    VolumeMeter *meter() const { return volMeter; }
    VolumeSlider *volumeSlider() const { return slider; }
    MuteCheckBox *muteButton() const { return mute; }
    VEXSwitchButton *monitorSwitch() const { return monitorCheck; }
    QLabel *nameLabel() const { return nameLabel_; }
    QLabel *volumeLabel() const { return volLabel; }
    bool isVertical() const { return vertical; }

signals:
    void ConfigClicked();

public slots:
    void SetMuted(bool checked);
    void VolumeChanged();
    void VolumeMuted(bool muted);
    void MixersOrMonitoringChanged();
    void SliderChanged(int vol);
    void updateText();
    void MonitorStateChange(int state);
    void MuteStateChanged(int state);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    static void RIRVolumeChanged(void *data, float db);
    static void RIRVolumeLevel(void *data, const float magnitude[MAX_AUDIO_CHANNELS],
                               const float peak[MAX_AUDIO_CHANNELS], const float inputPeak[MAX_AUDIO_CHANNELS]);
    static void RIRVolumeMuted(void *data, calldata_t *calldata);
    static void RIRMixersOrMonitoringChanged(void *data, calldata_t *calldata);
    static void RIRVolumeRename(void *data, calldata_t *calldata);
    static void MonitorChange(vex_frontend_event event, const QList<QVariant> &params, void *data);

    Qt::CheckState muteStateOf(bool muted) const;
    bool isUnassigned() const;
    void applyMuteState(bool muted);
    void EmitConfigClicked();
    void LogVolumeChanged();

    RIRSource source;
    std::vector<RIRSignal> sigs;
    QLabel *nameLabel_ = nullptr;
    QLabel *volLabel = nullptr;
    VolumeMeter *volMeter = nullptr;
    VolumeSlider *slider = nullptr;
    MuteCheckBox *mute = nullptr;
    QPushButton *config = nullptr;
    rir_fader_t *fader = nullptr;
    rir_volmeter_t *volmeter = nullptr;
    bool vertical = false;
    VEXSwitchButton *monitorCheck = nullptr;
    QString fullName;
    QTimer volumeLogTimer;
};

// Shows the box that warns about a source assigned to no output.
void ShowUnassignedWarning(const char *name);
