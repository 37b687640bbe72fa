/*
 * Maps a channel record to a tab index, and an index to names, a page address and a start script.
 * Platform names come from one table, except for index 10, whose display name is looked up at run
 * time. Page addresses prefer the library's file over the bundle's and fall back to a blank
 * address when a needed channel value is missing. The font scale is not held in the object:
 * sending a scale writes it to the global configuration, and the next step is counted from there.
 */
#include "VEXChatHelper.h"

#include "chat-constants.h"
#include "chat-log.h"
#include "chat-platform-calls.h"

#include <RIRApp.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformLookups.h>
#include <channel-images.h>
#include <channel-names.h>
#include <main-window-text.h>
#include <vex_channel_const.h>

#include <rir-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-json.h>
#include <vex-mac-api.h>
#include <vex-net-url-values.h>
#include <vex-rsm-manager.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The tab text and the platform name differ for some rows, such as "Tavik" and "TAVIK". An empty
// platform marks a tab that stands for no single platform, or index 10, which the getters answer
// before they read the table.
struct TabNames
{
    const char *tab;
    const char *platform;
};

// By index 0 to 11; index 10 takes the cloud business platform's display name.
constexpr std::array<TabNames, 12> kTabs{{{"All", ""},
                                          {"Rtmp", ""},
                                          {"Twitch", "Twitch"},
                                          {"YouTube", "YouTube"},
                                          {"Facebook", "Facebook"},
                                          {"Tavik", "TAVIK"},
                                          {"ORBIN TV", "ORBIN TV"},
                                          {"KASTO", "KASTO"},
                                          {"afreecaTV", "afreecaTV"},
                                          {"Orbin Vudizara", "Orbin Vudizara RAZE"},
                                          {"", ""},
                                          {"Other", ""}}};

// The cloud business platform under the name the supported-platforms policy gives it.
QString cloudBusinessName()
{
    // The fixed name is the lookup key and the result is for display. getIndexFromInfo compares
    // with the fixed name, so the two must not be swapped.
    return OCB2BConvertChannelName(QStringLiteral("ORBIN Cloud B2B"));
}

// Outside text that goes into one path segment or query value of an address.
QString encoded(const QString &text)
{
    // Everything but letters, digits and "-", ".", "_", "~" is escaped: "a/b c" becomes
    // "a%2Fb%20c", so a slash or an ampersand in a name cannot start a new path segment or query
    // value.
    return QString::fromUtf8(QUrl::toPercentEncoding(text));
}

QString lang()
{
    return vex_get_current_language_short_str();
}

QString text(const char *key)
{
    return QTStr(key);
}

} // namespace

VEXChatHelper *VEXChatHelper::instance()
{
    // Created on the first call and not deleted by a static destructor, so the pointer stays
    // usable while the program shuts down.
    static VEXChatHelper *helper = new VEXChatHelper;
    return helper;
}

const std::string &VEXChatHelper::defaultUrl()
{
    static const std::string url(" ");
    return url;
}

int VEXChatHelper::getIndexFromInfo(const QMap<QString, QVariant> &channelRecord) const
{
    if (channelRecord.isEmpty())
        return 11;
    const QString platform = channelRecord.value(channel_data::g_fixPlatformName).toString();
    // A record without a data type reads as 3 and therefore lands on the custom RTMP tab. Only
    // type 1 goes on to the name lookup; 2 and values below 1 give 11.
    const int dataType = channelRecord.value(channel_data::g_data_type, 3).toInt();
    CHAT_HELPER_INFO("platformName = %s", platform.toUtf8().constData());
    if (dataType > 2)
        return 1;
    if (dataType != 1)
        return 11;
    // The comparison is exact, including case and spaces: "TAVIK" gives 5, but "Tavik" is not
    // found and gives 11.
    static const std::array<std::pair<const char *, int>, 9> tabs{{{"Twitch", 2},
                                                                   {"YouTube", 3},
                                                                   {"ORBIN TV", 6},
                                                                   {"KASTO", 7},
                                                                   {"Facebook", 4},
                                                                   {"afreecaTV", 8},
                                                                   {"Orbin Vudizara RAZE", 9},
                                                                   {"ORBIN Cloud B2B", 10},
                                                                   {"TAVIK", 5}}};
    for (const auto &[name, index] : tabs) {
        if (platform == QLatin1String(name))
            return index;
    }
    return 11;
}

