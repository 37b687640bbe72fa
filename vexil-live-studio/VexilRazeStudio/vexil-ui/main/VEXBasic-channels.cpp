// The broadcast's channels as the window's sources and checks see them: the
// viewer-count record, the platform mix, chat sources, the stream codecs a
// channel accepts and the audio encoder a platform needs.
#include "VEXBasic.h"

#include "main-log.h"

#include "VEXChatHelper.h"
#include "VEXMainView.h"
#include "vex-studio-app.h"
#include "main-constants.h"

#include <ChannelCommandFunctions.h>
#include <ChannelDataBaseHandler.h>
#include <ChannelModuleEntry.h>
#include <ChannelRefresh.h>
#include <ChannelRelogin.h>
#include <custom-channel-sync.h>
#include <platform-handlers.h>
#include <ChannelErrorAlerts.h>
#include <ChannelGoLiveChecks.h>
#include <VEXChannelCommands.h>
#include <VEXChannelDataAPI.h>
#include <VEXChannelsArea.h>
#include <VEXLoginDataHandler.h>
#include <VEXLoginUserInfo.h>

#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <simple-output.h>

#include <vex-async.h>
#include <vex-frontend-lookup.h>

#include <rir/rir.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>

#include <algorithm>

namespace cfg = vex::config::main;

namespace {
// Holds the one provider shared by setSelectedChannelsProvider and selectedChannels. It starts as
// an empty function, which selectedChannels takes as "ask the channel data".
VEXBasic::SelectedChannelsProvider &channelsProvider()
{
    static VEXBasic::SelectedChannelsProvider provider;
    return provider;
}

// The video codecs each channel kind accepts.
const QMap<QString, QStringList> &supportedVideoCodecs()
{
    // Built once, at the first call. The keys are looked up exactly, case included, so each must
    // match what supportedCodecKey returns, down to the spelling of "DEFALUT".
    static const QMap<QString, QStringList> table = [] {
        QMap<QString, QStringList> codecs{{"YouTube - RTMPS", {"h264", "hevc", "av1"}},
                                          {"YouTube - HLS", {"h264", "hevc"}},
                                          {"Orbin Vudizara RAZE", {"h264", "hevc"}},
                                          {"Custom RTMP", {"h264", "hevc"}}};
        // These kinds take H.264 alone. "DEFALUT" stands for a platform channel that
        // supportedCodecKey knows no key for, so such a channel is held to H.264 as well.
        for (const char *kind :
             {"Twitch", "WHIP", "AfreecaTV", "Facebook Raze", "TRIBU", "ORBIN TV", "TAVIK", "DEFALUT"})
            codecs.insert(QString::fromLatin1(kind), {"h264"});
        return codecs;
    }();
    return table;
}

// A record without data_type reads as 3, the custom server kind. An empty record does too, so
// callers that must not count it have to test for it first.
int dataTypeOf(const QVariantMap &record)
{
    return record.value(QStringLiteral("data_type"), 3).toInt();
}

// A missing mode counts as simple output. The comparison ignores case.
bool advancedMode(config_t *profile)
{
    const char *mode = config_get_string(profile, cfg::kSectionOutput, cfg::kMode);
    return mode && QString::fromUtf8(mode).compare(QLatin1String("Advanced"), Qt::CaseInsensitive) == 0;
}

// Reads the key of the output mode in use, since simple and advanced output keep their audio
// encoder in different sections. A missing value comes back as an empty string, which matches
// neither "aac" nor "opus".
QString streamAudioEncoder(config_t *profile)
{
    const char *encoder = advancedMode(profile)
                              ? config_get_string(profile, cfg::kSectionAdvOut, cfg::kAudioEncoder)
                              : config_get_string(profile, cfg::kSectionSimpleOutput, cfg::kStreamAudioEncoder);
    return QString::fromUtf8(encoder ? encoder : "");
}

// Writes both modes' keys, whichever mode is in use, so that a later switch between simple and
// advanced output keeps the same codec. The sections use different names for it: "opus" in one is
// "ffmpeg_opus" in the other. Nothing is saved to disk here; the callers do that.
void writeStreamAudioEncoder(config_t *profile, bool opus)
{
    config_set_string(profile, cfg::kSectionSimpleOutput, cfg::kStreamAudioEncoder, opus ? "opus" : "aac");
    config_set_string(profile, cfg::kSectionAdvOut, cfg::kAudioEncoder, opus ? "ffmpeg_opus" : "ffmpeg_aac");
}

// The platform manager's check: a Twitch channel alone, its service saved as WHIP, no dual output.
bool twitchOverWhip()
{
    return VEXPlatformApi::instance()->isTwitchWHIP();
}
} // namespace

