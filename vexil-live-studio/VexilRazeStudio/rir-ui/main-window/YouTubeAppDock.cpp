/*
 * Hosts the YouTube live control page in a browser dock and tells it about broadcasts. Channel and
 * video ids come from the channel store and are cached in members; code that needs fresh values
 * clears them before the update methods run. An event goes two ways: as a script run in the page
 * at once, and as part of the startup script, so a page loaded later learns of it too. Update()
 * ties this together by setting the address, then the startup script, then reloading.
 */
#include "YouTubeAppDock.h"
#include "main-window-constants.h"

#include "RIRBasic.h"
#include "browser-panel.h"

#include <RIRApp.h>
#include <VEXChannelDataAPI.h>
#include <VEXMessageBox.h>
#include <VEXToplevelView.h>
#include <vex_channel_const.h>

#include <liblog.h>
#include <vex-deployment.h>

#include <rir-browser-qcef.h>

#include <rir/config-file.h>
#include <rir/rir-service.h>
#include <rir/rir.h>

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <algorithm>

config_t *GetGlobalConfig();
extern bool cef_js_avail;

namespace {

using namespace channel_data;
constexpr char kDockName[] = "youtubeRazeControlPanel";
// The page and its cookies go over TLS; plain http only to this machine.
QString secureAddress(const char *host)
{
    // The argument is a key below "hosts." in the deployment values, not a host name itself.
    const QString address = vex_deployment_value(QStringLiteral("hosts.") + QLatin1String(host));
    const QUrl url(address);
    const bool loopback = url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost");
    // One trailing slash is cut because callers append paths that begin with one. An address that
    // fails the test gives an empty string and a warning.
    if (url.isValid() && !url.host().isEmpty() &&
        (url.scheme() == QLatin1String("https") || (url.scheme() == QLatin1String("http") && loopback)))
        return address.endsWith(QLatin1Char('/')) ? address.chopped(1) : address;
    blog(LOG_WARNING, "YT: the deployment's %s is not an https address", host);
    return {};
}

std::string studioHost()
{
    // Host name without scheme or port, which is the form window.location.hostname has in the
    // scripts below.
    return QUrl(YouTubeAppDock::StudioAddress()).host().toStdString();
}

bool isYouTubeChannel(const QVariantMap &record)
{
    // Both must hold: the name contains YouTube in any case, and the data type is 1. A record
    // without a type reads as 0 and does not match.
    return record.value(g_channelName).toString().contains(QLatin1String("YouTube"), Qt::CaseInsensitive) &&
           record.value(g_data_type, 0).toInt() == 1;
}

// A value between single quotes of a script.
std::string quoted(const char *value)
{
    // Escapes what would end the literal early: it's becomes 'it\'s', and a backslash is doubled
    // so that one at the end cannot swallow the closing quote. Raw line breaks are not allowed in
    // such a literal. Null gives ''.
    std::string out = "'";
    for (const char *c = value ? value : ""; *c; ++c) {
        switch (*c) {
        case '\'':
            out += "\\'";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += *c;
        }
    }
    return out + "'";
}

std::string eventObject(const char *event, const char *channelId, const char *videoId,
                        YouTubeAppDock::streaming_mode_t mode)
{
    // Outside account mode the videoId argument carries the stream key and channelId is not used.
    // For key abc the result ends in streamKey: 'abc' }.
    std::string object = "{ type: " + quoted(event);
    if (mode == YouTubeAppDock::YTSM_ACCOUNT)
        object += ", channelId: " + quoted(channelId) + ", videoId: " + quoted(videoId);
    else
        object += ", streamKey: " + quoted(videoId);
    return object + " }";
}

} // namespace

QString YouTubeAppDock::StudioAddress()
{
    return secureAddress("youtubeStudio");
}

QString YouTubeAppDock::CookieAddress()
{
    return secureAddress("youtubeWeb");
}

QString YouTubeAppDock::AccountAddress()
{
    return secureAddress("googleAccounts");
}

std::string YouTubeAppDock::EventScript(const std::string &host, const char *event, const char *channelId,
                                        const char *videoId, streaming_mode_t mode)
{
    // The host test keeps the event away from other pages the browser may have moved to, such as a
    // login. The test for ytlsapi covers a page that has not set up its interface yet.
    return "if (window.location.hostname == " + quoted(host.c_str()) + ") {\n" +
           "  let event = " + eventObject(event, channelId, videoId, mode) + ";\n" +
           "  console.log(event);\n"
           "  if (window.ytlsapi && window.ytlsapi.dispatchEvent)\n"
           "    window.ytlsapi.dispatchEvent(event);\n"
           "}\n";
}