// Finds the selected channel of type 1 whose channel name equals the tab's platform name. The
// first match in map order wins. Without a match the caller's record stays as it was, so a caller
// that needs to tell the cases apart should pass in an empty map.
void VEXChatHelper::getSelectInfoFromIndex(int index, QMap<QString, QVariant> &channelRecord) const
{
    const QString platform = getPlatformNameFromIndex(index);
    const QMap<QString, QVariantMap> selected = VEXChannelDataAPI::getInstance()->getCurrentSelectedChannels(0);
    for (const QVariantMap &record : selected) {
        if (record.value(channel_data::g_data_type, 3).toInt() == 1 &&
            record.value(channel_data::g_channelName).toString() == platform) {
            channelRecord = record;
            return;
        }
    }
}

// Index 10 is tested first because its table row is empty, and an index outside the table reads as
// "Other". With lowerNoSpace, "ORBIN TV" becomes "orbintv".
QString VEXChatHelper::getString(int index, bool lowerNoSpace) const
{
    QString name;
    if (index == 10)
        name = cloudBusinessName();
    else if (index >= 0 && index < int(kTabs.size()))
        name = QString::fromUtf8(kTabs[size_t(index)].tab);
    else
        name = QStringLiteral("Other");
    return lowerNoSpace ? name.toLower().remove(QLatin1Char(' ')) : name;
}

// Empty for the tabs 0, 1 and 11 and for an index outside the table, so callers must be ready for
// an empty name.
QString VEXChatHelper::getPlatformNameFromIndex(int index) const
{
    if (index == 10)
        return cloudBusinessName();
    if (index < 0 || index >= int(kTabs.size()))
        return {};
    return QString::fromUtf8(kTabs[size_t(index)].platform);
}

bool VEXChatHelper::isLocalHtmlPage(int index) const
{
    // These tabs load a page file of the product. YouTube is not listed although it shows a local
    // page while no broadcast is selected; getDispatchJS tells its two cases apart by the address.
    static const std::array<int, 7> local{0, 4, 6, 7, 8, 9, 10};
    return std::find(local.begin(), local.end(), index) != local.end();
}

bool VEXChatHelper::isRemoteHtmlPage(int index) const
{
    // Of the indices 0 to 11 this leaves 2, 3 and 5.
    return !isLocalHtmlPage(index) && index != 1 && index != 11;
}

QString VEXChatHelper::libraryChatFolder()
{
    return vex_get_user_path(QLatin1String(chat_constants::kLibraryChatFolder));
}

QString VEXChatHelper::bundleChatFolder()
{
    return vex_libutil_api_mac::vex_get_app_resource_dir() + QLatin1String(chat_constants::kBundleChatFolder);
}

QString VEXChatHelper::getChatUrl(const QString &file)
{
    // Without a user folder there is no library copy (never a path relative to the working folder).
    const QString folder = libraryChatFolder();
    const QString library = folder.isEmpty() ? QString() : QDir(folder).filePath(file);
    // The existence check runs at each call, so a library copy that appears later is used the next
    // time an address is built.
    const QString path =
        !library.isEmpty() && QFileInfo::exists(library) ? library : QDir(bundleChatFolder()).filePath(file);
    return QUrl::fromLocalFile(path).toString();
}