void VEXBasic::setSelectedChannelsProvider(SelectedChannelsProvider provider)
{
    channelsProvider() = std::move(provider);
}

// A provider that is set replaces the channel data entirely, for the viewer-count record and the
// encoder checks alike. Setting an empty one brings the channel data back.
QMap<QString, QVariantMap> VEXBasic::selectedChannels()
{
    const SelectedChannelsProvider &provider = channelsProvider();
    return provider ? provider() : VEXChannelDataAPI::getInstance()->getCurrentSelectedChannels();
}

// Hooks the channel code up to this window. The hooks go in first and the channels bar is built
// last, so a failure to build the bar leaves every hook installed.
void VEXBasic::initChannels()
{
    VEXPlatformApi *manager = VEXPlatformApi::instance();
    // The exclusive test and the viewer-count refresh are handed over before initialize, so the
    // manager has both from its start.
    manager->setExclusiveChannelTest(
        [](const QVariantMap &record) { return VEXChannelCommands::instance()->isExclusiveRecord(record); });
    manager->setViewerCountRefresh(&VEXBasic::updatePlatformViewerCount);
    manager->initialize();
    // The manager's listener joins this window's frontend table (a table is
    // made with each main window; a listener is added once per table).
    rir_frontend_add_event_callback(&VEXPlatformApi::onFrontendEvent, manager);
    // The hooks below are stored outside this window and may be called after it is gone. Each one
    // that uses the window holds this guarded pointer and tests it first.
    const QPointer<VEXBasic> self(this);
    VEXChannelsArea::setMainFrameHooks(
        [self](int height) {
            if (self && self->m_mainView)
                self->m_mainView->setChannelsAreaHeight(height);
        },
        [self](int step) {
            if (self)
                self->changeOutputCount(step);
        });
    // Three functions: the video codec check, the audio codec check and the alert for an
    // unsupported codec. With the window gone both checks answer false.
    VEXChannelCommands::setEncoderChecks(
        {[self](QString &encoder) { return self && self->CheckSupportEncoder(encoder); },
         [self] { return self && self->CheckAndModifyAAC(); },
         [self](const QString &encoder) {
             if (!self || vex_get_app_exiting())
                 return;
             const auto answer = vex_alert_error_message(self, QTStr("Alert.Title"),
                                                         QTStr("encoder.alert.unsupport").arg(encoder.toUpper()),
                                                         QDialogButtonBox::Ok, QDialogButtonBox::Ok);
             // The window may have been destroyed while the alert was open, so the pointer is
             // tested again. The settings open only when no output is active.
             if (self && answer == QDialogButtonBox::Ok && !vex_is_output_actived())
                 self->showSettingVideo();
         }});
    // A channel just added points at the resolution guide; changed viewer counts reach their sources.
    VEXChannelCommands::setResolutionTipsShower([self](const QString &platform) {
        if (self && self->m_mainView)
            self->m_mainView->showResolutionTips(platform);
    });
    VEXChannelCommands::setViewerCountRefresh(&VEXBasic::updatePlatformViewerCount);
    // The alert is shown even without a window, then with no parent.
    setAlertParentRunner([self](std::function<void(QWidget *)> show) {
        if (self)
            self->setAlertParentWithBanner(std::move(show));
        else
            show(nullptr);
    });
    setProgramUpdateStarter([self] {
        if (self)
            self->updateProgramIfOffered("a channel's platform");
    });
    // The channel commands before anything can ask for a refresh: the sign-in event's refresh
    // runs on the store's thread and would otherwise meet the window's placeholder commands,
    // which refresh nothing, when it comes before the event loop's first turn.
    VEXChannelCommands::install();
    // Custom server channels follow the account on the account server.
    vex_install_custom_channel_sync();
    // The platforms' handlers: registered at each sign-in, run by the refreshes and the add command.
    setPlatformRegistration([](VEXChannelDataAPI *) { registerAllPlatforms(); });
    // A platform's login window ends: the frame is on top again, or, when the account's own
    // sign-in expired meanwhile, the program returns to the login view.
    ChannelDataBaseHandler::setLoginHooks(
        {[self] {
             if (self)
                 self->updateMainViewAlwayTop();
         },
         [](const QVariant &errorRetData) { reloginVexilExpired(errorRetData.value<VEXErrorHandler::RetData>()); }});
    setChannelHandlerCalls(platformHandlerCalls());
    // A sign-in with Twitch or Facebook through the login window adds that account's channel.
    setSignInChannel(
        [] {
            // An empty name means that the login platform adds no channel by itself.
            return VEXLoginDataHandler::instance()->isSupportAutoChannelLogins()
                       ? VEXLoginUserInfo::getInstance()->getLoginPlatformName()
                       : QString();
        },
        [](IChannelHandler *handler, const QString &name) {
            // Only handlers built on ChannelDataBaseHandler can take over the account of the
            // sign-in; any other is passed over.
            if (auto *platform = dynamic_cast<ChannelDataBaseHandler *>(handler))
                platform->initChannelDataFromVexilLogin(name);
        });
    if (!initChannelUI(m_mainView ? m_mainView->channelsArea() : nullptr)) {
        MAIN_LOG_WARN("the main frame has no channels container: no channels bar");
        return;
    }
    // The bar gives the selected channels their canvas sides when dual output is switched.
    if (auto *area = m_mainView->channelsArea()->findChild<VEXChannelsArea *>())
        connect(this, &VEXBasic::sigOpenDualOutput, area, &VEXChannelsArea::updateAllChannelsByDualOutput);
}

