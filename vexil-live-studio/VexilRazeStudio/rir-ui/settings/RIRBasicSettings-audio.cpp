// The Audio page: its form, the sample rate, speaker layout, meters and
// low-latency buffering in the configurations, the six global device channels
// and the monitoring device, which take effect when the page is saved.
#include "RIRBasicSettings.h"
#include <main-window-text.h>
#include "settings-log.h"
#include "ui_RIRBasicSettings.h"
#include "ui_SettingAudioPage.h"

#include <RIRApp.h>
#include <VEXCheckBox.h>
#include <main-window-constants.h>
#include <qt-wrappers.h>

#include <vex-ui-geometry.h>

#include <rir/config-file.h>
#include <rir/rir-audio.h>
#include <rir/rir-properties.h>
#include <rir/rir-source-info.h>
#include <rir/rir-video.h>

#include <QFormLayout>
#include <QStandardItemModel>
#include <QStyle>

#include <array>
#include <iterator>
#include <string>

namespace {

namespace cfg = config;

constexpr const char *kSection = "Audio";
constexpr const char *kLowLatencyKey = "LowLatencyAudioBuffering";

// The speaker layouts, in the order of the page's list.
constexpr const char *kLayouts[] = {"Mono", "Stereo", "2.1", "4.0", "4.1", "5.1", "7.1"};
constexpr int kStereoIndex = 1;

// The meter decay rates of the Fast, Medium and Slow entries.
constexpr double kDecayFast = 23.53;
constexpr double kDecayMedium = 11.76;
constexpr double kDecaySlow = 8.57;

struct DeviceChannel
{
    VEXComboBox *Ui_SettingAudioPage::*box;
    bool desktop;
    int channel;
    const char *nameKey;
};
constexpr DeviceChannel kDeviceChannels[] = {
    {&Ui_SettingAudioPage::desktopAudioDevice1, true, 1, "Basic.DesktopDevice1"},
    {&Ui_SettingAudioPage::desktopAudioDevice2, true, 2, "Basic.DesktopDevice2"},
    {&Ui_SettingAudioPage::auxAudioDevice1, false, 3, "Basic.AuxDevice1"},
    {&Ui_SettingAudioPage::auxAudioDevice2, false, 4, "Basic.AuxDevice2"},
    {&Ui_SettingAudioPage::auxAudioDevice3, false, 5, "Basic.AuxDevice3"},
    {&Ui_SettingAudioPage::auxAudioDevice4, false, 6, "Basic.AuxDevice4"},
};

const char *sourceType(bool desktop)
{
    return desktop ? RIRApp::OutputAudioSource() : RIRApp::InputAudioSource();
}

// Selects the entry whose data is the value (exact, case-sensitive).
bool selectByValue(QComboBox *box, const QString &value)
{
    const int index = box->findData(value);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

// A stored value the list does not offer: shown first, current, and neither
// enabled nor selectable, so that it is kept until the user picks another.
void SetInvalidValue(QComboBox *box, const char *name, const char *data)
{
    box->insertItem(0, QString::fromUtf8(name), QString::fromUtf8(data));
    if (auto *model = qobject_cast<QStandardItemModel *>(box->model())) {
        if (QStandardItem *item = model->item(0))
            item->setFlags(Qt::NoItemFlags);
    }
    box->setCurrentIndex(0);
}

} // namespace

void RIRBasicSettings::initAudioPage()
{
    if (audioPageUi)
        return;
    loading = true;
    audioPageUi = std::make_unique<Ui_SettingAudioPage>();
    Ui_SettingAudioPage *form = audioPageUi.get();
    form->setupUi(ui->audioPage);

    HookWidget(form->channelSetup, &QComboBox::currentIndexChanged, &RIRBasicSettings::AudioChangedRestart);
    HookWidget(form->sampleRate, &QComboBox::currentIndexChanged, &RIRBasicSettings::AudioChangedRestart);
    for (QComboBox *box :
         {form->meterDecayRate, form->peakMeterType, form->desktopAudioDevice1, form->desktopAudioDevice2,
          form->auxAudioDevice1, form->auxAudioDevice2, form->auxAudioDevice3, form->auxAudioDevice4})
        HookWidget(box, &QComboBox::currentIndexChanged, &RIRBasicSettings::AudioChanged);

    if (rir_audio_monitoring_available()) {
        HookWidget(form->monitoringDevice, &QComboBox::currentIndexChanged, &RIRBasicSettings::AudioChanged);
        FillAudioMonitoringDevices();
    } else {
        delete form->monitoringDeviceLabel;
        delete form->monitoringDevice;
        form->monitoringDeviceLabel = nullptr;
        form->monitoringDevice = nullptr;
    }

    connect(form->channelSetup, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::SurroundWarning);
    connect(form->channelSetup, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::SpeakerLayoutChanged);
    connect(form->lowLatencyBuffering, &VEXCheckBox::clicked, this, &RIRBasicSettings::LowLatencyBufferingChanged);

    LoadAudioSettings();
    loading = true;

    loadedChannelSetupIndex = form->channelSetup->currentIndex();
    loadedSampleRateIndex = form->sampleRate->currentIndex();
    loadedLowLatencyBuffering = form->lowLatencyBuffering->isChecked();

    UpdateAudioWarnings();
    alignLabels(ui->audioPage);
    vex_scroll_area_clips_to_bounds(form->scrollArea_50, true);
    loading = false;
}

void RIRBasicSettings::FillAudioMonitoringDevices()
{
    QComboBox *box = audioPageUi ? audioPageUi->monitoringDevice : nullptr;
    if (!box)
        return;
    box->addItem(QTStr("Basic.Settings.Advanced.Audio.MonitoringDevice.Default"), QStringLiteral("default"));
    rir_enum_audio_monitoring_devices(
        [](void *data, const char *name, const char *id) {
            static_cast<QComboBox *>(data)->addItem(QString::fromUtf8(name ? name : ""),
                                                    QString::fromUtf8(id ? id : ""));
            return true;
        },
        box);
}

void RIRBasicSettings::LoadAudioSettings()
{
    if (!audioPageUi)
        return;
    Ui_SettingAudioPage *form = audioPageUi.get();
    config_t *config = main ? main->ProfileConfig() : nullptr;
    const uint64_t sampleRate = config_get_uint(config, kSection, cfg::kSampleRate);
    const QString layout = QString::fromUtf8(config_get_string(config, kSection, cfg::kChannelSetup));
    const double decay = config_get_double(config, kSection, cfg::kMeterDecayRate);
    const auto peakType = int(config_get_uint(config, kSection, cfg::kPeakMeterType));
    const bool lowLatency = config_get_bool(GetGlobalConfig(), kSection, kLowLatencyKey);
    loading = true;

    const int rateIndex =
        form->sampleRate->findText(sampleRate == 48000 ? QStringLiteral("48 kHz") : QStringLiteral("44.1 kHz"));
    if (rateIndex >= 0)
        form->sampleRate->setCurrentIndex(rateIndex);

    int layoutIndex = kStereoIndex;
    for (int i = 0; i < int(std::size(kLayouts)); ++i) {
        if (layout == QLatin1String(kLayouts[i]))
            layoutIndex = i;
    }
    form->channelSetup->setCurrentIndex(layoutIndex);

    form->meterDecayRate->setCurrentIndex(decay == kDecayMedium ? 1 : decay == kDecaySlow ? 2 : 0);

    if (form->monitoringDevice && rir_audio_monitoring_available()) {
        const char *name = config_get_string(config, kSection, cfg::kMonitoringDeviceName);
        const char *id = config_get_string(config, kSection, cfg::kMonitoringDeviceId);
        if (!selectByValue(form->monitoringDevice, QString::fromUtf8(id ? id : "")))
            SetInvalidValue(form->monitoringDevice, name ? name : "", id ? id : "");
    }

    form->peakMeterType->setCurrentIndex(peakType);
    form->lowLatencyBuffering->setChecked(lowLatency);

    LoadAudioDevices();
    LoadAudioSources();
    loading = false;
}

void RIRBasicSettings::LoadAudioDevices()
{
    if (!audioPageUi)
        return;
    Ui_SettingAudioPage *form = audioPageUi.get();
    for (bool desktop : {false, true}) {
        rir_properties_t *props = rir_get_source_properties(sourceType(desktop));
        if (!props)
            continue;
        if (rir_property_t *list = rir_properties_get(props, "device_id")) {
            for (const DeviceChannel &device : kDeviceChannels) {
                if (device.desktop == desktop)
                    LoadListValues(form->*device.box, list, device.channel);
            }
        }
        rir_properties_destroy(props);
    }
    if (rir_video_active()) {
        form->sampleRate->setEnabled(false);
        form->channelSetup->setEnabled(false);
    }
}

void RIRBasicSettings::LoadListValues(QComboBox *box, rir_property_t *prop, int channel)
{
    box->clear();
    RIRSourceAutoRelease source(rir_get_output_source(uint32_t(channel)));
    QString deviceId;
    if (source.Get()) {
        RIRDataAutoRelease settings(rir_source_get_settings(source.Get()));
        deviceId = QString::fromUtf8(rir_data_get_string(settings.Get(), "device_id"));
    }
    box->addItem(QTStr("Basic.Settings.Audio.Disabled"), QStringLiteral("disabled"));
    const size_t count = rir_property_list_item_count(prop);
    for (size_t i = 0; i < count; ++i) {
        const char *name = rir_property_list_item_name(prop, i);
        const char *value = rir_property_list_item_string(prop, i);
        box->addItem(QString::fromUtf8(name ? name : ""), QString::fromUtf8(value ? value : ""));
    }
    if (!source.Get() || selectByValue(box, deviceId))
        return;
    // A device the system no longer lists keeps its id, so that a save
    // without touching the list leaves the channel on it.
    box->insertItem(0, QTStr("Basic.Settings.Audio.UnknownAudioDevice"), deviceId);
    box->setCurrentIndex(0);
    if (QWidget *label = audioPageUi->audioDevicesLayout->labelForField(box)) {
        label->setObjectName(QStringLiteral("errorLabel"));
        label->style()->unpolish(label);
        label->style()->polish(label);
    }
}

void RIRBasicSettings::SaveAudioSettings()
{
    if (!audioPageUi || !main)
        return;
    Ui_SettingAudioPage *form = audioPageUi.get();
    config_t *config = main->ProfileConfig();
    const QString storedMonitoringId = QString::fromUtf8(config_get_string(config, kSection, cfg::kMonitoringDeviceId));

    if (form->sampleRate->property("changed").toBool()) {
        const bool rate48 = form->sampleRate->currentText() == QLatin1String("48 kHz");
        config_set_uint(config, kSection, cfg::kSampleRate, rate48 ? 48000 : 44100);
    }
    if (form->channelSetup->property("changed").toBool()) {
        const int index = form->channelSetup->currentIndex();
        const bool known = index >= 0 && index < int(std::size(kLayouts));
        config_set_string(config, kSection, cfg::kChannelSetup, known ? kLayouts[index] : kLayouts[kStereoIndex]);
    }
    if (form->meterDecayRate->property("changed").toBool()) {
        const int index = form->meterDecayRate->currentIndex();
        config_set_double(config, kSection, cfg::kMeterDecayRate,
                          index == 2   ? kDecaySlow
                          : index == 1 ? kDecayMedium
                                       : kDecayFast);
        main->UpdateVolumeControlsDecayRate();
    }
    if (form->peakMeterType->property("changed").toBool()) {
        config_set_uint(config, kSection, cfg::kPeakMeterType,
                        uint64_t(std::max(0, form->peakMeterType->currentIndex())));
        main->UpdateVolumeControlsPeakMeterType();
    }
    if (form->lowLatencyBuffering->property("changed").toBool())
        config_set_bool(GetGlobalConfig(), kSection, kLowLatencyKey, form->lowLatencyBuffering->isChecked());

    SaveAudioSources();

    for (const DeviceChannel &device : kDeviceChannels) {
        QComboBox *box = form->*device.box;
        const QString id = box->currentIndex() < 0 ? QString() : box->currentData().toString();
        main->ResetAudioDevice(sourceType(device.desktop), id.toUtf8().constData(), Str(device.nameKey),
                               device.channel);
    }

    if (form->monitoringDevice && rir_audio_monitoring_available()) {
        QComboBox *box = form->monitoringDevice;
        SaveCombo(box, kSection, cfg::kMonitoringDeviceName);
        SaveComboData(box, kSection, cfg::kMonitoringDeviceId);
        const QString id = box->currentIndex() < 0 ? QString() : box->currentData().toString();
        if (id != storedMonitoringId) {
            const QByteArray name = box->currentText().toUtf8();
            const QByteArray idText = id.toUtf8();
            rir_set_audio_monitoring_device(name.constData(), idText.constData());
            blog(LOG_INFO, "Audio monitoring device:\n\tname: %s\n\tid: %s", name.constData(), idText.constData());
        }
    }

    main->SaveProject();
}

bool RIRBasicSettings::audioNeedsRestart() const
{
    return audioPageUi && (audioPageUi->channelSetup->currentIndex() != loadedChannelSetupIndex ||
                           audioPageUi->sampleRate->currentIndex() != loadedSampleRateIndex);
}

void RIRBasicSettings::resetMonitoringDevice()
{
    initAudioPage();
    QComboBox *box = audioPageUi->monitoringDevice;
    if (!box || box->count() == 0) {
        rir_set_audio_monitoring_device(Str("Basic.Settings.Advanced.Audio.MonitoringDevice.Default"), "default");
        return;
    }
    // The list's first entry may be a stored device that is gone (shown
    // disabled): the default device is the system's own.
    const int index = box->findData(QStringLiteral("default"));
    box->setCurrentIndex(index >= 0 ? index : 0);
    rir_set_audio_monitoring_device(box->currentText().toUtf8().constData(),
                                    box->currentData().toString().toUtf8().constData());
}
