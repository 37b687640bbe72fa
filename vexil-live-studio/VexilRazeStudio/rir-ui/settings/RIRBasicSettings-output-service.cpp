// The stream service rows of the output page: the services the selected
// channel and the policy offer, their servers, and the service the main
// window keeps in service.json. Stream keys come with the channels when
// going live, so the saved service carries an empty key.
#include "RIRBasicSettings-output-helpers.h"
#include "RIRBasicSettings.h"
#include <main-window-text.h>
#include "settings-log.h"
#include "ui_RIRBasicSettings.h"
#include "ui_SettingOutputPage.h"
#include "ui_SettingOutputSimplePage.h"
#include "ui_SettingOutputStreamPage.h"

#include <VEXCheckBox.h>
#include <VEXRadioButton.h>
#include <qt-wrappers.h>
#include <stream-service-host.h>

#include <rir/config-file.h>
#include <rir/rir-data.h>
#include <rir/rir-hotkey.h>
#include <rir/rir-output.h>
#include <rir/rir-properties.h>
#include <rir/rir-service.h>
#include <rir/rir-vertical.h>
#include <rir/rir.hpp>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QUuid>

#include <algorithm>
#include <optional>

using namespace vex::settings;

namespace {

// Fills the service and server lists of the output page, reads the main window's stored service
// into them and builds a new service from the rows on save. LoadServices makes the service rows
// and decides whether they can be used, LoadStream1Settings then picks the stored row and server,
// and SaveStream1Settings writes the choice back. In between, a service change passes the name to
// the host, refills the servers and looks up the protocol, in that order. These steps share
// lastServiceText and lastServiceIdx, which tell whether the service really changed, and loading,
// which holds back encoder resets while stored values go in.
constexpr const char *kTwitchRtmps = "Twitch - RTMPS";
// The row with this text carries kWhipServiceKind as item data, and the WHIP checks test that data
// instead of comparing the text.
constexpr const char *kTwitchWhip = "Twitch - WHIP";

// This text is both a label and an identity: loading, refilling and saving compare row texts with
// it to find the automatic server row. A row labelled in another way would not be recognised as
// automatic.
QString autoServerText()
{
    return QTStr("setting.output.server.auto");
}

// Turns a null C string into an empty one, so that a missing setting and an empty setting take the
// same path in the comparisons below.
const char *text(const char *value)
{
    return value ? value : "";
}

// The one selected custom RTMP channel named "Twitch", if that is what goes live.
std::optional<VEXStreamChannel> customTwitchChannel(IStreamServiceHost *host)
{
    // Without a host there are no channels to ask, which callers see as "no custom Twitch
    // channel".
    if (!host)
        return std::nullopt;
    const QList<VEXStreamChannel> channels = host->activeChannels();
    // The size test comes first because first() needs a non-empty list. A dataType below 3 is
    // handled through the policy in prepareStreamServiceData, so those channels are turned away
    // here even when they are named "Twitch".
    if (channels.size() != 1 || channels.first().dataType < 3 ||
        channels.first().channelName != QLatin1String("Twitch"))
        return std::nullopt;
    return channels.first();
}

} // namespace

// Marks the "specify custom server" row. UpdateServerList stores this value as the row's data, and
// loading and saving look for the same value, so it has to stay identical in the three places. A
// UUID cannot be mistaken for a server URL or for "auto".
QVariant CustomServerUUID()
{
    static const QUuid uuid(QStringLiteral("{241da255-70f2-4bbb-bef7-509695bf8e65}"));
    return QVariant(uuid);
}