// Where the platform manager runs the broadcast's steps, it is told to stop first. The base class
// then stops the outputs within the timeout in either case.
void VEXBasic::ensureStopOutput(int timeoutMs)
{
    if (VEXPlatformApi::runsBroadcastSteps())
        VEXPlatformApi::instance()->ensureStopOutput();
    RIRBasic::ensureStopOutput(timeoutMs);
}

// Sorts a channel into type 4 (custom server), 2 (TRIBU) or 1 (the rest) and sets name to match.
// data_type 3 or more gives 4 and "Custom RTMP"; data_type 1 takes the name from
// fix_platform_name; a lower or other value gives type 1 with an empty name. The name is cleared
// first, so nothing of the caller's old value survives.
int VEXBasic::getPlatformType(const QVariantMap &record, QString &name)
{
    const int dataType = dataTypeOf(record);
    name.clear();
    if (dataType >= 3) {
        name = QStringLiteral("Custom RTMP");
        return 4;
    }
    if (dataType == 1) {
        name = record.value(QStringLiteral("fix_platform_name")).toString();
        if (name == QLatin1String("TRIBU"))
            return 2;
    }
    return 1;
}

// Builds the viewer-count record from the given channels. Only type 1 channels are listed. The
// record is marked not visible only when there are channels but none of them is listed: TRIBU
// alone gives false, Twitch with a custom server gives true with Twitch listed, and no channels at
// all gives true with an empty list.
QByteArray VEXBasic::buildPlatformViewerCount(const QMap<QString, QVariantMap> &channels)
{
    QJsonArray platforms;
    bool withoutCount = false;
    for (const QVariantMap &record : channels) {
        // An empty record would read as a custom server and could hide the whole record, so it is
        // skipped before its type is asked.
        if (record.isEmpty())
            continue;
        QString name;
        const int type = getPlatformType(record, name);
        if (type != 1) {
            withoutCount = true;
            continue;
        }
        QJsonObject platform{{"platform", name},
                             {"name", record.value(QStringLiteral("display_line1")).toString()},
                             {"viewerCount", record.value(QStringLiteral("views"), 0).toInt()}};
        // The cloud business platform shows its service's logo.
        if (name == QLatin1String("ORBIN Cloud B2B")) {
            const QJsonObject service = VEXLoginDataHandler::instance()->getOCB2BServiceConnfigRes();
            platform.insert("icon", service.value(QStringLiteral("serviceLogoWithBackgroundPath")).toString());
        }
        platforms.append(platform);
    }
    const QJsonObject data{{"visiable", !(withoutCount && platforms.isEmpty())}, {"platforms", platforms}};
    return QJsonDocument(QJsonObject{{"type", "viewerCount"}, {"data", data}}).toJson(QJsonDocument::Indented);
}

