// The product host's answers about the account, the channels and the product's
// shared objects, and the sign-out that ends in the login window of a restarted program.
#include "VEXFrontendProductHost.h"

#include "VEXBasic.h"
#include "VEXMainView.h"
#include "vex-main-helpers.h"

#include <VEXChannelDataAPI.h>
#include <VEXLoginDataHandler.h>
#include <VEXLoginUserInfo.h>
#include <VEXMotionFileManager.h>
#include <VEXOrbinVudizaraLIVEAPI.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformLookups.h>
#include <VEXPlatformOrbinVudizaraRAZE.h>
#include <VEXPlatformVexil.h>
#include <VEXPropertyModel.h>
#include <VEXStickerDataHandler.h>
#include <VEXSyncServerManager.h>
#include <channel-names.h>
#include <liblog.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-http-request.h>
#include <vex-net-url-values.h>
#include <vex-path.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

#include <rir/rir-properties-vex.h>
#include <rir/rir-source.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>

#include <algorithm>
#include <vector>

namespace {

constexpr char kLogoutModule[] = "logout";

// Empty while the user folder is unknown: nothing is then removed.
QString userFile(const QString &relative)
{
    const QString path = vex_get_user_path(QStringLiteral("VexilRazeStudio/") + relative);
    // A relative path would be taken from the working directory. Callers get an empty string
    // instead, and QFile::remove fails on that without touching a file.
    return QDir::isAbsolutePath(path) ? path : QString();
}

// The account service's logout and sign-out addresses of the policy: the only peers the
// session cookie goes to.
bool isAccountServiceAddress(const QString &url, bool *logout)
{
    // The base address is the second element of the connection tuple. Without it no address can
    // match, and *logout is left as the caller set it.
    const QString base = std::get<1>(vex_get_kdal_connection());
    if (base.isEmpty())
        return false;
    *logout = url == VEXNetUrlValues::VEX_LOGOUT_URL_ACT.arg(base);
    return *logout || url == VEXNetUrlValues::VEX_SIGNOUT_URL_ACT.arg(base);
}

} // namespace

QString VEXFrontendProductHost::BusinessAuthUrl()
{
    return VEXLoginUserInfo::getInstance()->getOCPPlatformServiceAuthUrl();
}

bool VEXFrontendProductHost::BusinessAccessToken(const QString &url)
{
    return VEXLoginDataHandler::instance()->getOCPAccessToken(url);
}

// Removes the user's local files and data, then restarts into the login window. The restart comes
// last so that the cleared state is already saved.
void VEXFrontendProductHost::ChangeOverToLoginView()
{
    VEXLoginUserInfo *user = VEXLoginUserInfo::getInstance();
    // Read before the login info is cleared below, because it names the file to remove.
    const QString authType = user->getAuthType();
    // The auth type names a file of the user folder: a plain name only.
    if (!authType.isEmpty() && !authType.contains(QLatin1Char('/')) && !authType.startsWith(QLatin1Char('.')))
        QFile::remove(userFile(QStringLiteral("user/") + authType));
    const bool removed = QFile::remove(userFile(QStringLiteral("user/vexilThumbnail.png")));
    VEX_LOG_INFO(kLogoutModule, "del user thumbnnail file is %s", removed ? "success" : "failed");
    const QString stickers = userFile(QStringLiteral("sticker/"));
    // The empty test matters: QDir with an empty path means the working directory, which exists,
    // so the removal would be called without a real folder.
    if (!stickers.isEmpty() && QDir(stickers).exists())
        vex_remove_dir(stickers);
    VEXStickerDataHandler::ClearVexilStickerData();
    user->clearVexilLoginInfo();
    if (basic) {
        basic->ClearService(QString());
        basic->removeTavikSponsorSource();
    }
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    store->clearAll();
    // Saved after clearing and before the restart, so the new process does not load the old
    // channels.
    store->saveData();
    // When the main window is already closing, the data is cleared but no restart is asked for.
    if (basic && !vex_is_main_window_closing())
        basic->restartVexilApp(VEXBasic::RestartToLogin, {}, false);
}