// Appends the service names to offer and returns whether the rows can be used. The answer is yes
// only for exactly one active channel, outside dual output, that either has policy entries or is
// the custom Twitch channel. On a false result the list is empty if it came in empty, and
// LoadServices then disables the rows.
bool RIRBasicSettings::prepareStreamServiceData(QList<QString> &names) const
{
    if (vex_is_dual_output_on())
        return false;
    IStreamServiceHost *host = vex_stream_service_host();
    if (!host)
        return false;
    // In this state a stored service that is "Vexil" or has no name ends the search before the
    // channels are looked at. With another stored name, the normal channel rules below still
    // apply.
    if (host->razeStatus() == 4 && main) {
        RIRDataAutoRelease settings = rir_service_get_settings(main->GetService());
        const QString name = QString::fromUtf8(text(rir_data_get_string(settings, "service")));
        if (name == QLatin1String("Vexil") || name.isEmpty()) {
            names.clear();
            return false;
        }
    }
    const QMap<QString, QStringList> policy = host->streamServicePolicy();
    const QList<VEXStreamChannel> channels = host->activeChannels();
    if (channels.size() != 1)
        return false;
    const VEXStreamChannel &channel = channels.first();
    // These channels get their names from the policy under their channel name. A channel the
    // policy does not list yields an empty list, and with it an unusable page.
    if (channel.dataType < 3) {
        const QStringList offered = policy.value(channel.channelName);
        names.append(offered);
        return !offered.isEmpty();
    }
    // The custom Twitch channel gets the RTMPS entry alone. Its text is not equal to "TWITCH" in
    // upper case, so LoadServices adds it as it stands and offers no WHIP row beside it.
    if (channel.channelName == QLatin1String("Twitch")) {
        names.append(QString::fromLatin1(kTwitchRtmps));
        return true;
    }
    return false;
}

