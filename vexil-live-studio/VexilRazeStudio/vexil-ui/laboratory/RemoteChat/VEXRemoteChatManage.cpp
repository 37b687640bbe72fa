/*
 * Runs remote chat: it opens a browser view on a guide page served by a local HTTP server and
 * keeps that page in touch with the studio over a web socket. The web socket server must start
 * first, as it makes the access token and the HTTP server then registers its own address with it;
 * the view comes last because its URL needs both. Live state and chat from the platforms go out
 * through sendWebSocketEvent(), and text from clients comes in through dispatchClientText(). When
 * the view is destroyed, both servers are closed and the token is cleared.
 */
#include "VEXRemoteChatManage.h"

#include "VEXRemoteChatView.h"
#include "VEXRemoteChatWebSocketServer.h"
#include "remote-chat-constants.h"
#include "remote-chat-helpers.h"
#include "remote-chat-log.h"

#include <VEXLaboratoryManage.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformLookups.h>
#include <VEXChannelDataAPI.h>
#include <vudizara/VEXOrbinVudizaraLIVEAPI.h>
#include <vudizara/VEXPlatformOrbinVudizaraRAZE.h>
#include <main-window-text.h>

#include <liblog.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-json.h>
#include <vex-ui-modal.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTcpServer>

using namespace remote_chat;

namespace {

// A QPointer, so it turns null by itself when the view is deleted elsewhere, for example by its
// parent.
QPointer<VEXRemoteChatView> g_remoteChatDialog;
// A getter instead of a stored widget, so the dialog is looked up at the moment it is needed;
// empty until setLaboratoryDialogGetter() is called.
std::function<QWidget *()> g_laboratoryDialog;

QString labId()
{
    return QString::fromLatin1(kLabId);
}

} // namespace

VEXRemoteChatManage *VEXRemoteChatManage::instance()
{
    // Made once, and gone with the application object: a plain static would be destroyed after
    // QApplication, deleting its servers, sockets and window without an event loop, which crashes at exit.
    static QPointer<VEXRemoteChatManage> manager;
    // The pointer turns null when the application deletes the manager, so a later call would make
    // a new object instead of returning a dangling one.
    if (!manager)
        manager = new VEXRemoteChatManage;
    return manager;
}

// The application object is the parent, so it has to exist before the first call of instance().
// The connections are queued: the handlers run later from the event loop, not inside the platform
// code that emits. They stay connected while remote chat is closed, and sendWebSocketEvent() then
// sends nothing.
VEXRemoteChatManage::VEXRemoteChatManage() : QObject(QCoreApplication::instance())
{
    printLog(QStringLiteral("VEXRemoteChatManage init"));
    VEXPlatformApi *platforms = VEXPlatformApi::instance();
    connect(
        platforms, &VEXPlatformApi::razeStarted, this,
        [this](bool ok) {
            // A start that failed changes nothing for the clients, so no state is sent.
            if (!ok)
                return;
            printLog(QStringLiteral("remote chat manage receive live started message"));
            sendWebSocketIsLivingEvent(true);
        },
        Qt::QueuedConnection);
    connect(
        platforms, &VEXPlatformApi::razeEnded, this,
        [this](bool, bool) {
            printLog(QStringLiteral("remote chat manage receive live end message"));
            sendWebSocketIsLivingEvent(false);
        },
        Qt::QueuedConnection);
    connect(
        platforms, &VEXPlatformApi::sendWebChatDataJsonObject, this,
        [this](const QJsonObject &data) {
            printLog(QStringLiteral("remote chat manage receive live chat message"));
            sendWebSocketEvent(QJsonObject{{QLatin1String(kTypeKey), QLatin1String(kVexilChatMessage)},
                                           {QLatin1String(kDataKey), data}});
        },
        Qt::QueuedConnection);
}

VEXRemoteChatManage::~VEXRemoteChatManage()
{
    // The HTTP server is created without a parent, so it is this call, not QObject's child
    // clean-up, that deletes it.
    closeAllServer();
    printLog(QStringLiteral("VEXRemoteChatManage release"));
}

void VEXRemoteChatManage::setLaboratoryDialogGetter(const std::function<QWidget *()> &getter)
{
    g_laboratoryDialog = getter;
}

QWidget *VEXRemoteChatManage::laboratoryDialog()
{
    return g_laboratoryDialog ? g_laboratoryDialog() : nullptr;
}

VEXRemoteChatView *VEXRemoteChatManage::remoteChatView()
{
    return g_remoteChatDialog;
}

// ---- opening and closing ------------------------------------------------------------------