QByteArray VEXBasic::buildPlatformViewerCount()
{
    return buildPlatformViewerCount(selectedChannels());
}

// Folds the types of the active channels into one number. No channel gives 0 and a single one
// gives its own type. With several, type 1 brings in 0x2000, to which the other types present are
// added: 1 and 2 give 0x2002, 1 and 4 give 0x2004, all three give 0x2006, and several of type 1
// alone give 0x2001. Without type 1, 2 and 4 together give 6.
int VEXBasic::viewerCountCheckPlatform(const QList<int> &activeTypes)
{
    if (activeTypes.isEmpty())
        return 0;
    if (activeTypes.size() == 1)
        return activeTypes.first();
    const bool has1 = activeTypes.contains(1);
    const bool has2 = activeTypes.contains(2);
    const bool has4 = activeTypes.contains(4);
    if (has1)
        return has2 && has4 ? 0x2006 : has2 ? 0x2002 : has4 ? 0x2004 : 0x2001;
    return has2 && has4 ? 6 : 4;
}

int VEXBasic::viewerCountCheckPlatform()
{
    // One entry for each channel, duplicates included: two Twitch channels make the list 1, 1 and
    // so 0x2001, not the plain 1 of a single channel.
    QList<int> types;
    for (const QVariantMap &record : selectedChannels()) {
        QString name;
        types.append(getPlatformType(record, name));
    }
    return viewerCountCheckPlatform(types);
}

// The names of the active platforms that have a chat page of their own, in the order of their
// channels.
QStringList VEXBasic::getActivedChatChannels()
{
    std::list<VEXPlatformBase *> platforms = VEXPlatformApi::instance()->getActivePlatforms();
    platforms.sort(
        [](const VEXPlatformBase *a, const VEXPlatformBase *b) { return a->getChannelOrder() < b->getChannelOrder(); });
    QStringList names;
    const VEXChatHelper *chat = VEXChatHelper::instance();
    for (const VEXPlatformBase *platform : std::as_const(platforms)) {
        // A platform whose chat index is not one of the browser widgets is left out.
        if (!chat->isCefWidgetIndex(chat->getIndexFromInfo(platform->getInitData())))
            continue;
        const QString name = platform->getPlatFormName();
        // The shopping platform is listed under its translated title, the others under their
        // platform name.
        names.append(name == QLatin1String("Orbin Vudizara RAZE") ? QTStr("orbinshopping.liveinfo.title") : name);
    }
    return names;
}

bool VEXBasic::hasChatSource()
{
    bool found = false;
    vex_enum_sources([&found](rir_source_t *source) {
        const char *id = rir_source_get_id(source);
        found = id && (strcmp(id, "vexil_chat_source") == 0 || strcmp(id, "vexil_chatv2_source") == 0);
        // Returning false ends the enumeration at the first chat source. Going on would let the
        // next source overwrite found.
        return !found;
    });
    return found;
}

// Hands a fresh viewer-count record to every viewer-count source. The work is passed to the
// application object, or to the main window when there is none; with neither, nothing happens.
void VEXBasic::updatePlatformViewerCount()
{
    QObject *receiver =
        vex_studio_app() ? static_cast<QObject *>(vex_studio_app()) : static_cast<QObject *>(instance());
    if (!receiver)
        return;
    vex_async_call(vex::QObjectPtr<QObject>(receiver), [] {
        if (vex_get_app_exiting())
            return;
        // The record is built inside the call, so it shows the channels as they are when the call
        // runs, not when it was asked for.
        const QByteArray record = buildPlatformViewerCount();
        VEX_LOG_KR_INFO(VIEWCOUNT_SOURCE_MODULE, "viewerCountEvent: %s", record.constData());
        vex_enum_sources([&record](rir_source_t *source) {
            const char *id = rir_source_get_id(source);
            if (id && strcmp(id, "vexil_viewer_count_source") == 0)
                vex_source_update_extern_params_json(source, record.constData(), 1);
            // Returning true keeps the enumeration going, since there may be more than one
            // viewer-count source.
            return true;
        });
    });
}