// Builds the address a tab loads. The local pages get their language, and some of them a platform
// code, in the query; the remote ones need a value from the channel or the platform object.
// Callers have to expect defaultUrl for 1, 11, unknown indices and missing values.
std::string VEXChatHelper::getChatUrlWithIndex(int index, const QMap<QString, QVariant> &channelRecord) const
{
    QString url;
    switch (index) {
    case 0:
        url = getChatUrl(QStringLiteral("all.html")) + QStringLiteral("?lang=%1").arg(lang());
        break;
    case 2: {
        const QString user = channelRecord.value(channel_data::g_userName).toString();
        if (channelRecord.isEmpty() || user.isEmpty())
            return defaultUrl();
        url = QString(g_vexTwitchChatUrl).arg(encoded(user));
        break;
    }
    case 3: {
        if (channelRecord.isEmpty())
            return defaultUrl();
        const VEXPlatformYoutube *youtube = VEXPlatformApi::instance()->getPlatformYoutube();
        // The id is empty when the platform object is null, when its class has no such call or
        // when it returns none. All three lead to the local YouTube page instead of the blank
        // address.
        const QString id = chat_platform::selectedBroadcastId(youtube);
        if (!id.isEmpty())
            url = QString(g_vexYoutubeChatRemoteUrl).arg(encoded(id));
        else
            url = getChatUrl(QStringLiteral("youtube.html")) + QStringLiteral("?disableScale=1&lang=%1").arg(lang());
        break;
    }
    case 4:
        url = getChatUrl(QStringLiteral("mqtt.html")) +
              QStringLiteral("?lang=%1&platform=%2").arg(lang(), QStringLiteral("FACEBOOK"));
        break;
    case 5: {
        const QString sub = channelRecord.value(channel_data::g_subChannelId).toString();
        // An empty record gives an empty sub-channel id as well, so this one test covers both.
        if (sub.isEmpty())
            return defaultUrl();
        url = QStringLiteral("%1/raze/%2/chat").arg(QString(g_vexTavikApiHost), encoded(sub));
        break;
    }
    case 6:
        url = getChatUrl(QStringLiteral("orbin.html")) +
              QStringLiteral("?lang=%1&platform=%2").arg(lang(), QStringLiteral("ORBINTV"));
        break;
    case 7:
        url = getChatUrl(QStringLiteral("orbin.html")) +
              QStringLiteral("?lang=%1&platform=%2").arg(lang(), QStringLiteral("KASTO"));
        break;
    case 8:
        url = getChatUrl(QStringLiteral("mqtt.html")) +
              QStringLiteral("?lang=%1&platform=%2").arg(lang(), QStringLiteral("AFREECATV"));
        break;
    case 9:
        url = getChatUrl(QStringLiteral("vudizara.html")) + QStringLiteral("?lang=%1").arg(lang());
        break;
    case 10:
        // Two tabs can share a page file and differ only in the platform code; this page also gets
        // the display name, escaped because it may hold spaces.
        url = getChatUrl(QStringLiteral("ocp.html")) +
              QStringLiteral("?lang=%1&platform=%2&sub_name=%3")
                  .arg(lang(), QStringLiteral("OCP"), encoded(getString(10, false)));
        break;
    default:
        return defaultUrl();
    }
    return url.toStdString();
}

// Types 5 to 8 are the "off" images for normal, over, click and disable; 9 to 11 are the "on"
// images for normal, over and click. Type 6 with the icon name "abc" gives the fallback
// "btn-tab-abc-off-over.svg". Other types would leave both parts of the file name empty.
QString VEXChatHelper::getChatTabImagePath(const QString &iconName, const QString &platformName, int imageType) const
{
    QString state;
    QString onOff;
    switch (imageType) {
    case 5:
        state = QStringLiteral("normal"), onOff = QStringLiteral("off");
        break;
    case 6:
        state = QStringLiteral("over"), onOff = QStringLiteral("off");
        break;
    case 7:
        state = QStringLiteral("click"), onOff = QStringLiteral("off");
        break;
    case 8:
        state = QStringLiteral("disable"), onOff = QStringLiteral("off");
        break;
    case 9:
        state = QStringLiteral("normal"), onOff = QStringLiteral("on");
        break;
    case 10:
        state = QStringLiteral("over"), onOff = QStringLiteral("on");
        break;
    case 11:
        state = QStringLiteral("click"), onOff = QStringLiteral("on");
        break;
    default:
        break;
    }
    const QString fallback = QStringLiteral(":/resource/images/chat/btn-tab-%1-%2-%3.svg").arg(iconName, onOff, state);
    QString path = channel_data::getChatIcon(platformName, imageType, fallback);
    if (path.isEmpty())
        path = QStringLiteral(":/resource/images/chat/btn-tab-default-%1-%2.svg").arg(onOff, state);
    // Style sheets need forward slashes in url(), since a backslash starts an escape there.
    return QDir::fromNativeSeparators(path);
}