void VEXRemoteChatManage::openRemoteChat()
{
    // An open view is only brought to the front; its servers and token stay as they are, so the
    // page keeps its connection.
    if (g_remoteChatDialog) {
        printLog(QStringLiteral("duplicated open remote chat method"));
        g_remoteChatDialog->show();
        g_remoteChatDialog->raise();
        g_remoteChatDialog->activateWindow();
        return;
    }
    // Without a valid package there are no pages to serve, so nothing is started and the item is
    // switched off again.
    if (!VEXLaboratoryManage::instance()->isValidForLabFunc(labId())) {
        printLog(QStringLiteral("remote chat local dir invalid"));
        showOpenFailedAlert();
        vex_set_laboratory_status(labId(), false);
        return;
    }
    printLog(QStringLiteral("call open remote chat method"));
    // The order matters and the chain stops at the first failure. The web socket server makes the
    // token, the web server gives it the allowed origin, and the view's address needs the ports of
    // both.
    if (startWebsocketServer() && startWebServer() && showRemoteChatView())
        return;
    showOpenFailedAlert();
    closeRemoteChatView();
    // Nothing of a failed opening stays listening.
    closeAllServer();
}

void VEXRemoteChatManage::showOpenFailedAlert()
{
    // Without a getter, or without a dialog, the alert has no parent.
    QWidget *parent = g_laboratoryDialog ? g_laboratoryDialog() : nullptr;
    vex_alert_error_message(parent, QTStr("Alert.Title"), QTStr("laboratory.item.open.other.reason.failed.text"),
                            QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

// The servers are not stopped here; the handler of the view's destroyed signal in
// showRemoteChatView() does that.
void VEXRemoteChatManage::closeRemoteChat()
{
    printLog(QStringLiteral("call close remote chat method"));
    closeRemoteChatView();
}

void VEXRemoteChatManage::closeRemoteChatView()
{
    if (g_remoteChatDialog) {
        g_remoteChatDialog->close();
        // Cleared at once, even if the view object lives a little longer, so that a new opening in
        // the meantime makes a fresh view instead of showing the closing one.
        g_remoteChatDialog = nullptr;
    }
    printLog(QStringLiteral("close remote chat view and global chat view pointer is nullptr"));
}

bool VEXRemoteChatManage::showRemoteChatView()
{
    printLog(QStringLiteral("start show remote chat view"));
    if (g_remoteChatDialog) {
        g_remoteChatDialog->show();
        printLog(QStringLiteral("show remote chat view again success"));
        return true;
    }
    // The page is looked for on disk because the HTTP server answers a missing file with status
    // 200 and an empty body, which would leave a blank window instead of a failed opening.
    if (!m_webServer || !m_webSocketServer || !QFileInfo(getAbsolutePath(QLatin1String(kGuidePage))).isFile()) {
        printLog(QStringLiteral("remote chat view celf show local guide html file is not existed"));
        return false;
    }
    VEXDialogView::DialogInfo info;
    info.width = kViewWidth;
    info.height = kViewHeight;
    info.offset = kViewGap;
    info.featureId = WindowConfigEnum::LaboratoryConfig;
    auto *view = new VEXRemoteChatView(info, vex_get_main_view());
    g_remoteChatDialog = view;
    // The captured pointer is only compared, since the view is already being destroyed here. A
    // QPointer to it reads null by now, so a null dialog means that no newer view exists and the
    // servers can go.
    connect(view, &QObject::destroyed, this, [this, view] {
        printLog(QStringLiteral("receive remote chat view destroyed signal,call close all server method and global "
                                "chat view pointer is nullptr"));
        // A view closed while a newer one is open leaves that one's servers alone.
        if (g_remoteChatDialog && g_remoteChatDialog.data() != view)
            return;
        closeAllServer();
        g_remoteChatDialog = nullptr;
    });
    // Both servers have to be listening at this point, because the HTTP port is picked by the
    // system. The token in the address is the one given to the web socket server, and it is masked
    // in the log line below.
    const QString host = m_webServer->serverAddress().toString();
    const QString url = vex_remote_chat_guide_page_url(
        host, m_webServer->serverPort(), m_webSocketServer->getListenHostHost(), m_webSocketServer->getListenPort(),
        vex_get_current_language_short_str(), m_accessToken);
    view->setURL(url);
    printKRLog(QStringLiteral("create cef open url : %1").arg(vex_remote_chat_masked_url(url)));
    view->show();
    printLog(QStringLiteral("show remote chat view first success"));
    return true;
}

// ---- the web socket server ----------------------------------------------------------------

bool VEXRemoteChatManage::startWebsocketServer()
{
    printLog(QStringLiteral("start create websocket server"));
    if (m_webSocketServer)
        stopWebsocketServer();
    // Each start makes a new token, so an address from an earlier opening carries an outdated one.
    m_accessToken = vex_remote_chat_new_token();
    auto *server = new VEXRemoteChatWebSocketServer(QString::fromLatin1(kServerName), this);
    // Stored before the start is tried, unlike the HTTP server. If starting fails the object stays
    // here until closeAllServer() deletes it, as openRemoteChat() does on failure.
    m_webSocketServer = server;
    server->setAccessToken(m_accessToken);
    // The current live state is sent when this signal comes, so a page that joins in the middle of
    // a broadcast need not wait for the next start or end.
    connect(server, &VEXRemoteChatWebSocketServer::signal_conncted, this,
            [this] { sendWebSocketIsLivingEvent(VEXChannelDataAPI::getInstance()->isLiving()); });
    connect(server, &VEXRemoteChatWebSocketServer::signal_textMessageReceived, this,
            [this](const QString &, unsigned, const QString &text) { dispatchClientText(text); });
    const bool ok = server->startWebsocketServer();
    printLog(ok ? QStringLiteral("create websocket server success") : QStringLiteral("create websocket server failed"));
    return ok;
}

void VEXRemoteChatManage::stopWebsocketServer()
{
    if (!m_webSocketServer)
        return;
    printLog(QStringLiteral("call VEXRemoteChatManage stop websocket server method"));
    VEXRemoteChatWebSocketServer *server = m_webSocketServer;
    // Cleared before stopping, so an event sent while the server shuts down finds no server and is
    // dropped.
    m_webSocketServer = nullptr;
    server->stopWebsocketServer();
    delete server;
}

// Both stops do nothing when their server is not there, so this may be called repeatedly: after a
// failed opening, when the view is destroyed and from the destructor.
void VEXRemoteChatManage::closeAllServer()
{
    printLog(QStringLiteral("start close all server method"));
    stopWebsocketServer();
    stopWebServer();
    m_accessToken.clear();
}

void VEXRemoteChatManage::sendWebSocketEvent(const QJsonObject &message)
{
    printLog(QStringLiteral("send websocket client event type is %1")
                 .arg(message.value(QLatin1String(kTypeKey)).toString()));
    // With no server the event is logged and dropped; nothing is kept for a client that connects
    // later.
    if (m_webSocketServer)
        m_webSocketServer->sendData(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Indented)));
}