// Rebuilds the service list without announcing the steps in between, then restores the former
// choice by its text. Since the signals are blocked, the work a service change normally starts
// does not run from here, so the host name and the visible rows are set by hand at the end.
void RIRBasicSettings::LoadServices(bool sort)
{
    Ui_SettingOutputPage *form = outputPageUi.get();
    // Keeps the dual output state these rows were built for.
    dualOutputAtServiceLoad = vex_is_dual_output_on();
    const bool blocked = form->service->blockSignals(true);
    form->service->clear();

    QList<QString> names;
    bool usable = prepareStreamServiceData(names);
    if (sort)
        std::sort(names.begin(), names.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    IStreamServiceHost *host = vex_stream_service_host();
    // A plain "Twitch" from the policy is shown as its transports. WHIP goes first when its
    // protocol is registered, which gives WHIP row 0 and RTMPS row 1; otherwise RTMPS sits alone
    // in row 0. LoadStream1Settings counts on this order.
    if (!names.isEmpty() && names.first().toUpper() == QLatin1String("TWITCH")) {
        if (rir_is_output_protocol_registered("WHIP"))
            form->service->addItem(QString::fromLatin1(kTwitchWhip), kWhipServiceKind);
        form->service->addItem(QString::fromLatin1(kTwitchRtmps));
    } else {
        for (const QString &name : names)
            form->service->addItem(name);
    }
    // SaveStream1Settings reads this flag to decide whether the stored service may be replaced.
    serviceRowsUsable = usable;
    form->service->setEnabled(usable);
    form->server->setEnabled(usable);
    form->serverLabel->setVisible(usable);
    form->stackedWidget_3->setVisible(usable);

    // Only an exact match is restored. If the former service is no longer offered, the combo box
    // keeps the row it chose by itself while it was being filled.
    if (!lastServiceText.isEmpty()) {
        const int index = form->service->findText(lastServiceText, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            form->service->setCurrentIndex(index);
    }
    // This has to follow the selection above, because FindProtocol and the save take the name from
    // the host and not from the combo box.
    if (host)
        host->setServiceName(vex_service_name_of_entry(form->service->currentText()));
    form->service->blockSignals(blocked);
    showServiceRows();
}

QString RIRBasicSettings::currentServiceText() const
{
    return outputPageUi ? outputPageUi->service->currentText() : QString();
}

// Switches between the two server pages by the kind of the current row. The custom server field is
// locked for WHIP, since ServiceChanged fills it with the address the host gives.
void RIRBasicSettings::showServiceRows()
{
    Ui_SettingOutputPage *form = outputPageUi.get();
    const bool whip = form->service->currentData().toInt() == kWhipServiceKind;
    form->stackedWidget_3->setCurrentIndex(whip ? 1 : 0);
    form->customServer->setEnabled(!whip);
    // The key is never edited here.
    form->streamKeyLabel->setVisible(false);
    form->streamKey->setVisible(false);
}

// Puts the stored service into the rows. LoadServices must have filled the service list before,
// because the row is searched or computed here and not created. The former value of loading is put
// back at the end, so a call from within a larger load does not end that load early.
void RIRBasicSettings::LoadStream1Settings()
{
    if (!outputPageUi || !main)
        return;
    Ui_SettingOutputPage *form = outputPageUi.get();
    const bool wasLoading = loading;
    loading = true;

    rir_service_t *service = main->GetService();
    const QString type = QString::fromUtf8(text(rir_service_get_type(service)));
    RIRDataAutoRelease settings = rir_service_get_settings(service);
    const QString storedService = QString::fromUtf8(text(rir_data_get_string(settings, "service")));
    QString server = QString::fromUtf8(text(rir_data_get_string(settings, "server")));

    IStreamServiceHost *host = vex_stream_service_host();
    bool autoServer = false;
    // For the custom Twitch channel the address and the automatic flag come from the channel's own
    // values and replace what the service settings hold. SaveStream1Settings writes the same two
    // values back.
    if (const auto twitch = customTwitchChannel(host)) {
        autoServer = host->channelValue(twitch->uuid, QStringLiteral("isTwitchRtmp_ServerAuto"), false).toBool();
        server = host->channelValue(twitch->uuid, QStringLiteral("rtmp_url"), QString()).toString();
    }
    const bool usingCustomServer = rir_data_get_bool(settings, "using_custom_server");
    const char *serviceProtocol = rir_service_get_protocol(service);
    protocol = QString::fromUtf8(text(serviceProtocol));

    if (type == QLatin1String("rtmp_custom") || type == QLatin1String("whip_custom"))
        form->customServer->setText(server);
    const bool isCustomType = type == QLatin1String("rtmp_custom");

    const QList<VEXStreamChannel> channels = host ? host->activeChannels() : QList<VEXStreamChannel>();
    const bool singleTwitch = channels.size() == 1 && channels.first().platformName == QLatin1String("Twitch");
    int index = 0;
    if (isCustomType) {
        lastCustomServer = form->customServer->text();
        index = singleTwitch ? 1 : 0;
    } else if (singleTwitch) {
        // Follows the row order made by LoadServices: WHIP is row 0 and RTMPS row 1.
        index = storedService == QLatin1String("WHIP") ? 0 : 1;
    } else {
        // An unknown stored service falls back to the first row, or to no row (-1) when the list
        // is empty.
        index = form->service->findText(storedService, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0)
            index = form->service->count() == 0 ? -1 : 0;
    }
    // Corrects the fixed row numbers when fewer rows exist. If WHIP is not registered, RTMPS is
    // the single row, so the index 1 computed above becomes 0.
    if (index >= form->service->count())
        index = 0;
    form->service->setCurrentIndex(index);
    lastServiceIdx = index;
    LoadMultitrackVideoSettings();

    // The servers depend on the service chosen above, so they are refilled before the stored
    // server is looked up.
    UpdateServerList();
    if (type == QLatin1String("rtmp_common")) {
        int chosen = -1;
        // Three ways to find the row: by the marker for a custom server, by label for the
        // automatic one, and by address for the rest.
        if (usingCustomServer) {
            chosen = form->server->findData(CustomServerUUID());
        } else if (autoServer) {
            chosen = form->server->findText(autoServerText(), Qt::MatchExactly);
        } else {
            // The automatic row may carry the same address as a named server. The named row wins,
            // and the automatic row is remembered in fallback and taken if no named row matches.
            // With the automatic row at 0 and a named row at 3 for one address, row 3 is chosen.
            int fallback = -1;
            for (int i = 0; i < form->server->count() && chosen < 0; ++i) {
                if (form->server->itemData(i).toString() != server)
                    continue;
                if (form->server->itemText(i) != autoServerText())
                    chosen = i;
                else
                    fallback = i;
            }
            if (chosen < 0)
                chosen = fallback;
        }
        if (chosen < 0) {
            // A stored address missing from the list is added on top, so that it is kept and
            // selected. This is done only while the host still names the stored service; the
            // address of another service would not belong in this list.
            if (!server.isEmpty() && host && host->serviceName() == storedService) {
                form->server->insertItem(0, server, server);
            }
            chosen = form->server->count() == 0 ? -1 : 0;
        }
        form->server->setCurrentIndex(chosen);
    }
    // UpdateServerList has already set lastServiceText to the current text, so the change would go
    // unnoticed without the forcing argument and the multitrack switch would not be read.
    ServiceChanged(true);
    UpdateVodTrackSetting();
    UpdateMultitrackVideo();
    loading = wasLoading;
}

// Refills the server list for the current service and records that service in lastServiceText.
// ServiceChanged compares against this value, so on a service change it has to run before this
// method.
void RIRBasicSettings::UpdateServerList()
{
    Ui_SettingOutputPage *form = outputPageUi.get();
    const QString serviceText = form->service->currentText();
    lastServiceText = serviceText;
    const bool blocked = form->server->blockSignals(true);
    form->server->clear();
    // The RTMPS entry takes its servers from the host; other entries ask the "rtmp_common" service
    // for its own list.
    if (serviceText != QLatin1String(kTwitchRtmps)) {
        rir_properties_t *props = rir_get_service_properties("rtmp_common");
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "service", serviceText.toUtf8().constData());
        // The server list depends on the service name, so the property's change handler is run on
        // the temporary settings before the servers are read.
        if (rir_property_t *serviceProperty = rir_properties_get(props, "service"))
            rir_property_modified(serviceProperty, settings);
        if (rir_property_t *servers = rir_properties_get(props, "server")) {
            for (size_t i = 0; i < rir_property_list_item_count(servers); ++i) {
                const QString name = QString::fromUtf8(text(rir_property_list_item_name(servers, i)));
                const QString url = QString::fromUtf8(text(rir_property_list_item_string(servers, i)));
                // A server needs both a name to show and an address to save, so entries lacking
                // one are left out.
                if (!name.isEmpty() && !url.isEmpty())
                    form->server->addItem(name, url);
            }
        }
        if (serviceText == QLatin1String("Twitch") || serviceText == QLatin1String("Amazon IVS"))
            form->server->addItem(QTStr("Basic.Settings.Stream.SpecifyCustomServer"), CustomServerUUID());
        // Puts an automatic row on top unless the service's own list already starts with one. The
        // two named services get none.
        if (serviceText != QLatin1String("YouTube - HLS") && serviceText != QLatin1String("Facebook Raze") &&
            (form->server->count() == 0 || form->server->itemText(0) != autoServerText()))
            form->server->insertItem(0, autoServerText(), QStringLiteral("auto"));
        if (form->service->currentData().toInt() == kWhipServiceKind)
            form->server->setCurrentIndex(0);
        // Both the properties and the temporary settings were created here and are given back
        // here. The names and addresses have been copied into QStrings by then.
        rir_properties_destroy(props);
        rir_data_release(settings);
    } else {
        IStreamServiceHost *host = vex_stream_service_host();
        const QList<QPair<QString, QString>> ingests = host ? host->twitchServers() : QList<QPair<QString, QString>>();
        for (const auto &[name, url] : ingests)
            form->server->addItem(name, url);
        // With no servers from the host, an automatic row keeps the list from being empty.
        if (ingests.isEmpty())
            form->server->addItem(autoServerText(), QStringLiteral("auto"));
    }
    form->server->blockSignals(blocked);
    // Runs after the signals are back, so a selection made here is announced.
    if (form->server->currentIndex() < 0 && form->server->count() > 0)
        form->server->setCurrentIndex(0);
}

void RIRBasicSettings::ServiceChanged(bool forceMultitrack)
{
    Ui_SettingOutputPage *form = outputPageUi.get();
    // Another service starts from the stored multitrack switch.
    if (forceMultitrack || form->service->currentText() != lastServiceText) {
        if (main)
            form->enableMultitrackVideo->setChecked(
                config_get_bool(main->ProfileConfig(), "Stream1", "EnableMultitrackVideo"));
        UpdateMultitrackVideo();
    }
    // The WHIP address comes from the host, not from the user, so it is written into the field
    // when the row is chosen. SaveStream1Settings later reads it from there.
    if (form->service->currentData().toInt() == kWhipServiceKind) {
        IStreamServiceHost *host = vex_stream_service_host();
        form->serverLabel->show();
        form->stackedWidget_3->show();
        form->customServer->setText(host ? host->twitchWhipServer() : QString());
    }
    showServiceRows();
    // Drops the sign-in held for the former service; a save after this hands the main window an
    // empty one.
    streamAuth.reset();
}

// The order matters. The host gets the new name first because FindProtocol reads it from there,
// and ServiceChanged runs before UpdateServerList overwrites lastServiceText. The codec check must
// see the old lastServiceIdx, so the index is updated after it.
void RIRBasicSettings::on_service_currentIndexChanged(int)
{
    if (IStreamServiceHost *host = vex_stream_service_host())
        host->setServiceName(vex_service_name_of_entry(outputPageUi->service->currentText()));
    ServiceChanged(false);
    UpdateServerList();
    UpdateVodTrackSetting();
    protocol = FindProtocol();
    UpdateAdvNetworkGroup();
    UpdateMultitrackVideo();
    if (ServiceSupportsCodecCheck()) {
        lastServiceIdx = outputPageUi->service->currentIndex();
        if (lastServiceIdx == 0)
            lastCustomServer = outputPageUi->customServer->text();
    }
    // A service change goes back to the single-track page; SwapMultiTrack can choose the other one
    // later.
    if (advStreamPageUi)
        advStreamPageUi->advStreamTrackWidget->setCurrentWidget(advStreamPageUi->streamSingleTracks);
}

// While settings load, the codec check returns false, so text set by the load does not overwrite
// lastCustomServer here.
void RIRBasicSettings::on_customServer_textChanged(const QString &)
{
    protocol = FindProtocol();
    UpdateAdvNetworkGroup();
    UpdateMultitrackVideo();
    if (ServiceSupportsCodecCheck())
        lastCustomServer = outputPageUi->customServer->text();
    SwapMultiTrack(protocol.toUtf8().constData());
}

// The argument is not used: the host alone decides which track page is shown, and without a host
// it is the single-track page.
void RIRBasicSettings::SwapMultiTrack(const char *)
{
    if (!advStreamPageUi)
        return;
    IStreamServiceHost *host = vex_stream_service_host();
    const bool multi = host && host->allowsMultiTrack();
    advStreamPageUi->advStreamTrackWidget->setCurrentWidget(multi ? advStreamPageUi->streamMultiTracks
                                                                  : advStreamPageUi->streamSingleTracks);
}

// Gets the protocol by setting the service name on temporary "rtmp_common" settings, running the
// property's change handler and reading "protocol" back. An empty result counts as RTMP.
QString RIRBasicSettings::FindProtocol() const
{
    IStreamServiceHost *host = vex_stream_service_host();
    const QString name = host ? host->serviceName() : vex_service_name_of_entry(currentServiceText());
    rir_properties_t *props = rir_get_service_properties("rtmp_common");
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "service", name.toUtf8().constData());
    if (rir_property_t *serviceProperty = rir_properties_get(props, "service"))
        rir_property_modified(serviceProperty, settings);
    const QString found = QString::fromUtf8(text(rir_data_get_string(settings, "protocol")));
    rir_properties_destroy(props);
    rir_data_release(settings);
    return found.isEmpty() ? QStringLiteral("RTMP") : found;
}