void VEXFrontendProductHost::Logout(const QString &url)
{
    if (basic) {
        basic->EnumDialogs();
        basic->SetShowing(false, true);
    }
    if (VEXPlatformOrbinVudizaraRAZE *shopping = VEXPlatformApi::instance()->getPlatformOrbinVudizaraRAZEActive())
        VEXOrbinVudizaraLIVEAPI::logoutOrbinVudizara(shopping, shopping->getAccessToken(), shopping);
    VEXMotionFileManager::instance()->logoutClear();
    VEX_LOG_INFO(kLogoutModule, "clear vexil info success");

    // Each way out of Logout ends here, so the local sign-out happens whether a request was sent,
    // failed or was skipped.
    const auto finish = [this] {
        QFile::remove(userFile(QStringLiteral("user/vexil-virtualcam.txt")));
        ChangeOverToLoginView();
    };
    // Must start as false, since isAccountServiceAddress may return without writing it.
    bool logout = false;
    const bool accountService = isAccountServiceAddress(url, &logout);
    // Skipping the request applies to the logout address alone; a sign-out address still goes on
    // to the request for such a user.
    if (!VEXLoginUserInfo::getInstance()->isSelf() && logout) {
        VEX_LOG_INFO(kLogoutModule, "vxeil user info from vexil cam, no call logout api");
        finish();
        return;
    }
    if (!accountService) {
        // The session cookie goes to the account service only; the local sign-out goes on.
        VEX_LOG_WARN(kLogoutModule, "the logout address is not the account service's: no request sent");
        finish();
        return;
    }
    // Turns the asynchronous request into a wait: exec() below keeps handling events until one of
    // the handlers quits the loop. The handlers hold a reference to this local, so the function
    // must not return before they are done with it.
    QEventLoop loop;
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Post)
                           .hmacUrl(QUrl(url), VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
                           .cookie(QStringLiteral("ZEO_SES"), VEXLoginUserInfo::getInstance()->getToken())
                           .withLog()
                           .jsonContentType()
                           .workInMainThread()
                           .receiver(&loop)
                           .timeout(VEXIL_NET_REQUEST_TIMEOUT)
                           .okResult([&loop](const vex::http::Reply &) {
                               loop.quit();
                               VEX_LOG_INFO(kLogoutModule, "vexil logout/signout api success");
                           })
                           .failResult([&loop](const vex::http::Reply &) {
                               // A failed request ends the wait just as a successful one does.
                               loop.quit();
                               VEX_LOG_INFO(kLogoutModule, "vexil logout/signout api failed");
                           }));
    loop.exec();
    // Runs after the request, which needs the token that finish() clears with the login info.
    finish();
}

void VEXFrontendProductHost::SetUserButtonIcon(const QIcon &icon)
{
    if (VEXMainView *frame = basic ? basic->getMainView() : nullptr)
        frame->setUserButtonIcon(icon);
}

void VEXFrontendProductHost::RazeSequences(int &horizontal, int &vertical)
{
    const VEXPlatformVexil *own = VEXPlatformVexil::instance();
    horizontal = own->videoSeq(Horizontal);
    vertical = own->videoSeq(Vertical);
}

QList<QVariantMap> VEXFrontendProductHost::SideWindowsInfo()
{
    QList<QVariantMap> windows;
    VEXMainView *frame = basic ? basic->getMainView() : nullptr;
    // Without a main view the caller gets an empty list.
    if (!frame)
        return windows;
    for (const SideWindowInfo &info : frame->getSideWindowInfo())
        windows.append({{QStringLiteral("windowName"), info.windowName},
                        {QStringLiteral("id"), info.id},
                        {QStringLiteral("visible"), info.visible}});
    return windows;
}