// Builds the style rules of one button, found by its object name. The order counts: where two
// rules weigh the same, the later one wins, and a pressed button is normally hovered too, so for
// each status the pressed rule must follow the hover rule.
QString VEXChatHelper::getTabButtonCss(const QString &objectName, const QString &iconName,
                                       const QString &platformName) const
{
    const QString plain = QStringLiteral("VEXChatDialog #%1 {image:url(\"%2\");}");
    const QString disabled = QStringLiteral("VEXChatDialog #%1:disabled {image:url(\"%3\");}");
    const QString status = QStringLiteral("VEXChatDialog #%1[status=%2] {image:url(\"%3\");}");
    const QString hover = QStringLiteral("VEXChatDialog #%1[status=%2]:hover {image:url(\"%3\");}");
    const QString pressed = QStringLiteral("VEXChatDialog #%1[status=%2]:pressed {image:url(\"%3\");}");
    auto image = [&](int type) { return getChatTabImagePath(iconName, platformName, type); };
    const QString select = QLatin1String(chat_constants::kChatStatusSelect);
    const QString onlyOne = QLatin1String(chat_constants::kChatStatusOnlyOne);
    const QString normal = QLatin1String(chat_constants::kChatStatusNormal);
    QString css;
    css += plain.arg(objectName, image(5));
    // "%3" of a template without "%2": arg fills the lowest placeholder left.
    css += disabled.arg(objectName, image(8));
    css += status.arg(objectName, select, image(9));
    css += status.arg(objectName, onlyOne, image(9));
    // A lone tab keeps its selected image under the mouse and while pressed, so it does not look
    // as if it could be switched.
    css += hover.arg(objectName, onlyOne, image(9));
    css += pressed.arg(objectName, onlyOne, image(9));
    css += hover.arg(objectName, select, image(10));
    css += pressed.arg(objectName, select, image(11));
    // There is no plain rule for the normal status: at rest such a button falls back to the first
    // rule, image 5.
    css += hover.arg(objectName, normal, image(6));
    css += pressed.arg(objectName, normal, image(7));
    return css;
}

QString VEXChatHelper::getYoutubeDisableBackupJS()
{
    const QString item =
        vex::rsm::getItemPath(QStringLiteral("library"), vex::rsm::UniqueId{QStringLiteral("library_Policy_PC")},
                              QLatin1String(chat_constants::kYoutubeLoginScriptInLibrary));
    // An item without a path and a file that yields no bytes are treated alike, and both lead to
    // the bundle's script. If that is empty too, the result is an empty string.
    QByteArray bytes = item.isEmpty() ? QByteArray() : vex_read_data(item);
    if (bytes.isEmpty())
        bytes = vex_read_data(vex_libutil_api_mac::vex_get_app_resource_dir() +
                              QLatin1String(chat_constants::kYoutubeLoginScriptInBundle));
    return QString::fromUtf8(bytes);
}

QString VEXChatHelper::getDispatchJS(int index, const QString &url)
{
    VEXChatHelper *helper = instance();
    if (index < 0 || index > 10)
        return {};
    // Hands the local page an "onReady" message through its own sendToVexil function.
    if (helper->isLocalHtmlPage(index))
        return QStringLiteral("sendToVexil('{\"type\":\"onReady\", \"data\": {}}')");
    // Only a remote YouTube page gets the login script. The local one has a file address, fails
    // the "http" test and gets an empty script.
    if (index == 3 && url.startsWith(QLatin1String("http"))) {
        QString script = getYoutubeDisableBackupJS();
        script.replace(QStringLiteral("%%LOGIN_BTN%%"), text("login.login_cap"));
        // The address is escaped twice, so it is still escaped once after one decoding: "?"
        // becomes "%3F" and then "%253F".
        const QByteArray once = QUrl::toPercentEncoding(url);
        const QString twice = QString::fromUtf8(QUrl::toPercentEncoding(QString::fromUtf8(once)));
        script.replace(QStringLiteral("<-redirect-url->"), twice);
        return script;
    }
    return {};
}

// Text for the place where no chat can be shown; empty means there is nothing to say. Selected
// channels are checked before active platforms, so "no channel" and "nothing active" stay
// different answers. With Tribu and custom RTMP both active, the Tribu text wins, whereas
// getToastString has a text for the pair.
QString VEXChatHelper::getRtmpPlaceholderString() const
{
    if (VEXChannelDataAPI::getInstance()->getCurrentSelectedChannels(0).isEmpty())
        return text("chat.rtmp.placehoder.nochannel");
    VEXPlatformApi *manager = VEXPlatformApi::instance();
    if (manager->getActivePlatforms().empty())
        return {};
    if (manager->isPlatformActived(VEXServiceType::Tribu))
        return text("Chat.Tribu.Not.Supported");
    if (manager->isPlatformActived(VEXServiceType::CustomRtmp))
        return text("chat.rtmp.placehoder.onlyrtmp");
    return {};
}

