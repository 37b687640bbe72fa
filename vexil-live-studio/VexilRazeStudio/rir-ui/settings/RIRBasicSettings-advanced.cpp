// The Advanced page: exit confirmation, colour format, space and range,
// display sync, recording file names, stream delay with its memory
// estimate, reconnection, the RTMP network options, browser acceleration
// and the hotkey focus behaviour.
#include "ISettingsHost.h"
#include "RIRBasicSettings.h"
#include <main-window-text.h>
#include "ui_RIRBasicSettings.h"
#include "ui_SettingAdvancedPage.h"
#include "ui_SettingOutputAudioPage.h"
#include "ui_SettingOutputPage.h"
#include "ui_SettingOutputSimplePage.h"

#include <RIRApp.h>
#include <VEXCheckBox.h>
#include <platform.h>
#include <properties-view.hpp>
#include <qt-wrappers.h>
#include <window-basic-main-outputs.h>

#include <vex-ui-geometry.h>

#include <rir/config-file.h>
#include <rir/rir-data.h>
#include <rir/rir-output.h>
#include <rir/rir-properties.h>
#include <rir/rir-service.h>
#include <rir/rir.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>

#include <algorithm>

#include <cstdint>

namespace {

// In the combo box tables label is a translation key and value the text that is stored. In
// kFilenameCodes the roles are swapped: label is the code itself and value the key of its
// explanation.
struct Entry
{
    const char *label;
    const char *value;
};
// The value is the item data that is saved and compared, so the entry labelled BGRA is known as
// "RGB" everywhere else.
constexpr Entry kColorFormats[] = {
    {"Basic.Settings.Advanced.Video.ColorFormat.NV12", "NV12"},
    {"Basic.Settings.Advanced.Video.ColorFormat.I420", "I420"},
    {"Basic.Settings.Advanced.Video.ColorFormat.I444", "I444"},
    {"Basic.Settings.Advanced.Video.ColorFormat.P010", "P010"},
    {"Basic.Settings.Advanced.Video.ColorFormat.I010", "I010"},
    {"Basic.Settings.Advanced.Video.ColorFormat.P216", "P216"},
    {"Basic.Settings.Advanced.Video.ColorFormat.P416", "P416"},
    {"Basic.Settings.Advanced.Video.ColorFormat.BGRA", "RGB"},
};
// The order matters: UpdateColorFormatSpaceWarning recognises the two 2100 spaces by their
// positions 3 and 4.
constexpr Entry kColorSpaces[] = {
    {"Basic.Settings.Advanced.Video.ColorSpace.sRGB", "sRGB"},
    {"Basic.Settings.Advanced.Video.ColorSpace.709", "709"},
    {"Basic.Settings.Advanced.Video.ColorSpace.601", "601"},
    {"Basic.Settings.Advanced.Video.ColorSpace.2100PQ", "2100PQ"},
    {"Basic.Settings.Advanced.Video.ColorSpace.2100HLG", "2100HLG"},
};
constexpr Entry kColorRanges[] = {
    {"Basic.Settings.Advanced.Video.ColorRange.Partial", "Partial"},
    {"Basic.Settings.Advanced.Video.ColorRange.Full", "Full"},
};
constexpr Entry kHotkeyFocusTypes[] = {
    {"Basic.Settings.Advanced.Hotkeys.NeverDisableHotkeys", "NeverDisableHotkeys"},
    {"Basic.Settings.Advanced.Hotkeys.DisableHotkeysInFocus", "DisableHotkeysInFocus"},
    {"Basic.Settings.Advanced.Hotkeys.DisableHotkeysOutOfFocus", "DisableHotkeysOutOfFocus"},
};
// The file name codes of the tooltip, with their explanation keys.
constexpr Entry kFilenameCodes[] = {
    {"CCYY", "FilenameFormatting.TT.CCYY"}, {"YY", "FilenameFormatting.TT.YY"},
    {"MM", "FilenameFormatting.TT.MM"},     {"DD", "FilenameFormatting.TT.DD"},
    {"hh", "FilenameFormatting.TT.hh"},     {"mm", "FilenameFormatting.TT.mm"},
    {"ss", "FilenameFormatting.TT.ss"},     {"%", "FilenameFormatting.TT.Percent"},
    {"a", "FilenameFormatting.TT.a"},       {"A", "FilenameFormatting.TT.A"},
    {"b", "FilenameFormatting.TT.b"},       {"B", "FilenameFormatting.TT.B"},
    {"d", "FilenameFormatting.TT.d"},       {"H", "FilenameFormatting.TT.H"},
    {"I", "FilenameFormatting.TT.I"},       {"m", "FilenameFormatting.TT.m"},
    {"M", "FilenameFormatting.TT.M"},       {"p", "FilenameFormatting.TT.p"},
    {"s", "FilenameFormatting.TT.s"},       {"S", "FilenameFormatting.TT.S"},
    {"y", "FilenameFormatting.TT.y"},       {"Y", "FilenameFormatting.TT.Y"},
    {"z", "FilenameFormatting.TT.z"},       {"Z", "FilenameFormatting.TT.Z"},
    {"FPS", "FilenameFormatting.TT.FPS"},   {"CRES", "FilenameFormatting.TT.CRES"},
    {"ORES", "FilenameFormatting.TT.ORES"}, {"VF", "FilenameFormatting.TT.VF"},
};

// The array size is deduced, so a row added to a table appears in its list without a further
// change.
template <size_t N> void fill(QComboBox *list, const Entry (&entries)[N])
{
    for (const Entry &entry : entries)
        list->addItem(QTStr(entry.label), QString::fromLatin1(entry.value));
}

// Selects the entry whose data is the text; the list stays as it was when
// none is.
void selectByData(QComboBox *list, const char *value)
{
    // A null value is looked up as an empty text, which can match an entry whose data is empty.
    const int index = list->findData(QString::fromUtf8(value ? value : ""));
    if (index >= 0)
        list->setCurrentIndex(index);
}

// A disabled first entry showing a stored value the list does not offer.
void addStoredValue(QComboBox *list, const QString &value)
{
    // Inserting at 0 moves the other entries down by one. The entry is disabled, so the user can
    // leave it but not choose it again.
    list->insertItem(0, value, value);
    if (auto *model = qobject_cast<QStandardItemModel *>(list->model()))
        model->item(0)->setEnabled(false);
    list->setCurrentIndex(0);
}

// Copies a list property of an output into the combo box, item names as texts and item strings as
// data. Null properties or an unknown name give a count of 0 and leave the list untouched.
void fillFromOutputProperty(rir_properties_t *properties, const char *name, QComboBox *list)
{
    rir_property_t *property = properties ? rir_properties_get(properties, name) : nullptr;
    const size_t count = property ? rir_property_list_item_count(property) : 0;
    for (size_t i = 0; i < count; ++i)
        list->addItem(QString::fromUtf8(rir_property_list_item_name(property, i)),
                      QString::fromUtf8(rir_property_list_item_string(property, i)));
}

// "160" gives 160; an empty or non-numeric text gives 0, so it adds nothing to the estimate.
int bitrateOf(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// Kilobits per second times seconds, divided by 8000, gives megabytes, rounded down: 6160 kbit/s
// over 20 seconds is 123200 / 8000, shown as 15.
QString vex_stream_delay_memory_text(int bitrate, int seconds)
{
    // Encoders above about 1.2 Gbit/s over half an hour pass the int range.
    const int64_t megabytes = int64_t(bitrate) * int64_t(seconds) / 8000;
    const QString number = QString::number(megabytes);
    const QString text = QTStr("Basic.Settings.Advanced.StreamDelay.MemoryUsage");
    // Without its translation the key shows, and the figure after it.
    return text.contains(QLatin1String("%1")) ? text.arg(number)
                                              : text + QLatin1Char(' ') + number + QStringLiteral(" MB");
}

// Builds the page once, with advancedPageUi as the guard. Signals are connected first, then the
// lists are filled, then the stored values are loaded; loading is raised meanwhile so that
// handlers can tell this from edits by the user.
void RIRBasicSettings::initAdvancedPage()
{
    if (advancedPageUi)
        return;
    loading = true;
    advancedPageUi = std::make_unique<Ui_SettingAdvancedPage>();
    Ui_SettingAdvancedPage *page = advancedPageUi.get();
    page->setupUi(ui->advancedPage);

    // The form's own enable links.
    for (QWidget *target : std::initializer_list<QWidget *>{page->streamDelaySec, page->streamDelayPreserve,
                                                            page->streamDelayInfo, page->label_56})
        connect(page->streamDelayEnable, &VEXCheckBox::toggled, target, &QWidget::setEnabled);

    // These two also run while the lists are filled and loaded, as the slot does not look at
    // loading; a stored pair of format and space thus gets its warning without a separate call.
    connect(page->colorFormat, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::UpdateColorFormatSpaceWarning);
    connect(page->colorSpace, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::UpdateColorFormatSpaceWarning);
    // textEdited is sent for typing but not for setText, so the slot can replace the text without
    // calling itself again.
    connect(page->filenameFormatting, &QLineEdit::textEdited, this, &RIRBasicSettings::filenameFormattingEdited);
    // clicked is not sent by setChecked, so LoadAdvancedSettings sets the enabled state of the
    // second box itself.
    connect(page->disableOSXVSync, &VEXCheckBox::clicked, page->resetOSXVSync, &QWidget::setEnabled);

    // Only this box goes to the handler that also announces the restart; the controls below use
    // the plain one.
    HookWidget(page->browserHWAccel, &VEXCheckBox::toggled, &RIRBasicSettings::AdvancedChangedRestart);
    for (QComboBox *list :
         {page->colorFormat, page->colorSpace, page->colorRange, page->bindToIP, page->ipFamily, page->hotkeyFocusType})
        HookWidget(list, &QComboBox::currentIndexChanged, &RIRBasicSettings::AdvancedChanged);
    for (QSpinBox *spin : {page->sdrWhiteLevel, page->hdrNominalPeakLevel, page->streamDelaySec,
                           page->reconnectRetryDelay, page->reconnectMaxRetries})
        HookWidget(spin, &QSpinBox::valueChanged, &RIRBasicSettings::AdvancedChanged);
    for (VEXCheckBox *box :
         {page->disableOSXVSync, page->resetOSXVSync, page->overwriteIfExists, page->streamDelayEnable,
          page->streamDelayPreserve, page->reconnectEnable, page->confirmOnExit, page->autoRemux, page->dynBitrate})
        HookWidget(box, &VEXCheckBox::toggled, &RIRBasicSettings::AdvancedChanged);
    for (QLineEdit *edit : {page->filenameFormatting, page->simpleRBPrefix, page->simpleRBSuffix})
        HookWidget(edit, &QLineEdit::textChanged, &RIRBasicSettings::AdvancedChanged);

    fill(page->hotkeyFocusType, kHotkeyFocusTypes);

    // Not offered on this platform.
    const auto remove = [](auto *&widget) {
        // The pointer is taken by reference so that the field in the form's struct becomes null
        // too and does not point to a deleted widget.
        delete widget;
        widget = nullptr;
    };
    remove(page->rendererLabel);
    remove(page->renderer);
    remove(page->adapterLabel);
    remove(page->adapter);
    remove(page->processPriorityLabel);
    remove(page->processPriority);
    remove(page->enableNewSocketLoop);
    remove(page->enableLowLatencyMode);

    page->disableOSXVSync->setWordWrap(true);
    page->resetOSXVSync->setWordWrap(true);
    // Connected before the load, so setting the stored delay there can already write the estimate.
    connect(page->streamDelaySec, &QSpinBox::valueChanged, this, &RIRBasicSettings::UpdateStreamDelayEstimate);

    // All lists need their entries before LoadAdvancedSettings, which selects by item data and
    // would find nothing in an empty list.
    fill(page->colorRange, kColorRanges);
    fill(page->colorSpace, kColorSpaces);
    fill(page->colorFormat, kColorFormats);

    // The network choices come from the output's own properties, so the page offers what the
    // output reports.
    rir_properties_t *properties = rir_get_output_properties("rtmp_output");
    fillFromOutputProperty(properties, "bind_ip", page->bindToIP);
    fillFromOutputProperty(properties, "ip_family", page->ipFamily);
    // The list texts were copied into QStrings, so the properties can go once both lists are
    // filled.
    rir_properties_destroy(properties);

    LoadAdvancedSettings();

    page->streamDelayEnable->setAccessibleName(QTStr("Basic.Settings.Advanced.StreamDelay"));
    page->reconnectEnable->setAccessibleName(QTStr("Basic.Settings.Output.Reconnect"));
    setAutoRemuxText(false);
    UpdateAdvNetworkGroup();
    alignLabels(ui->advancedPage);
    vex_scroll_area_clips_to_bounds(page->scrollArea, true);
    loading = false;
}

// Reads the stored values first and then fills the controls with loading raised. Any missing page,
// window or configuration ends it before a control is touched.
void RIRBasicSettings::LoadAdvancedSettings()
{
    if (!advancedPageUi || !main)
        return;
    Ui_SettingAdvancedPage *page = advancedPageUi.get();
    // Values of the current profile and of the whole program sit side by side on this page: vsync,
    // browser acceleration, hotkey focus and exit confirmation are global, the rest belongs to the
    // profile.
    config_t *profile = main->ProfileConfig();
    config_t *global = GetGlobalConfig();
    if (!profile || !global)
        return;

    // The strings are borrowed from the configuration and are not freed here; each may be null and
    // is checked where it is used.
    const char *colorFormat = config_get_string(profile, "Video", "ColorFormat");
    const char *colorSpace = config_get_string(profile, "Video", "ColorSpace");
    const char *colorRange = config_get_string(profile, "Video", "ColorRange");
    const int sdrWhiteLevel = int(config_get_uint(profile, "Video", "SdrWhiteLevel"));
    const int hdrPeakLevel = int(config_get_uint(profile, "Video", "HdrNominalPeakLevel"));
    const bool delayEnable = config_get_bool(profile, "Output", "DelayEnable");
    const int delaySec = int(config_get_int(profile, "Output", "DelaySec"));
    const bool preserveDelay = config_get_bool(profile, "Output", "DelayPreserve");
    const bool reconnect = config_get_bool(profile, "Output", "Reconnect");
    const int retryDelay = int(config_get_int(profile, "Output", "RetryDelay"));
    const int maxRetries = int(config_get_int(profile, "Output", "MaxRetries"));
    const char *filename = config_get_string(profile, "Output", "FilenameFormatting");
    const bool overwriteIfExists = config_get_bool(profile, "Output", "OverwriteIfExists");
    const char *bindIP = config_get_string(profile, "Output", "BindIP");
    const char *replayPrefix = config_get_string(profile, "SimpleOutput", "RecRBPrefix");
    const char *replaySuffix = config_get_string(profile, "SimpleOutput", "RecRBSuffix");
    const bool autoRemux = config_get_bool(profile, "Video", "AutoRemux");
    const char *hotkeyFocusType = config_get_string(global, "General", "HotkeyFocusType");
    const bool dynamicBitrate = config_get_bool(profile, "Output", "DynamicBitrate");
    const char *ipFamily = config_get_string(profile, "Output", "IPFamily");
    const bool confirmOnExit = config_get_bool(global, "General", "ConfirmOnExit");

    loading = true;
    page->confirmOnExit->setChecked(confirmOnExit);
    if (host) {
        // The suggestions are one translated text with an entry on each line. On a repeated load
        // the edit has its completer already, and the false returned then needs no handling.
        const QStringList items = QTStr("FilenameFormatting.completer").split(QRegularExpression(QStringLiteral("\n")));
        host->attachCompleter(this, page->filenameFormatting, items, [this] {
            // Picking an entry is an edit, also while the page loads.
            advancedChanged = true;
            if (advancedPageUi)
                advancedPageUi->filenameFormatting->setProperty("changed", true);
            applyButton()->setEnabled(true);
        });
    }
    page->filenameFormatting->setText(QString::fromUtf8(filename ? filename : ""));
    QString tip = QStringLiteral("<table>");
    // Each code gets a percent sign in front, so the row for "%" itself reads "%%".
    for (const Entry &code : kFilenameCodes)
        tip += QStringLiteral("<tr><th align='left'>%") + QLatin1String(code.label) + QStringLiteral("</th><td>") +
               QTStr(code.value) + QStringLiteral("</td></tr>");
    tip += QStringLiteral("</table>");
    page->filenameFormatting->setToolTip(tip);

    page->overwriteIfExists->setChecked(overwriteIfExists);
    page->simpleRBPrefix->setText(QString::fromUtf8(replayPrefix ? replayPrefix : ""));
    page->simpleRBSuffix->setText(QString::fromUtf8(replaySuffix ? replaySuffix : ""));
    page->reconnectEnable->setChecked(reconnect);
    page->reconnectRetryDelay->setValue(retryDelay);
    page->reconnectMaxRetries->setValue(maxRetries);
    page->streamDelaySec->setValue(delaySec);
    page->streamDelayPreserve->setChecked(preserveDelay);
    page->streamDelayEnable->setChecked(delayEnable);
    page->autoRemux->setChecked(autoRemux);
    page->dynBitrate->setChecked(dynamicBitrate);

    selectByData(page->colorFormat, colorFormat);
    selectByData(page->colorSpace, colorSpace);
    selectByData(page->colorRange, colorRange);
    page->sdrWhiteLevel->setValue(sdrWhiteLevel);
    page->hdrNominalPeakLevel->setValue(hdrPeakLevel);
    selectByData(page->ipFamily, ipFamily);

    const QString storedBind = QString::fromUtf8(bindIP ? bindIP : "");
    // A stored address may be absent from the list, for example when its network adapter is gone.
    // It is then shown as a disabled entry, so the page does not present another address as the
    // current one.
    if (page->bindToIP->findData(storedBind) >= 0)
        selectByData(page->bindToIP, bindIP);
    else
        addStoredValue(page->bindToIP, storedBind);

    if (rir_video_active())
        page->advancedVideoContainer->setEnabled(false);

    const bool disableVSync = config_get_bool(global, "Video", "DisableOSXVSync");
    page->disableOSXVSync->setChecked(disableVSync);
    page->resetOSXVSync->setChecked(config_get_bool(global, "Video", "ResetOSXVSyncOnExit"));
    // Set by hand, because the link between the two boxes reacts to clicks only.
    page->resetOSXVSync->setEnabled(disableVSync);

    if (rir_video_active())
        page->advNetworkGroupBox->setEnabled(false);

    page->browserHWAccel->setChecked(config_get_bool(global, "General", "BrowserHWAccel"));
    // The state at load is kept as the base against which browserAccelerationRestartNeeded
    // compares.
    loadedBrowserHWAccel = page->browserHWAccel->isChecked();
    selectByData(page->hotkeyFocusType, hotkeyFocusType);
    loading = false;
}

// Global values are written here directly; the others go to the Save helpers with their section
// and key. Nothing happens without the page, as its controls hold the only copy of the edits.
void RIRBasicSettings::SaveAdvancedSettings()
{
    if (!advancedPageUi || !main)
        return;
    Ui_SettingAdvancedPage *page = advancedPageUi.get();
    config_t *global = GetGlobalConfig();
    if (!global)
        return;
    // The mark is a dynamic property; a widget that never got it returns an invalid variant, which
    // reads as false.
    const auto changed = [](const QWidget *widget) { return widget->property("changed").toBool(); };

    // Written on every save, with no look at the mark, unlike the other global values.
    config_set_bool(global, "General", "BrowserHWAccel", page->browserHWAccel->isChecked());
    if (changed(page->hotkeyFocusType)) {
        // Without a selection an empty text is stored.
        const QString type =
            page->hotkeyFocusType->currentIndex() < 0 ? QString() : page->hotkeyFocusType->currentData().toString();
        config_set_string(global, "General", "HotkeyFocusType", type.toUtf8().constData());
    }
    if (changed(page->disableOSXVSync)) {
        const bool disable = page->disableOSXVSync->isChecked();
        config_set_bool(global, "Video", "DisableOSXVSync", disable);
        // Takes effect at once as well as being stored. The sense is reversed: a ticked box stores
        // true and calls EnableOSXVSync(false).
        EnableOSXVSync(!disable);
    }
    if (changed(page->resetOSXVSync))
        config_set_bool(global, "Video", "ResetOSXVSyncOnExit", page->resetOSXVSync->isChecked());

    SaveComboData(page->colorFormat, "Video", "ColorFormat");
    SaveComboData(page->colorSpace, "Video", "ColorSpace");
    SaveComboData(page->colorRange, "Video", "ColorRange");
    SaveSpinBox(page->sdrWhiteLevel, "Video", "SdrWhiteLevel");
    SaveSpinBox(page->hdrNominalPeakLevel, "Video", "HdrNominalPeakLevel");

    if (changed(page->confirmOnExit))
        config_set_bool(global, "General", "ConfirmOnExit", page->confirmOnExit->isChecked());

    SaveEdit(page->filenameFormatting, "Output", "FilenameFormatting");
    SaveEdit(page->simpleRBPrefix, "SimpleOutput", "RecRBPrefix");
    SaveEdit(page->simpleRBSuffix, "SimpleOutput", "RecRBSuffix");
    SaveCheckBox(page->overwriteIfExists, "Output", "OverwriteIfExists");
    SaveCheckBox(page->streamDelayEnable, "Output", "DelayEnable");
    SaveSpinBox(page->streamDelaySec, "Output", "DelaySec");
    SaveCheckBox(page->streamDelayPreserve, "Output", "DelayPreserve");
    SaveCheckBox(page->reconnectEnable, "Output", "Reconnect");
    SaveSpinBox(page->reconnectRetryDelay, "Output", "RetryDelay");
    SaveSpinBox(page->reconnectMaxRetries, "Output", "MaxRetries");
    SaveComboData(page->bindToIP, "Output", "BindIP");
    SaveComboData(page->ipFamily, "Output", "IPFamily");
    SaveCheckBox(page->autoRemux, "Video", "AutoRemux");
    SaveCheckBox(page->dynBitrate, "Output", "DynamicBitrate");
}

// Chooses at most one warning from format and space. With 2100PQ, P010, P216 and P416 pass, I010
// gets the general warning and NV12 the 2100 one. With sRGB, NV12 passes, I444 gets the general
// warning and P010 the one for precise formats.
void RIRBasicSettings::UpdateColorFormatSpaceWarning()
{
    if (!advancedPageUi)
        return;
    Ui_SettingAdvancedPage *page = advancedPageUi.get();
    // Compared by item data, not by the visible text, so a translation does not affect the choice.
    const QString format = page->colorFormat->currentData().toString();
    const int space = page->colorSpace->currentIndex();
    // Positions of 2100PQ and 2100HLG in kColorSpaces; a space inserted before them would shift
    // these numbers.
    const bool hdr = space == 3 || space == 4;
    const char *warning = nullptr;
    if (hdr) {
        if (format == QLatin1String("I010"))
            warning = "Basic.Settings.Advanced.FormatWarning";
        else if (format != QLatin1String("P010") && format != QLatin1String("P216") && format != QLatin1String("P416"))
            warning = "Basic.Settings.Advanced.FormatWarning2100";
    } else if (format != QLatin1String("NV12")) {
        // The 10-bit and 16-bit formats have their own text in a standard range space.
        const bool precise = format == QLatin1String("I010") || format == QLatin1String("P010") ||
                             format == QLatin1String("P216") || format == QLatin1String("P416");
        warning = precise ? "Basic.Settings.Advanced.FormatWarningPreciseSdr" : "Basic.Settings.Advanced.FormatWarning";
    }
    // Clearing matters as much as setting: a change from I444 back to NV12 has to take the earlier
    // warning away.
    if (warning)
        updateAlertMessage(Warning, page->colorFormat, QTStr(warning));
    else
        clearAlertMessage(Warning, page->colorFormat, true);
}

// Handler for a setting that takes effect after a restart: it marks the page and the widget as
// changed and shows the restart message.
void RIRBasicSettings::AdvancedChangedRestart()
{
    // Values set by the load come through the same signal and must not count as edits.
    if (loading)
        return;
    advancedChanged = true;
    // sender() is valid only while a signal is being delivered and is null on a direct call, hence
    // the check before the property is set.
    QObject *widget = sender();
    updateAlertMessage(Error, getPageOfSender(widget), QTStr("Basic.Settings.ProgramRestart"));
    if (widget)
        widget->setProperty("changed", true);
    applyButton()->setEnabled(true);
}

// Shows the connection options for RTMP services and the notice in their place for all others.
void RIRBasicSettings::UpdateAdvNetworkGroup()
{
    if (!advancedPageUi)
        return;
    Ui_SettingAdvancedPage *page = advancedPageUi.get();
    // A substring test, so "RTMPS" counts as well; an empty protocol does not and hides the
    // options.
    const bool rtmp = streamProtocol().contains(QLatin1String("RTMP"));
    page->advNetworkDisabled->setVisible(!rtmp);
    for (QWidget *widget : std::initializer_list<QWidget *>{page->bindToIPLabel, page->bindToIP, page->dynBitrate,
                                                            page->ipFamilyLabel, page->ipFamily})
        widget->setVisible(rtmp);
}

QString RIRBasicSettings::streamProtocol() const
{
    // The output page's rows once they exist, else the main window's service: the rows' first
    // "RTMP" would show the RTMP-only options for a stored SRT or WHIP service.
    if (outputPageUi)
        return protocol;
    // The name protocol below is a local that hides the member returned above. Without a service
    // or a protocol the result is an empty text.
    rir_service_t *service = main ? main->GetService() : nullptr;
    const char *protocol = service ? rir_service_get_protocol(service) : nullptr;
    return QString::fromUtf8(protocol ? protocol : "");
}

// Builds the whole text anew on each call, so repeated calls do not add the MP4 note twice.
void RIRBasicSettings::setAutoRemuxText(bool mp4Recording)
{
    if (!advancedPageUi)
        return;
    QString text = QTStr("Basic.Settings.Advanced.AutoRemux").arg(QStringLiteral("mp4"));
    if (mp4Recording)
        text += QLatin1Char(' ') + QTStr("Basic.Settings.Advanced.AutoRemux.MP4");
    advancedPageUi->autoRemux->setText(text);
}

// Picks the estimate that fits the output mode. The mode box on the output page wins over the
// stored mode, as it may hold an edit that is not saved yet.
void RIRBasicSettings::UpdateStreamDelayEstimate()
{
    if (!main)
        return;
    bool advanced = false;
    if (outputPageUi) {
        // Entry 0 is the simple mode; any other index counts as advanced.
        advanced = outputPageUi->outputMode->currentIndex() != 0;
    } else {
        const char *mode = config_get_string(main->ProfileConfig(), "Output", "Mode");
        // A missing mode counts as simple, and the case of the stored word does not matter.
        advanced = mode && QString::fromUtf8(mode).compare(QLatin1String("Advanced"), Qt::CaseInsensitive) == 0;
    }
    if (advanced)
        UpdateAdvOutStreamDelayEstimate();
    else
        UpdateSimpleOutStreamDelayEstimate();
}

// Adds the video and audio bitrates of the simple mode and turns them into memory: 2500 + 160
// kbit/s over 20 seconds shows 6.
void RIRBasicSettings::UpdateSimpleOutStreamDelayEstimate()
{
    if (!advancedPageUi || !main)
        return;
    config_t *profile = main->ProfileConfig();
    const int seconds = advancedPageUi->streamDelaySec->value();
    int video = int(config_get_int(profile, "SimpleOutput", "VBitrate"));
    int audio = int(config_get_int(profile, "SimpleOutput", "ABitrate"));
    // Once the simple page exists its controls replace both stored numbers, so the estimate
    // follows unsaved edits.
    if (simpleOutputPageUi) {
        video = simpleOutputPageUi->simpleOutputVBitrate->value();
        audio = bitrateOf(simpleOutputPageUi->simpleOutputABitrate->currentText());
    }
    advancedPageUi->streamDelayInfo->setText(vex_stream_delay_memory_text(video + audio, seconds));
}

// Same sum for the advanced mode: video from the stream encoder's settings, audio from the track
// that the stream uses. A part that cannot be found counts as 0.
void RIRBasicSettings::UpdateAdvOutStreamDelayEstimate()
{
    if (!advancedPageUi || !main)
        return;
    config_t *profile = main->ProfileConfig();
    const int track = int(config_get_int(profile, "AdvOut", "TrackIndex"));
    int video = 0;
    // The open encoder form comes first because it holds unsaved edits; the encoder's file is read
    // only when there is no form.
    if (streamEncoderView) {
        video = int(rir_data_get_int(streamEncoderView->viewSettings(), "bitrate"));
    } else if (rir_data_t *settings = GetDataFromJsonFile(main.OutputHost(), "streamEncoder.json")) {
        video = int(rir_data_get_int(settings, "bitrate"));
        // The data loaded from the file is owned here and released; the settings taken from the
        // form's view above are not.
        rir_data_release(settings);
    }
    int audio = 0;
    // Every pointer is null until the audio page is built, which sends the choice below to the
    // stored bitrate.
    QComboBox *const trackBitrates[] = {advAudioPageUi ? advAudioPageUi->advOutTrack1Bitrate : nullptr,
                                        advAudioPageUi ? advAudioPageUi->advOutTrack2Bitrate : nullptr,
                                        advAudioPageUi ? advAudioPageUi->advOutTrack3Bitrate : nullptr,
                                        advAudioPageUi ? advAudioPageUi->advOutTrack4Bitrate : nullptr,
                                        advAudioPageUi ? advAudioPageUi->advOutTrack5Bitrate : nullptr,
                                        advAudioPageUi ? advAudioPageUi->advOutTrack6Bitrate : nullptr};
    // Tracks count from 1 and the array from 0. The range is tested first, since track 0 would
    // otherwise read before the array; a track outside 1 to 6 leaves audio at 0.
    if (track >= 1 && track <= 6 && trackBitrates[track - 1] && !trackBitrates[track - 1]->currentText().isEmpty()) {
        audio = bitrateOf(trackBitrates[track - 1]->currentText());
    } else if (track >= 1 && track <= 6) {
        // Track 2 gives the key "Track2Bitrate".
        const QByteArray key = "Track" + QByteArray::number(track) + "Bitrate";
        // Passing through text makes a number beyond the int range count as 0 instead of being cut
        // to some other value.
        audio = bitrateOf(QString::number(config_get_int(profile, "AdvOut", key.constData())));
    }
    advancedPageUi->streamDelayInfo->setText(
        vex_stream_delay_memory_text(video + audio, advancedPageUi->streamDelaySec->value()));
}

// Removes colons while the user types or pastes and keeps the cursor at its place in the remaining
// text.
void RIRBasicSettings::filenameFormattingEdited(const QString &text)
{
    // A colon cannot stand in a file name.
    if (!text.contains(QLatin1Char(':')))
        return;
    QLineEdit *edit = advancedPageUi->filenameFormatting;
    // Read before setText, which moves the cursor to the end.
    const int position = edit->cursorPosition();
    QString cleaned = text;
    cleaned.remove(QLatin1Char(':'));
    // textChanged is still sent, so the cleaned text counts as an edit through the hooked handler.
    edit->setText(cleaned);
    // The cursor moves back by the number of colons removed: a colon typed into "CCYY" after the
    // second C leaves it at 3, and 3 - 1 puts it back at 2.
    edit->setCursorPosition(std::max(0, position - int(text.size() - cleaned.size())));
}

// Compares with the state at load, so a box switched and switched back needs no restart. False as
// long as the page was never opened.
bool RIRBasicSettings::browserAccelerationRestartNeeded() const
{
    return advancedPageUi && advancedPageUi->browserHWAccel->isChecked() != loadedBrowserHWAccel;
}
