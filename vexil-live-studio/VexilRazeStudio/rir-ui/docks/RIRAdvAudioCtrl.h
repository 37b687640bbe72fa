/*
 * Declares the object behind one row of the grid that the window in RIRBasicAdvAudio.cpp fills.
 * The window passes its grid and a source to the constructor, then calls ShowAudioControl on its
 * rows whenever a row is added. The static callbacks have the same void pointer and calldata
 * signature as the window's own librir handlers, and the public Source...Changed slots carry the
 * matching values in plain C++ and Qt types.
 */
#pragma once
// One row of the advanced audio properties window: the name, active state,
// volume (dB or percent), force mono, balance, sync offset, monitoring and
// the six tracks of one source. User edits go to librir at once with an undo
// entry; librir's changes come back without echo.
#include "AbsoluteSlider.h"

#include <VEXCheckBox.h>
#include <VEXComboBox.h>
#include <VEXEdits.h>

#include <rir/rir.hpp>

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QStackedWidget>

#include <vector>

class QGridLayout;

// These values agree with the 0 and 1 that the window stores under AdvAudioVolumeType, so
// renumbering them would part the two.
enum class VolumeType {
    dB = 0,
    Percent = 1,
};

class RIRAdvAudioCtrl : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTracks = 6;

    RIRAdvAudioCtrl(QGridLayout *layout, rir_source_t *source);
    ~RIRAdvAudioCtrl() override;

    rir_source_t *GetSource() const { return source; }
    void ShowAudioControl(QGridLayout *layout);
    void SetVolumeWidget(VolumeType type);
    void SetIconVisible(bool visible);

    // The row's widgets (for the window and its tests).
    QLabel *nameLabelWidget() const { return nameLabel; }
    QLabel *activeLabelWidget() const { return active; }
    QStackedWidget *volumeStack() const { return stackedWidget; }
    VEXDoubleSpinBox *volumeBox() const { return volume; }
    VEXSpinBox *percentBox() const { return percent; }
    VEXCheckBox *forceMonoBox() const { return forceMono; }
    AbsoluteSlider *balanceSlider() const { return balance; }
    QWidget *balanceContainerWidget() const { return balanceContainer; }
    VEXSpinBox *syncOffsetBox() const { return syncOffset; }
    VEXComboBox *monitoringBox() const { return monitoringType; }
    // There is no range check: index must be 0 to kTracks - 1, that is 0 to 5.
    VEXCheckBox *trackBox(int index) const { return mixers[size_t(index)]; }

public slots:
    void SourceActiveChanged(bool active);
    void SourceVolumeChanged(float volume);
    void SourceBalanceChanged(int balance);
    void SourceSyncChanged(qint64 offset);
    void SourceFlagsChanged(uint flags);
    void SourceMonitoringTypeChanged(int type);
    void SourceMixersChanged(uint mixers);
    void SetSourceName(QString newName);

    void volumeChanged(double db);
    void percentChanged(int percent);
    void downmixMonoChanged(bool checked);
    void balanceChanged(int val);
    void ResetBalance();
    void syncOffsetChanged(int milliseconds);
    void monitoringTypeChanged(int index);

private:
    // Static because a C-style callback has no this; the object has to travel in param.
    static void RIRSourceActivated(void *param, calldata_t *calldata);
    static void RIRSourceDeactivated(void *param, calldata_t *calldata);
    static void RIRSourceVolumeChanged(void *param, calldata_t *calldata);
    static void RIRSourceSyncChanged(void *param, calldata_t *calldata);
    static void RIRSourceFlagsChanged(void *param, calldata_t *calldata);
    static void RIRSourceMonitoringTypeChanged(void *param, calldata_t *calldata);
    static void RIRSourceMixersChanged(void *param, calldata_t *calldata);
    static void RIRSourceBalanceChanged(void *param, calldata_t *calldata);
    static void RIRSourceRenamed(void *param, calldata_t *calldata);

    void setMixerFromBox(int index, bool checked);

    // The window finds a row by comparing this pointer, through GetSource, with the source of a
    // signal.
    RIRSource source;
    // QPointer turns null when Qt deletes the widget first, for example through its parent, so the
    // getters above can return null.
    QPointer<QWidget> mixerContainer;
    QPointer<QWidget> balanceContainer;
    QPointer<QWidget> monoContainer;
    QPointer<QWidget> labelContainer;
    QPointer<QLabel> nameLabel;
    QPointer<QLabel> active;
    QPointer<QStackedWidget> stackedWidget;
    QPointer<VEXSpinBox> percent;
    QPointer<VEXDoubleSpinBox> volume;
    QPointer<VEXCheckBox> forceMono;
    QPointer<AbsoluteSlider> balance;
    QPointer<QLabel> labelL;
    QPointer<QLabel> labelR;
    QPointer<VEXSpinBox> syncOffset;
    QPointer<VEXComboBox> monitoringType;
    QPointer<VEXCheckBox> mixers[kTracks];
    // The trailing underscore avoids Qt's signals macro. Being the last member, it is destroyed
    // first, before the widget pointers and the source.
    std::vector<RIRSignal> signals_;
};