// Resets the encoder lists of both modes when the service row differs from lastServiceIdx. The
// result says whether the caller may update its remembered values: false while loading, true
// otherwise, whether or not a reset took place.
bool RIRBasicSettings::ServiceSupportsCodecCheck()
{
    if (loading)
        return false;
    if (lastServiceIdx != outputPageUi->service->currentIndex()) {
        ResetSimpleEncoders();
        ResetStreamEncoders();
    }
    return true;
}

// Builds a service from the current rows without touching the stored one. The caller owns the
// result and has to release it. It is null when the page does not exist.
rir_service_t *RIRBasicSettings::SpawnTempService() const
{
    if (!outputPageUi)
        return nullptr;
    Ui_SettingOutputPage *form = outputPageUi.get();
    const int kind = form->service->currentData().toInt();
    rir_data_t *settings = rir_data_create();
    const char *type = "rtmp_common";
    if (kind == kWhipServiceKind) {
        type = "whip_custom";
        rir_data_set_string(settings, "server", form->customServer->text().trimmed().toUtf8().constData());
        rir_data_set_string(settings, "bearer_token", "");
    } else {
        const QString entry = form->service->currentText();
        // The row text names a transport, while the service itself is called "Twitch", so the text
        // is translated before it goes into the settings.
        const QString name = entry == QLatin1String(kTwitchRtmps) ? QStringLiteral("Twitch") : entry;
        rir_data_set_string(settings, "service", name.toUtf8().constData());
        rir_data_set_string(settings, "server", form->server->currentData().toString().toUtf8().constData());
        rir_data_set_string(settings, "key", "");
    }
    rir_service_t *service = rir_service_create(type, "temp_service", settings, nullptr);
    rir_data_release(settings);
    return service;
}