void VEXRemoteChatManage::sendWebSocketEvent(const QJsonObject &data, const QString &type)
{
    sendWebSocketEvent(QJsonObject{{QLatin1String(kTypeKey), type}, {QLatin1String(kDataKey), data}});
}

void VEXRemoteChatManage::sendWebSocketIsLivingEvent(bool isLiving)
{
    // The platform data may come wrapped, with the content as an object under the data key, or
    // bare. One layer is taken off if it is there, so the clients get the same shape in both
    // cases.
    QJsonObject init = VEXPlatformApi::instance()->getWebVexilInit();
    if (init.value(QLatin1String(kDataKey)).isObject())
        init = init.value(QLatin1String(kDataKey)).toObject();
    // The platforms' tokens stay in the studio.
    QJsonObject data = vex_remote_chat_without_tokens(init);
    // Inserted last, so the caller's value replaces an "isLiving" the platform data may already
    // hold.
    data.insert(QStringLiteral("isLiving"), isLiving);
    sendWebSocketEvent(data, QLatin1String(kRazeStatus));
}

// ---- chat from the clients ----------------------------------------------------------------

void VEXRemoteChatManage::dispatchClientText(const QString &text)
{
    const RemoteChatClientMessage received = vex_remote_chat_client_message(text);
    QJsonObject message = received.whole;
    const QJsonObject &data = received.data;
    const QString &type = received.type;
    // A local message goes back out through the server with only its type changed; the other
    // fields stay as the client sent them, and no platform is involved.
    if (type == QLatin1String(kLocalChatMessageSend)) {
        message.insert(QLatin1String(kTypeKey), QLatin1String(kLocalChatMessage));
        sendWebSocketEvent(message);
        return;
    }
    if (type != QLatin1String(kVexilChatMessageSend))
        return;
    // The first active platform alone decides the way: if it is the shopping service the text
    // becomes a notice, otherwise the general chat request is used. With no active platform the
    // message is dropped.
    VEXPlatformApi *platforms = VEXPlatformApi::instance();
    const std::list<VEXPlatformBase *> active = platforms->getActivePlatforms();
    if (active.empty())
        return;
    if (active.front()->getServiceType() == kShoppingLiveServiceType)
        sendOrbinVudizaraNotice(data);
    else
        platforms->doWebSendChatRequest(data);
}