std::string YouTubeAppDock::InitScript(const std::string &host, const std::string &version, streaming_mode_t mode,
                                       const char *event, const char *channelId, const char *videoId)
{
    // Starts with a comma because it is appended inside an object literal, once for the console
    // line and once for the init call. Without an event it is empty and the object holds just
    // initClientMode.
    const std::string member = event ? ", initEvent: " + eventObject(event, channelId, videoId, mode) : "";
    return "var rir_name = 'RIR';\n"
           "var rir_version = " +
           quoted(version.c_str()) + ";\n" +
           "var client_mode = " + (mode == YTSM_ACCOUNT ? "'ACCOUNT'" : "'STREAM_KEY'") + ";\n" +
           "if (window.location.hostname == " + quoted(host.c_str()) + ") {\n" +
           "  console.log('name:', rir_name);\n"
           "  console.log('version:', rir_version);\n"
           "  console.log('initEvent:', { initClientMode: client_mode" +
           member +
           " });\n"
           "  if (window.ytlsapi && window.ytlsapi.init)\n"
           "    window.ytlsapi.init(rir_name, rir_version, undefined, { initClientMode: client_mode" +
           member + " });\n}\n";
}

YouTubeAppDock::YouTubeAppDock(const QString &title, RIRBasic *main)
    : BrowserDock(title), owner(main ? main : RIRBasic::Get())
{
    // The browser has to be initialized before AddYouTubeAppDock() creates a widget with it.
    if (cef)
        cef->init_browser();
    RIRBasic::InitBrowserPanelSafeBlock();
    AddYouTubeAppDock();
}

void YouTubeAppDock::AddYouTubeAppDock()
{
    // Removes braces and hyphens, leaving 32 hex digits. The hyphen stands last in the brackets,
    // so it is a literal and not a range.
    const QString uuid = QUuid::createUuid().toString().remove(QRegularExpression(QStringLiteral("[{}-]")));
    setProperty("uuid", uuid);
    RIRBasic *main = owner;
    if (main)
        main->createBrowserDockButton(this, uuid, true);
    resize(580, 500);
    setMinimumSize(182, 132);
    // Qt matches saved dock layouts by object name, so a changed name would no longer find its
    // stored place.
    setObjectName(QLatin1String(kDockName));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    if (main)
        main->AddDockWidget(this, Qt::RightDockWidgetArea, true, false);
    CreateBrowserWidget(InitYTUserUrl());
    setWindowTitle(QTStr("Channels.config.gotoyoutube.dashbord"));
    if (auto *hook = main ? dynamic_cast<VEXWidgetCloseHook *>(main->window()) : nullptr) {
        // The listener stays with the window's hook and may be called after the dock is deleted;
        // the QPointer is null then.
        QPointer<YouTubeAppDock> self(this);
        hook->addCloseListener([self] {
            if (self)
                self->closeBrowser();
        });
    }
}

std::string YouTubeAppDock::InitYTUserUrl()
{
    UpdateChannelId();
    // The channel id is percent-encoded so that a character such as a slash cannot split the path.
    const std::string url =
        (StudioAddress() +
         QStringLiteral("/raze/channel/%1/console?kc=RIR").arg(QString::fromUtf8(QUrl::toPercentEncoding(channel))))
            .toStdString();
    blog(LOG_DEBUG, "YT: InitYTUserUrl() User url: %s", url.c_str());
    return url;
}

void YouTubeAppDock::CreateBrowserWidget(const std::string &url)
{
    // The dock lets go of the widget before it is deleted, so it never holds a dangling one.
    if (browserWidget())
        setBrowserWidget(nullptr);
    delete cefWidget.data();
    // Null when there is no browser; the dock then stays empty and showEvent() tries again.
    cefWidget = cef ? cef->create_widget(this, url, panel_cookies) : nullptr;
    if (!cefWidget)
        return;
    // The call exists from interface version 1 on, so an older browser module must not receive it.
    if (panelInterfaceVersion() >= 1)
        cefWidget->allowAllPopups(true);
    setBrowserWidget(cefWidget);
    // cefWidget is set by now, so Update() takes its setURL branch and does not come back here.
    Update();
}

void YouTubeAppDock::showEvent(QShowEvent *)
{
    // A dock whose browser was closed or never made gets one when it is shown.
    if (!cefWidget)
        Update();
}

