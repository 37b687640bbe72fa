// The mixer strips the main window hosts: one per active audio source that
// is not hidden from the mixer.
#include "RIRBasic.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <VolControl.h>

#include <liblog.h>
#include <vex-ui-modal.h>

#include <rir/rir-audio.h>
#include <rir/rir-data.h>
#include <rir/rir-source.h>

#include <QBoxLayout>

namespace {

bool privateFlag(rir_source_t *source, const char *name)
{
    rir_data_t *settings = rir_source_get_private_settings(source);
    const bool value = settings && rir_data_get_bool(settings, name);
    rir_data_release(settings);
    return value;
}

QBoxLayout *stripLayout(QWidget *content, bool vertical)
{
    if (auto *layout = qobject_cast<QBoxLayout *>(content->layout()))
        return layout;
    auto *layout = new QBoxLayout(vertical ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    return layout;
}

} // namespace

void RIRBasic::ActivateAudioSource(RIRSource source)
{
    if (vex_is_main_window_destroyed()) {
        VEX_LOG_WARN("main/main-menu", "Invalid invoking in %s", "ActivateAudioSource");
        return;
    }
    rir_source_t *audio = source.Get();
    if (!audio || privateFlag(audio, "mixer_hidden") || !rir_source_active(audio) || !rir_source_audio_active(audio))
        return;
    config_t *global = GetGlobalConfig();
    const bool vertical = global && config_get_bool(global, "BasicWindow", "VerticalVolControl");
    auto *strip = new VolControl(source, true, vertical);
    strip->EnableSlider(!privateFlag(audio, "volume_locked"));
    strip->SetMeterDecayRate(config_get_double(Config, "Audio", "MeterDecayRate"));
    strip->setPeakMeterType(config_get_uint(Config, "Audio", "PeakMeterType") == 1 ? TRUE_PEAK_METER
                                                                                   : SAMPLE_PEAK_METER);
    strip->setContextMenuPolicy(Qt::CustomContextMenu);
    for (auto it = volumes.begin(); it != volumes.end(); ++it)
        if ((*it)->GetSource() == audio) {
            delete *it;
            volumes.erase(it);
            break;
        }
    volumes.push_back(strip);
    QWidget *content = vertical ? ui->vVolumeWidgets : ui->hVolumeWidgets;
    QBoxLayout *layout = stripLayout(content, vertical);
    for (VolControl *control : volumes) {
        layout->removeWidget(control);
        layout->insertWidget(layout->count() - 1, control);
    }
}

void RIRBasic::DeactivateAudioSource(RIRSource source)
{
    for (auto it = volumes.begin(); it != volumes.end(); ++it)
        if ((*it)->GetSource() == source.Get()) {
            delete *it;
            volumes.erase(it);
            return;
        }
}

void RIRBasic::ClearVolumeControls()
{
    for (VolControl *control : volumes)
        delete control;
    volumes.clear();
}