void VEXRemoteChatManage::sendOrbinVudizaraNotice(const QJsonObject &data)
{
    printLog(QStringLiteral("send orbinshopping notice api request"));
    VEXPlatformOrbinVudizaraRAZE *platform = VEXPlatformApi::instance()->getPlatformOrbinVudizaraRAZE();
    if (!platform)
        return;
    QJsonObject notice = data;
    // Taken from the running broadcast, and it replaces an id the client may have sent. Both
    // callbacks are empty, so the outcome of the request is not passed on to the client.
    notice.insert(QStringLiteral("broadcastId"), platform->getLivingInfo().id);
    VEXOrbinVudizaraLIVEAPI::sendNotice(
        platform, notice, this, [](const QJsonDocument &) {}, [](VEXAPIOrbinVudizaraType, const QByteArray &) {},
        nullptr);
}

// ---- files --------------------------------------------------------------------------------

QString VEXRemoteChatManage::getAbsolutePath(const QString &path)
{
    // The two parts are joined without a separator, so the folder has to end in one or the path
    // begin with one. An empty path gives the folder itself, which the HTTP server uses as its
    // root.
    return QStringLiteral("%1%2").arg(VEXLaboratoryManage::instance()->getLabZipUnzipFolderPath(labId()), path);
}

QJsonObject VEXRemoteChatManage::stringToJson(const QString &text)
{
    // Text that is not valid JSON, or whose top level is not an object, gives an empty object,
    // which a caller cannot tell from "{}".
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString VEXRemoteChatManage::getDownloadRemoteChatCommonTermJsonPath() const
{
    return vex_get_user_path(QString::fromLatin1(kCommonTermsFile).arg(QLatin1String(kCommonTermsName)));
}

// Checks that the file exists, not what it holds. It also has a side effect: a missing folder is
// created, so false may mean that the folder is there now but the file is not.
bool VEXRemoteChatManage::checkCommonTersmJsonValid(const QString &path)
{
    printLog(QStringLiteral("start checking remote chat the commonTerms.json file."));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists()) {
        printLog(QStringLiteral("The laboratory folder in the user directory does not exist and needs to be created "
                                "in the user directory."));
        if (!QDir().mkpath(folder)) {
            printLog(QStringLiteral("check laboratory json file failed because failed to create laboratory folder in "
                                    "user directory."));
            return false;
        }
    }
    printLog(QStringLiteral("The laboratory folder in the user directory exists."));
    if (QFileInfo::exists(path)) {
        printLog(QStringLiteral("check commonTerms.json file success, the commonTerms.json file exists in the "
                                "laboratory folder in the user directory"));
        return true;
    }
    printLog(QStringLiteral("The commonTerms.json file does not exist in the user laboratory folder"));
    return false;
}

// The caller's object is replaced only after a successful read. On every failure it keeps its
// contents, so a caller can fill in defaults beforehand.
void VEXRemoteChatManage::readCommonTermJson(QJsonObject &object)
{
    printLog(QStringLiteral("start reading common term json"));
    const QString path = getDownloadRemoteChatCommonTermJsonPath();
    if (!checkCommonTersmJsonValid(path)) {
        printLog(QStringLiteral("get the commonTerms.json file failed"));
        return;
    }
    // The size is checked before reading, so an oversized file is never loaded into memory; one of
    // exactly the limit is still read.
    if (QFileInfo(path).size() > kMaxCommonTermsBytes) {
        printLog(QStringLiteral("read the commonTerms.json file failed"));
        return;
    }
    QJsonObject read;
    if (!vex_read_json(read, path)) {
        printLog(QStringLiteral("read the commonTerms.json file failed"));
        return;
    }
    object = read;
}

bool VEXRemoteChatManage::saveCommonTermJson(const QJsonObject &object)
{
    const QString path = getDownloadRemoteChatCommonTermJsonPath();
    // The folder may not exist on the first save, and it is made here so that the write does not
    // depend on an earlier read having created it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool ok = vex_write_json(path, object);
    printLog(ok ? QStringLiteral("commonTerms.json save download lab cache success.")
                : QStringLiteral("commonTerms.json save download lab cache failed."));
    return ok;
}

// ---- log lines ----------------------------------------------------------------------------

void VEXRemoteChatManage::printLog(const QString &text)
{
    // The bytes are held in a variable so that the pointer stays valid during the call. The text
    // is passed through "%s", so a percent sign in it, as in an encoded URL, is not taken for a
    // format.
    const QByteArray line = (QStringLiteral("remote chat status: ") + text).toUtf8();
    vex_info(false, REMOTE_CHAT_MODULE, __FILE__, __LINE__, 1, "%s", line.constData());
}

// Differs from printLog() only in the first argument, true instead of false. The lines with hosts,
// ports, file paths and page addresses go through here.
void VEXRemoteChatManage::printKRLog(const QString &text)
{
    const QByteArray line = (QStringLiteral("remote chat status: ") + text).toUtf8();
    vex_info(true, REMOTE_CHAT_MODULE, __FILE__, __LINE__, 1, "%s", line.constData());
}