// Brings the page in line with the current channel and streaming state. While streaming, the
// startup script announces INGESTION_STARTED, so a page opened in the middle of a broadcast knows
// of it.
void YouTubeAppDock::Update()
{
    const std::string url = InitYTUserUrl();
    if (cefWidget)
        cefWidget->setURL(url);
    else
        CreateBrowserWidget(url);

    RIRBasic *main = owner;
    if (main && main->StreamingActive()) {
        rir_service_t *service = main->GetService();
        rir_data_t *settings = service ? rir_service_get_settings(service) : nullptr;
        const char *broadcast = settings ? rir_data_get_string(settings, "broadcast_id") : nullptr;
        // Copied before the settings are released, because the string belongs to them.
        const std::string broadcastId = broadcast ? broadcast : "";
        if (settings)
            rir_data_release(settings);
        // UpdateChannelId() keeps an id it already has, so it must be emptied to be read again.
        channel.clear();
        UpdateChannelId();
        const std::string channelId = channel.toStdString();
        SetInitEvent(YTSM_ACCOUNT, "INGESTION_STARTED", broadcastId.c_str(), channelId.c_str());
    } else {
        SetInitEvent(YTSM_ACCOUNT);
    }
    // Last, so that the page loads with the startup script just set.
    if (cefWidget)
        cefWidget->reloadPage();
}

void YouTubeAppDock::UpdateChannelId()
{
    // A cached id is kept; callers that want a new one clear it first.
    if (!channel.isEmpty())
        return;
    const QMap<QString, QVariantMap> all = VEXChannelDataAPI::getInstance()->getAllChannelInfo();
    // The map is ordered by key, so with several YouTube records the first key wins, even if its
    // id is empty. An empty result falls back to the channel the window knew at start.
    for (const QVariantMap &record : all) {
        if (isYouTubeChannel(record)) {
            channel = record.value(g_subChannelId).toString();
            break;
        }
    }
    if (channel.isEmpty()) {
        if (owner)
            channel = owner->YouTubeChannelAtStart();
    }
}

void YouTubeAppDock::UpdateVideoId()
{
    // Same caching as for the channel, but with no fallback: without a matching record the id
    // stays empty.
    if (!video.isEmpty())
        return;
    const QMap<QString, QVariantMap> all = VEXChannelDataAPI::getInstance()->getAllChannelInfo();
    for (const QVariantMap &record : all) {
        if (isYouTubeChannel(record)) {
            video = record.value(g_broadcastID).toString();
            break;
        }
    }
}

bool YouTubeAppDock::IsYouTubeService()
{
    const QMap<QString, QVariantMap> all = VEXChannelDataAPI::getInstance()->getAllChannelInfo();
    return std::any_of(all.cbegin(), all.cend(), isYouTubeChannel);
}

bool YouTubeAppDock::IsYTServiceSelected()
{
    return cef_js_avail && IsYouTubeService();
}

void YouTubeAppDock::SetVisibleYTAppDockInMenu(bool visible)
{
    // Stops here when the menu entry is already there, so a dock the user has closed is not opened
    // again.
    if (visible && toggleViewAction()->isVisible())
        return;
    toggleViewAction()->setVisible(visible);
    setVisible(visible);
}

// With a YouTube channel the dock is offered and reloaded, and cleanup decides about the cookies.
// Without one the dock is hidden and the cookies go whatever cleanup says.
void YouTubeAppDock::SettingsUpdated(bool cleanup)
{
    const auto clearCookies = [] {
        if (!panel_cookies)
            return;
        panel_cookies->DeleteCookies(CookieAddress().toStdString(), "");
        panel_cookies->DeleteCookies(AccountAddress().toStdString(), "");
    };
    if (cef_js_avail && IsYouTubeService()) {
        SetVisibleYTAppDockInMenu(true);
        if (cleanup)
            clearCookies();
        Update();
        return;
    }
    toggleViewAction()->setVisible(false);
    setVisible(false);
    clearCookies();
}

namespace {

YouTubeAppDock::VideoIdSource &videoIdSource()
{
    // One source shared by all docks, created on first use and therefore independent of the order
    // in which globals are set up.
    static YouTubeAppDock::VideoIdSource source;
    return source;
}

} // namespace

void YouTubeAppDock::SetVideoIdSource(VideoIdSource source)
{
    videoIdSource() = std::move(source);
}

void YouTubeAppDock::AccountConnected()
{
    channel.clear();
    UpdateChannelId();
    // The source is optional; it receives the dock so that it can hand an id to it.
    if (videoIdSource())
        videoIdSource()(this);
}

void YouTubeAppDock::AccountDisconnected()
{
    // Passing true deletes the cookies even if the store still lists a YouTube channel at this
    // moment.
    SettingsUpdated(true);
}

void YouTubeAppDock::setVideoId(bool created, QString videoId)
{
    // An empty id is ignored and the one known before stays.
    if (videoId.isEmpty())
        return;
    video = videoId;
    const std::string id = videoId.toStdString();
    DispatchYTEvent(created ? "BROADCAST_CREATED" : "BROADCAST_SELECTED", id.c_str(), YTSM_ACCOUNT);
}