QList<std::tuple<QString, QString>> VEXFrontendProductHost::ActiveChannelsShareInfo()
{
    using namespace channel_data;
    const std::list<VEXPlatformBase *> active = VEXPlatformApi::instance()->getActivePlatforms();
    // Copied into a vector because std::sort needs random access, which std::list lacks.
    std::vector<VEXPlatformBase *> platforms(active.begin(), active.end());
    const auto order = [](const VEXPlatformBase *platform) {
        // A platform without a display order counts as 0 and sorts ahead of those with positive
        // orders.
        return platform->getInitData().value(g_displayOrder, 0).toInt();
    };
    // std::sort is not stable, so platforms with equal order may come out either way round.
    std::sort(platforms.begin(), platforms.end(),
              [&order](const VEXPlatformBase *a, const VEXPlatformBase *b) { return order(a) < order(b); });
    QList<std::tuple<QString, QString>> channels;
    for (const VEXPlatformBase *platform : platforms) {
        const QVariantMap &record = platform->getInitData();
        // A missing type reads as 3 and so is named "Custom RTMP". Type 1 uses the channel's own
        // name, and a type such as 0 or 2 leaves the name empty, though the entry is still added.
        const int type = record.value(g_data_type, 3).toInt();
        QString name;
        if (type >= 3)
            name = QStringLiteral("Custom RTMP");
        else if (type == 1)
            name = record.value(g_channelName).toString();
        // The temporary share address wins; the regular one is used when it is empty.
        QString share = record.value(g_shareUrlTemp).toString();
        if (share.isEmpty())
            share = record.value(g_shareUrl).toString();
        channels.append({name, share});
    }
    return channels;
}

QString VEXFrontendProductHost::RemoteControlMobileName(const QString &name)
{
    return VEXSyncServerManager::instance()->getRemoteControlMobilePlatform(name);
}

QObject *VEXFrontendProductHost::PropertyModel(rir_source_t *source, rir_property_t *prop)
{
    // Both types are cast to int so that the product's own property type can be compared with the
    // library's enum.
    if (!source || !prop || int(rir_property_get_type(prop)) != int(VEX_PROPERTY_TEMPLATE_LIST))
        return nullptr;
    const char *id = rir_source_get_id(source);
    // qstrcmp gives 0 for equal strings, so other sources get no model even for a template list
    // property.
    if (!id || qstrcmp(id, "vexil_viewer_count_source") != 0)
        return nullptr;
    return VEXViewerCountTemplateListPropertyModel::instance();
}

QMap<QString, QString> VEXFrontendProductHost::HttpRequestHead(bool withCountry)
{
    QMap<QString, QVariant> headers;
    httpRequestHead(headers, withCountry);
    QMap<QString, QString> texts;
    // Each value becomes text; one that QVariant cannot convert leaves its key with an empty
    // string.
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        texts.insert(it.key(), it.value().toString());
    return texts;
}

QStringList VEXFrontendProductHost::ChatChannelNames(bool living)
{
    return getChatChannelNameList(living);
}

bool VEXFrontendProductHost::TavikChecked(bool horizontal)
{
    const bool dual = vex_is_dual_output_on();
    // With dual output off there is no vertical side to ask about, so the answer is false before
    // any platform is checked.
    if (!dual && !horizontal)
        return false;
    for (const VEXPlatformBase *platform : VEXPlatformApi::instance()->getActivePlatforms()) {
        // Either the service type or the channel name is enough to match.
        const bool tavik = platform->getServiceType() == int(VEXServiceType::Tavik) ||
                           platform->getChannelName() == QLatin1String("TAVIK");
        // With dual output off, one matching platform suffices. With it on, the platform must also
        // send to the side asked for: one on the horizontal side gives true for horizontal and is
        // passed over for vertical.
        if (tavik && (!dual || platform->isHorizontalOutput() == horizontal))
            return true;
    }
    return false;
}