// Here a custom service means the WHIP row; a custom server within a listed service does not
// count.
bool RIRBasicSettings::IsCustomService() const
{
    return outputPageUi && outputPageUi->service->currentData().toInt() == kWhipServiceKind;
}

// Returns true only when a new service was made and stored. False covers a missing page or window,
// unusable rows and a failed creation; streamServiceSaveFailed is set for the last of these alone,
// so a caller can tell it apart.
bool RIRBasicSettings::SaveStream1Settings()
{
    if (!outputPageUi || !main)
        return false;
    Ui_SettingOutputPage *form = outputPageUi.get();
    streamServiceSaveFailed = false;
    // Rows that offered nothing usable leave the stored service alone: an
    // empty service over service.json would lose the user's destination.
    // The rest of the save still holds: no stream account, no broadcast flow,
    // the recommended limits ignored and the multitrack switch saved.
    if (!serviceRowsUsable || form->service->currentIndex() < 0) {
        main->SetAuth(streamAuth);
        main->SetBroadcastFlowEnabled(false);
        config_set_bool(main->ProfileConfig(), "Stream1", "IgnoreRecommended", true);
        SaveMultitrackVideoSettings();
        SwapMultiTrack(protocol.toUtf8().constData());
        return false;
    }
    const int kind = form->service->currentData().toInt();
    const QString customServerText = form->customServer->text().trimmed();

    IStreamServiceHost *host = vex_stream_service_host();
    // Taken from the old service before it is replaced, so the new one is created with the same
    // hotkeys.
    RIRDataAutoRelease hotkeys = rir_hotkeys_save_service(main->GetService());
    RIRDataAutoRelease settings = rir_data_create();
    const bool whip = kind == kWhipServiceKind;
    const QString serviceName = host ? host->serviceName() : vex_service_name_of_entry(form->service->currentText());
    if (whip) {
        rir_data_set_string(settings, "server", customServerText.toUtf8().constData());
        rir_data_set_string(settings, "service", "WHIP");
        rir_data_set_string(settings, "bearer_token", "");
    } else {
        rir_data_set_string(settings, "service", serviceName.toUtf8().constData());
        rir_data_set_string(settings, "protocol", protocol.toUtf8().constData());
        // For the custom server row the data is just the marker, so the address is read from the
        // text field and a flag is stored. LoadStream1Settings uses that flag to find the row
        // again.
        if (form->server->currentData() == CustomServerUUID()) {
            rir_data_set_bool(settings, "using_custom_server", true);
            rir_data_set_string(settings, "server", form->customServer->text().toUtf8().constData());
        } else {
            rir_data_set_string(settings, "server", form->server->currentData().toString().toUtf8().constData());
        }
        rir_data_set_string(settings, "key", "");
    }
    rir_data_set_bool(settings, "bwtest", false);

    const char *type = whip ? "whip_custom" : "rtmp_common";
    // The old service stays in place until creation has succeeded, so a failure leaves the
    // window's service as it was.
    rir_service_t *created = rir_service_create(type, "default_service", settings, hotkeys);
    if (!created) {
        SETTINGS_LOG_WARN("the stream service could not be made from the rows");
        streamServiceSaveFailed = true;
        return false;
    }
    // The window receives the service before the local reference is released, and before
    // SaveService, which takes no argument and works on what the window holds.
    main->SetService(created);
    rir_service_release(created);
    main->SaveService();
    // The window keeps the dialog's authentication, none after a service change.
    main->SetAuth(streamAuth);
    main->SetBroadcastFlowEnabled(false);
    config_set_bool(main->ProfileConfig(), "Stream1", "IgnoreRecommended", true);
    // Multitrack video: a changed switch rebuilds the outputs.
    SaveMultitrackVideoSettings();
    SwapMultiTrack(protocol.toUtf8().constData());

    if (const auto twitch = customTwitchChannel(host)) {
        const QString url = form->server->currentData().toString();
        if (!url.isEmpty()) {
            const bool chosenAuto = form->server->currentText() == autoServerText();
            const QString storedUrl =
                host->channelValue(twitch->uuid, QStringLiteral("rtmp_url"), QString()).toString();
            const bool storedAuto =
                host->channelValue(twitch->uuid, QStringLiteral("isTwitchRtmp_ServerAuto"), false).toBool();
            // The channel is written and updated only if something differs. The flag is compared
            // as well as the address, since moving from a named server to the automatic row can
            // leave the address the same.
            if (storedUrl != url || storedAuto != chosenAuto) {
                host->setChannelValue(twitch->uuid, QStringLiteral("rtmp_url"), url);
                host->setChannelValue(twitch->uuid, QStringLiteral("isTwitchRtmp_ServerAuto"), chosenAuto);
                host->updateChannel(twitch->uuid);
            }
        }
    }
    return true;
}