void YouTubeAppDock::IngestionStarted()
{
    if (!IsYouTubeService())
        return;
    // Forces a fresh read, as the id of an earlier broadcast may still be cached. A missing id is
    // logged and the event goes out with an empty one.
    video.clear();
    UpdateVideoId();
    if (video.isEmpty())
        VEX_LOG_ERROR("YouTubeAppDock", "get video id is empty");
    const std::string id = video.toStdString();
    DispatchYTEvent("INGESTION_STARTED", id.c_str(), YTSM_ACCOUNT);
}

void YouTubeAppDock::IngestionStopped()
{
    if (!IsYouTubeService())
        return;
    // Uses the id remembered since the start and forgets it after sending, so the next broadcast
    // does not inherit it.
    const std::string id = video.toStdString();
    DispatchYTEvent("INGESTION_STOPPED", id.c_str(), YTSM_ACCOUNT);
    video.clear();
}

// Unlike the version without arguments, this takes the id and mode from the caller, with no check
// for a YouTube channel and no change to the cached video.
void YouTubeAppDock::IngestionStarted(const char *videoId, streaming_mode_t mode)
{
    DispatchYTEvent("INGESTION_STARTED", videoId, mode);
}

void YouTubeAppDock::IngestionStopped(const char *videoId, streaming_mode_t mode)
{
    DispatchYTEvent("INGESTION_STOPPED", videoId, mode);
}

void YouTubeAppDock::BroadcastCreated(const char *videoId)
{
    DispatchYTEvent("BROADCAST_CREATED", videoId, YTSM_ACCOUNT);
}

void YouTubeAppDock::BroadcastSelected(const char *videoId)
{
    DispatchYTEvent("BROADCAST_SELECTED", videoId, YTSM_ACCOUNT);
}

void YouTubeAppDock::DispatchYTEvent(const char *event, const char *videoId, streaming_mode_t mode)
{
    if (!cefWidget)
        return;
    UpdateChannelId();
    const std::string channelId = channel.toStdString();
    // Mind the argument order: EventScript() takes the channel before the video, SetInitEvent()
    // the video before the channel. All are const char pointers, so a swap would compile
    // unnoticed.
    cefWidget->executeJavaScript(EventScript(studioHost(), event, channelId.c_str(), videoId, mode));
    // Kept for the next page load, which would otherwise start without this event.
    SetInitEvent(mode, event, videoId, channelId.c_str());
}

void YouTubeAppDock::SetInitEvent(streaming_mode_t mode, const char *event, const char *videoId, const char *channelId)
{
    if (!cefWidget)
        return;
    cefWidget->setStartupScript(
        InitScript(studioHost(), RIRApp::GetVersionString(true), mode, event, channelId, videoId));
}

// Runs once per configuration: takes docks with old video addresses of the studio host out of the
// saved browser docks and tells the user which ones.
void YouTubeAppDock::CleanupYouTubeUrls()
{
    // Leaves before the done flag is set, so the cleanup still happens in a later run that has the
    // browser.
    if (!cef_js_avail)
        return;
    config_t *global = GetGlobalConfig();
    if (!global || config_get_bool(global, config::kSectionGeneral, config::kYtDockCleanupDone))
        return;
    // Set before the list is read, so an empty or unreadable list is not tried again.
    config_set_bool(global, config::kSectionGeneral, config::kYtDockCleanupDone, true);

    const char *docks = config_get_string(global, config::kSectionBasicWindow, config::kExtraBrowserDocks);
    if (!docks)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(docks));
    if (!document.isArray())
        return;
    // Begins after the scheme, so http and https addresses both match.
    const QString legacy = QStringLiteral("://") + QUrl(StudioAddress()).host() + QStringLiteral("/video/");
    QJsonArray kept;
    QString removed;
    for (const QJsonValue &dock : document.array()) {
        const QJsonValue url = dock.toObject().value(QStringLiteral("url"));
        if (url.isString() && url.toString().contains(legacy)) {
            blog(LOG_DEBUG, "YT: found legacy url: %s", qUtf8Printable(url.toString()));
            removed += url.toString() + QStringLiteral(";\n");
            continue;
        }
        // Entries without a text url are kept too, and the order stays the same.
        kept.append(dock);
    }
    // Nothing matched: no message, and the stored list is not rewritten.
    if (removed.isEmpty())
        return;
    VEXMessageBox::warning(RIRBasic::Get(), QTStr("YouTube.DocksRemoval.Title"),
                           QTStr("YouTube.DocksRemoval.Text").arg(removed));
    // An empty list is stored as the text null instead of an empty array.
    const QByteArray text = kept.isEmpty() ? QByteArray("null") : QJsonDocument(kept).toJson(QJsonDocument::Compact);
    config_set_string(global, config::kSectionBasicWindow, config::kExtraBrowserDocks, text.constData());
}