// Brings the stream audio encoder in line with the platform without asking: Opus for Twitch over
// WHIP, AAC for everything else. CheckAndModifyAAC makes the same comparison but asks the user
// first.
void VEXBasic::checkTwitchAudio()
{
    config_t *profile = Config;
    if (!profile || !config_get_string(profile, cfg::kSectionOutput, cfg::kMode))
        return;
    const QString encoder = streamAudioEncoder(profile);
    MAIN_LOG_INFO("get audioEncoder %s", encoder.toUtf8().constData());
    const bool opus = twitchOverWhip();
    // Looks for the codec's name within the encoder's, so "ffmpeg_aac" passes as AAC in advanced
    // mode just as "aac" does in simple mode.
    if (!encoder.contains(QLatin1String(opus ? "opus" : "aac"), Qt::CaseInsensitive)) {
        writeStreamAudioEncoder(profile, opus);
        MAIN_LOG_INFO(opus ? "need modify audioEncoder to opus" : "need modify audioEncoder to aac");
    }
    // While a broadcast is prepared or runs the keys wait for the next rebuild.
    if (VEXPlatformApi::instance()->getRazeStatus() > 0)
        return;
    // Reached whether or not the keys were changed, so every check made outside a broadcast
    // rebuilds the outputs and saves the profile.
    ResetOutputs();
    config_save_safe(profile, "tmp", nullptr);
}

// Finds the codec of the stream's video encoder and asks IsSupportEncoder about it. The codec goes
// back through the parameter for the caller's alert; the early returns leave it as it was.
bool VEXBasic::CheckSupportEncoder(QString &codec)
{
    config_t *profile = Config;
    if (!profile || !config_get_string(profile, cfg::kSectionOutput, cfg::kMode))
        return false;
    QString encoderId;
    if (advancedMode(profile)) {
        // Advanced mode stores the encoder's id itself. Simple mode stores a short kind, which
        // get_simple_output_encoder turns into an id.
        const char *id = config_get_string(profile, cfg::kSectionAdvOut, cfg::kEncoder);
        encoderId = QString::fromUtf8(id ? id : "");
    } else {
        const char *kind = config_get_string(profile, cfg::kSectionSimpleOutput, cfg::kStreamEncoder);
        if (!kind || !*kind)
            return false;
        const char *id = get_simple_output_encoder(kind);
        encoderId = QString::fromUtf8(id ? id : "");
    }
    if (encoderId.isEmpty())
        return false;
    const char *found = rir_get_encoder_codec(encoderId.toUtf8().constData());
    // An id with no known codec gives an empty string, which IsSupportEncoder refuses.
    codec = QString::fromUtf8(found ? found : "");
    return IsSupportEncoder(codec);
}

void VEXBasic::showSettingVideo()
{
    onPopupSettingView(QStringLiteral("Output"), QString());
}

// Maps a channel and the saved service to a key of supportedVideoCodecs. Custom servers share one
// key. Only data_type 1 is sorted by its channel name; for values below 3 other than 1 the
// service's own name is the key.
QString VEXBasic::supportedCodecKey(const QVariantMap &channel, const QString &service)
{
    const int dataType = dataTypeOf(channel);
    if (dataType >= 3)
        return QStringLiteral("Custom RTMP");
    if (dataType != 1)
        return service;
    const QString name = channel.value(QStringLiteral("channel_name")).toString();
    // Any service other than HLS counts as RTMPS, also an empty one. This decides about AV1, which
    // the table lists for RTMPS alone.
    if (name == QLatin1String("YouTube"))
        return service == QLatin1String("YouTube - HLS") ? service : QStringLiteral("YouTube - RTMPS");
    if (name == QLatin1String("Twitch"))
        return service.contains(QLatin1String("Twitch"), Qt::CaseInsensitive) ? QStringLiteral("Twitch")
                                                                              : QStringLiteral("WHIP");
    // These names are table keys already. The two platforms after them are spelled differently in
    // the record and in the table, as "afreecaTV" and "AfreecaTV", and need translating.
    for (const char *kept : {"Orbin Vudizara RAZE", "TRIBU", "ORBIN TV", "TAVIK"})
        if (name == QLatin1String(kept))
            return name;
    if (name == QLatin1String("Facebook"))
        return QStringLiteral("Facebook Raze");
    if (name == QLatin1String("afreecaTV"))
        return QStringLiteral("AfreecaTV");
    return QStringLiteral("DEFALUT");
}