// Adds or removes the VOD track controls, which exist only while the RTMPS entry is selected. It
// can be called repeatedly: pages not built yet are skipped, and controls already present are not
// made twice.
void RIRBasicSettings::UpdateVodTrackSetting()
{
    const bool wanted = outputPageUi && outputPageUi->service->currentText() == QLatin1String(kTwitchRtmps);
    if (bool(simpleVodTrack) == wanted && bool(vodTrackCheckbox) == wanted)
        return;
    if (!wanted) {
        // The advanced checkbox is a child of the label widget and the radio buttons are children
        // of the container, so deleting the two parents removes them too.
        delete vodTrackLabelWidget.data();
        delete vodTrackContainer.data();
        delete simpleVodTrack.data();
        return;
    }
    config_t *config = main ? main->ProfileConfig() : nullptr;
    if (Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get(); f && !simpleVodTrack) {
        simpleVodTrack = new VEXCheckBox(QTStr("Basic.Settings.Output.Simple.TwitchVodTrack"), this);
        simpleVodTrack->setObjectName(QStringLiteral("simpleVodTrack"));
        simpleVodTrack->setVisible(f->simpleOutAdvanced->isChecked());
        simpleVodTrack->setChecked(config && config_get_bool(config, "SimpleOutput", "VodTrackEnabled"));
        int row = 0;
        QFormLayout::ItemRole role = QFormLayout::FieldRole;
        // Looks up the row of the "advanced" checkbox so the new one lands directly beneath it,
        // wherever the form places it.
        f->simpleStreamingLayout->getWidgetPosition(f->simpleOutAdvanced, &row, &role);
        f->simpleStreamingLayout->insertRow(row + 1, static_cast<QWidget *>(nullptr), simpleVodTrack);
        HookWidget(simpleVodTrack.data(), &VEXCheckBox::clicked, &RIRBasicSettings::OutputsChanged);
        // Covers later changes; the state at creation was set by hand above.
        connect(f->simpleOutAdvanced, &VEXCheckBox::toggled, simpleVodTrack.data(), &QWidget::setVisible);
    }
    if (Ui_SettingOutputStreamPage *f = advStreamPageUi.get(); f && !vodTrackCheckbox) {
        vodTrackLabelWidget = new QWidget(this);
        auto *labelLayout = new QHBoxLayout(vodTrackLabelWidget);
        labelLayout->setContentsMargins(0, 0, 0, 0);
        labelLayout->setSpacing(10);
        auto *label = new QLabel(QTStr("Basic.Settings.Output.Adv.TwitchVodTrack"), vodTrackLabelWidget);
        label->setProperty("useFor", QStringLiteral("FormLabelRole"));
        vodTrackCheckbox = new VEXCheckBox(QString(), vodTrackLabelWidget);
        vodTrackCheckbox->setObjectName(QStringLiteral("advVodTrack"));
        vodTrackCheckbox->setLayoutDirection(Qt::LeftToRight);
        labelLayout->addWidget(label);
        labelLayout->addWidget(vodTrackCheckbox);

        vodTrackContainer = new QWidget(this);
        auto *tracksLayout = new QHBoxLayout(vodTrackContainer);
        tracksLayout->setContentsMargins(0, 0, 0, 0);
        tracksLayout->setSpacing(10);
        vodTrack.clear();
        // Track numbers start at 1 and list positions at 0, so track 2 is vodTrack[1].
        for (int i = 1; i <= 6; ++i) {
            auto *button = new VEXRadioButton(QString::number(i), vodTrackContainer);
            HookWidget(button, &VEXRadioButton::clicked, &RIRBasicSettings::OutputsChanged);
            tracksLayout->addWidget(button);
            vodTrack.append(button);
        }
        tracksLayout->addStretch();
        HookWidget(vodTrackCheckbox.data(), &VEXCheckBox::clicked, &RIRBasicSettings::OutputsChanged);
        f->advOutTopLayout->insertRow(2, vodTrackLabelWidget, vodTrackContainer);
        const bool enabled = config && config_get_bool(config, "AdvOut", "VodTrackEnabled");
        vodTrackCheckbox->setChecked(enabled);
        // Set by hand because the connection below listens to clicked, which Qt does not emit for
        // setChecked.
        vodTrackContainer->setEnabled(enabled);
        connect(vodTrackCheckbox.data(), &VEXCheckBox::clicked, vodTrackContainer.data(), &QWidget::setEnabled);
        const int64_t index = config ? config_get_int(config, "AdvOut", "VodTrackIndex") : 0;
        // A stored number outside 1 to 6 leaves the track buttons unchecked and keeps the list
        // access within range.
        if (index >= 1 && index <= 6)
            vodTrack[int(index - 1)]->setChecked(true);
    }
}