QString VEXChatHelper::getToastString() const
{
    if (VEXChannelDataAPI::getInstance()->getCurrentSelectedChannels(0).isEmpty())
        return text("chat.rtmp.placehoder.nochannel");
    VEXPlatformApi *manager = VEXPlatformApi::instance();
    if (manager->getActivePlatforms().empty())
        return {};
    const bool rtmp = manager->isPlatformActived(VEXServiceType::CustomRtmp);
    const bool tribu = manager->isPlatformActived(VEXServiceType::Tribu);
    // The pair has to be tested before the single cases, or its own text would never be reached.
    if (rtmp && tribu)
        return text("Chat.Tribu.And.RTMP.Not.Supported");
    if (rtmp)
        return text("Chat.Toast.RTMP.Not.Supported");
    if (tribu)
        return text("Chat.Tribu.Not.Supported");
    return {};
}

// Fills the toast only when at least one active platform is neither custom RTMP nor Tribu. Twitch
// with custom RTMP gives the RTMP text and true; custom RTMP alone returns false and leaves the
// argument untouched; Twitch alone empties it and returns false.
bool VEXChatHelper::showToastWhenStart(QString &toast) const
{
    VEXPlatformApi *manager = VEXPlatformApi::instance();
    if (!manager->isVexilRaze())
        return false;
    const std::list<VEXPlatformBase *> active = manager->getActivePlatforms();
    const bool withChat = std::any_of(active.begin(), active.end(), [](const VEXPlatformBase *platform) {
        const int type = platform->getServiceType();
        return type != int(VEXServiceType::CustomRtmp) && type != int(VEXServiceType::Tribu);
    });
    if (!withChat)
        return false;
    toast = getToastString();
    return !toast.isEmpty();
}

void VEXChatHelper::sendWebShownEventIfNeeded(int index) const
{
    if (!isLocalHtmlPage(index))
        return;
    const QString platform = getPlatformNameFromIndex(index);
    // The all-chats tab has no platform name, so it is let through by its index and marked by the
    // second argument. Another tab is reported only when its name is known.
    if (index == 0 || !platform.isEmpty())
        VEXPlatformApi::instance()->sendWebChatTabShown(platform, index == 0);
}

int VEXChatHelper::getFontScaleSize()
{
    config_t *global = GetGlobalConfig();
    // Without a configuration or a value set by the user, the scale is 100 percent.
    if (!global || !config_has_user_value(global, chat_constants::kFontZoomSection, chat_constants::kFontZoomScaleKey))
        return 100;
    return int(config_get_int(global, chat_constants::kFontZoomSection, chat_constants::kFontZoomScaleKey));
}

// Steps from the stored scale, not from what a label shows. At 100 the position is 2, so plus
// gives 115 and minus gives 85. At either end the current scale comes back unchanged, which keeps
// the index within the list.
int VEXChatHelper::getNextScaleSize(bool zoomIn)
{
    const int current = getFontScaleSize();
    const auto found = std::find(scaleSteps.begin(), scaleSteps.end(), current);
    const size_t position = found == scaleSteps.end() ? 0 : size_t(found - scaleSteps.begin());
    if (!zoomIn && position == 0)
        return current;
    if (zoomIn && position + 1 == scaleSteps.size())
        return current;
    return scaleSteps[zoomIn ? position + 1 : position - 1];
}

// 1 means the largest step, 500, and 2 the smallest, 75; 0 leaves both directions open. The zoom
// frame disables plus on 1 and minus on 2.
int VEXChatHelper::getFontBtnStatus(int scale)
{
    if (scale == scaleSteps.back())
        return 1;
    if (scale == scaleSteps.front())
        return 2;
    return 0;
}

void VEXChatHelper::sendWebChatFontSizeChanged(int scale)
{
    // Values below 6 are taken as factors and turned into percent, so 2 becomes 200. The smallest
    // step is 75, so no percent value from the list is caught by this.
    if (scale < 6)
        scale *= 100;
    // The pages receive a factor while the configuration keeps percent: 115 is sent as 1.15 and
    // stored as 115.
    const QJsonObject event{{QStringLiteral("type"), QStringLiteral("scale")},
                            {QStringLiteral("data"), QJsonObject{{QStringLiteral("scaleSize"), scale / 100.0}}}};
    // Saved at once, because the next step is read back from here. Without a configuration the
    // event is still sent, but the scale is not kept.
    if (config_t *global = GetGlobalConfig()) {
        config_set_int(global, chat_constants::kFontZoomSection, chat_constants::kFontZoomScaleKey, scale);
        config_save(global);
    }
    const QByteArray json = QJsonDocument(event).toJson(QJsonDocument::Indented);
    vex_frontend_call_dispatch_js_event_cb(chat_constants::kWebEventName, json.constData());
    VEX_CHAT_INFO("VEXChat send font scale size: %d", scale);
}