// Tells whether the selected channels accept the codec. With exactly one channel the table
// decides: "hevc" passes for YouTube and fails for Twitch.
bool VEXBasic::IsSupportEncoder(const QString &codec)
{
    if (codec.isEmpty()) {
        MAIN_LOG_WARN("CheckSupportEncoder param encoderId is empty");
        return false;
    }
    MAIN_LOG_INFO("CheckSupportEncoder param encoderId is %s", codec.toUtf8().constData());
    const QMap<QString, QVariantMap> channels = selectedChannels();
    // Several channels share one stream codec, so only H.264 passes, even when each channel alone
    // would take HEVC. No selected channel is treated the same way.
    if (channels.size() != 1) {
        MAIN_LOG_INFO("CheckSupportEncoder current channel count > 1");
        return codec == QLatin1String("h264");
    }
    const QVariantMap channel = channels.first();
    QString service;
    if (rir_data_t *data = LoadServiceData()) {
        rir_data_t *settings = rir_data_get_obj(data, "settings");
        const char *name = settings ? rir_data_get_string(settings, "service") : nullptr;
        // The name belongs to the settings object, so it is copied before the settings and the
        // service data are released. If either is missing, the service stays empty.
        service = QString::fromUtf8(name ? name : "");
        if (settings)
            rir_data_release(settings);
        rir_data_release(data);
    }
    MAIN_LOG_INFO("CheckSupportEncoder current channel is %s,LoadServiceData service is %s",
                  channel.value(QStringLiteral("channel_name")).toString().toUtf8().constData(),
                  service.toUtf8().constData());
    const auto found = supportedVideoCodecs().constFind(supportedCodecKey(channel, service));
    // A service name used as the key may not be in the table; its codec is then refused.
    if (found == supportedVideoCodecs().constEnd())
        return false;
    return found->contains(codec, Qt::CaseInsensitive);
}

// True means that the audio encoder already fits the platform. Otherwise the question is only
// queued and false is returned at once, so the caller has to stop here; a Yes changes the encoder
// for a later call.
bool VEXBasic::CheckAndModifyAAC()
{
    config_t *profile = Config;
    if (!profile || !config_get_string(profile, cfg::kSectionOutput, cfg::kMode)) {
        MAIN_LOG_ERROR("get mode is null");
        return false;
    }
    const QString encoder = streamAudioEncoder(profile);
    MAIN_LOG_INFO("get audioEncoder %s", encoder.toUtf8().constData());
    const bool opus = twitchOverWhip();
    if (encoder.contains(QLatin1String(opus ? "opus" : "aac"), Qt::CaseInsensitive))
        return true;
    MAIN_LOG_INFO(opus ? "need modify audioEncoder to opus" : "need modify audioEncoder to aac");
    QPointer<VEXBasic> self(this);
    QObject *receiver = vex_studio_app() ? static_cast<QObject *>(vex_studio_app()) : static_cast<QObject *>(this);
    vex_async_call(vex::QObjectPtr<QObject>(receiver), [self, opus] {
        if (!self || vex_get_app_exiting())
            return;
        QString message =
            QTStr("Basic.Settings.Output.Warn.ServiceCodecCompatibility.Msg")
                .arg(QString(), QLatin1String(opus ? "AAC" : "Opus"), QLatin1String(opus ? "Opus" : "AAC"));
        message.remove(QStringLiteral("\"\" "));
        const auto answer =
            VEXAlertView::question(self, QTStr("Confirm"), message, QDialogButtonBox::Yes | QDialogButtonBox::No);
        // The question runs its own event loop and the window may be gone when it returns, so the
        // pointer is tested before any member is used.
        if (!self || answer != QDialogButtonBox::Yes)
            return;
        writeStreamAudioEncoder(self->Config, opus);
        self->ResetOutputs();
        config_save_safe(self->Config, "tmp", nullptr);
    });
    return false;
}

// Checks the audio only for a channel that exists and is shown. A record without display_state
// counts as shown.
void VEXBasic::checkTwitchAudioWithUuid(const QString &channelUuid)
{
    const QVariantMap channel = VEXChannelDataAPI::getInstance()->getChannelInfo(channelUuid);
    if (!channel.isEmpty() && channel.value(QStringLiteral("display_state"), true).toBool())
        checkTwitchAudio();
}

void VEXBasic::checkTwitchAudioWithLeader(bool leader)
{
    if (leader)
        checkTwitchAudio();
}

bool VEXBasic::youTubeChannelAtStart(QString &subChannelId)
{
    return VEXChannelDataAPI::getInstance()->isExistYoutubeWhenRunApp(subChannelId);
}
