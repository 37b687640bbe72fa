// The network values, their development twins and the switch between them.

#include "vex-net-url-values.h"

#include <vex-app-info.h>
#include <vex-deployment.h>
#include <vex-mac-api.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSettings>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <random>

namespace {
QString setting(const QString &path)
{
    return vex_deployment_value(path);
}

QString host(const char *name)
{
    // The name becomes a dotted path into the deployment settings: web is looked up as hosts.web.
    return setting(QStringLiteral("hosts.") + QLatin1String(name));
}

QString id(const char *name)
{
    return setting(QStringLiteral("ids.") + QLatin1String(name));
}

QString secret(const char *name)
{
    return setting(QStringLiteral("keys.") + QLatin1String(name));
}

QString web(bool dev)
{
    return host(dev ? "webDev" : "web");
}

QString auth(const char *path)
{
    // %1 is left in the result for the user of the value to fill: /x gives
    // %1/vexil_pc/vexil-auth-api/x. The development twins below drop the vexil- prefix of the
    // service name.
    return QStringLiteral("%1/vexil_pc/vexil-auth-api") + QLatin1String(path);
}

QString authDev(const char *path)
{
    return QStringLiteral("%1/vexil_pc/auth-api") + QLatin1String(path);
}

QString sidekick(const char *path)
{
    return QStringLiteral("%1/vexil_pc/vexil-sidekick-api") + QLatin1String(path);
}

QString sync(const char *path)
{
    return QStringLiteral("%1/vexil_pc/vexil-sync-api") + QLatin1String(path);
}

QString syncDev(const char *path)
{
    return QStringLiteral("%1/vexil_pc/sync-api") + QLatin1String(path);
}
// Google's authorisation address of the YouTube login, back to the plain loopback address.
QString youtubeAuthorize(bool dev)
{
    return host("googleAccounts") +
           "/o/oauth2/v2/auth?client_id=" + id(dev ? "youtubeClientIdDev" : "youtubeClientId") +
           "&scope=https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fyoutube%20email&response_type=code"
           "&redirect_uri=http%3A%2F%2F127.0.0.1";
}

// The store's seller login; returnUrl is the live-commerce bridge page, written unencoded.
QString mercavoLogin(bool dev)
{
    return host(dev ? "mercavoSellerDev" : "mercavoSeller") +
           "/#/member/auth?interlockType=livecommerce&returnUrl=" + host(dev ? "vudizaraWebDev" : "vudizaraWeb") +
           "/bridge/mercavo-auth/%1";
}

QString vudizaraOrbinLogin(bool dev)
{
    return host(dev ? "orbinAccountDev" : "orbinAccount") +
           "/login?svctype=0&url=" + host(dev ? "vudizaraBroadcasterDev" : "vudizaraBroadcaster") + "/?orbinLogin=true";
}

// A printf format: the pop-out chat (v=%s) reached through the sign-in page (pageId=%s).
QString youtubeChatFormat()
{
    // The result goes through printf, where a lone percent sign starts a conversion. Each percent
    // sign of the encoding is therefore doubled: a question mark becomes %3F, is stored as %%3F
    // and prints as %3F again.
    auto doubled = [](const QString &text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text)).replace(QLatin1Char('%'), QLatin1String("%%"));
    };
    // The %s stays outside doubled, otherwise it would be encoded and lost as a placeholder.
    const QString next = doubled(host("youtubeWeb") + "/live_chat?is_popout=1&v=") + "%s" + doubled("&dark_theme=1");
    return host("googleAccounts") + "/ServiceLogin?action_handle_signin=true&next=" + next +
           "&authuser=0&skip_identity_prompt=True&feature=identity_prompt&pageId=%s";
}

// Host and port 8080 of the dedicated ingest; "-" or "." may follow its first label.
QString exclusiveRtmpPattern()
{
    const QString ingest = host("exclusiveRtmp");
    const qsizetype dot = ingest.indexOf(QLatin1Char('.'));
    if (ingest.isEmpty() || dot <= 0)
        return QRegularExpression::escape(ingest) + ":8080";
    // For a host a.b.c this gives a[-.]b\.c:8080: the first dot becomes a choice and later dots
    // are escaped.
    return QRegularExpression::escape(ingest.left(dot)) + "[-.]" + QRegularExpression::escape(ingest.mid(dot + 1)) +
           ":8080";
}
} // namespace

// The list macro calls the macro it is given with a name, a development expression and a
// production expression for each value. This pass uses the name alone to define the variable;
// vex_net_values_reload evaluates the expressions.
#define VEX_NET_DEFINE_DEV(name, dev, prod) QString name##_DEV;
VEX_NET_SWITCHED_VALUES(VEX_NET_DEFINE_DEV)
#undef VEX_NET_DEFINE_DEV

namespace VEXNetUrlValues {
#define VEX_NET_DEFINE_ACT(name, dev, prod) QString name##_ACT;
// The same list defines the active twins, so a new entry in it gets its _DEV and _ACT variables
// together.
VEX_NET_SWITCHED_VALUES(VEX_NET_DEFINE_ACT)
#undef VEX_NET_DEFINE_ACT
#define VEX_NET_DEFINE_PRODUCTION(name, value) QString name##_ACT;
VEX_NET_PRODUCTION_VALUES(VEX_NET_DEFINE_PRODUCTION)
#undef VEX_NET_DEFINE_PRODUCTION
} // namespace VEXNetUrlValues

#define VEX_NET_DEFINE_FIXED(name, value) QString name;
VEX_NET_FIXED_VALUES(VEX_NET_DEFINE_FIXED)
#undef VEX_NET_DEFINE_FIXED

const int VEXIL_NET_REQUEST_TIMEOUT = 15000;
const int VEXIL_NET_DOWNLOAD_TIMEOUT = 30000;

// Fills the variables from the deployment settings. The _ACT values come out as production again,
// so a process on the development servers must call vex_load_dev_server after this.
void vex_net_values_reload()
{
    vex_deployment_reload();
#define VEX_NET_BUILD(name, dev, prod)                                                                                 \
    name##_DEV = dev;                                                                                                  \
    VEXNetUrlValues::name##_ACT = prod;
    VEX_NET_SWITCHED_VALUES(VEX_NET_BUILD)
#undef VEX_NET_BUILD
#define VEX_NET_BUILD_PRODUCTION(name, value) VEXNetUrlValues::name##_ACT = value;
    VEX_NET_PRODUCTION_VALUES(VEX_NET_BUILD_PRODUCTION)
#undef VEX_NET_BUILD_PRODUCTION
#define VEX_NET_BUILD_FIXED(name, value) name = value;
    VEX_NET_FIXED_VALUES(VEX_NET_BUILD_FIXED)
#undef VEX_NET_BUILD_FIXED
}

namespace {
// Built when the library loads: the settings file is found from the program's own path
// (or the variables that move it), so no application object is needed for it.
[[maybe_unused]] const bool s_built = [] {
    // This initialiser has to stay below the variable definitions: a source file's globals are
    // initialised in order, and a string constructed afterwards would lose its value.
    vex_net_values_reload();
    return true;
}();
} // namespace

bool vex_is_dev_server()
{
    // Read once per process: every caller keeps the gateway chosen at start.
    return vex_vexil_is_dev();
}

// Points the switched values to their development twins. Values of the production and fixed lists
// have no twin and stay as they are.
void vex_load_dev_server()
{
#define VEX_NET_SWITCH(name, dev, prod) VEXNetUrlValues::name##_ACT = name##_DEV;
    VEX_NET_SWITCHED_VALUES(VEX_NET_SWITCH)
#undef VEX_NET_SWITCH
}

QString vex_get_md5(const QString &text, const QString &prefix)
{
    // Just the first 256 characters count, so texts that differ later share a digest. The result
    // has 32 hex digits, with the prefix and a dash in front if one is given.
    const QByteArray digest = QCryptographicHash::hash(text.left(256).toUtf8(), QCryptographicHash::Md5).toHex();
    const QString hex = QString::fromLatin1(digest);
    return prefix.isEmpty() ? hex : prefix + QLatin1Char('-') + hex;
}

QString vex_get_orbinshopping_deviceId()
{
    QSettings settings(QStringLiteral("OrbinVudizara"), QStringLiteral("Info"));
    const QString stored = settings.value(QStringLiteral("DeviceId")).toString();
    if (!stored.isEmpty())
        return stored;
    // The text has 36 characters with four dashes; 32 hex digits are left without them. It is
    // stored and synced before the return, so that later calls find the same id.
    QString created = QUuid::createUuid().toString(QUuid::WithoutBraces);
    created.remove(QLatin1Char('-'));
    settings.setValue(QStringLiteral("DeviceId"), created);
    settings.sync();
    return created;
}

bool vex_is_test_mode()
{
    // The static keeps the first answer for the whole process; vex_is_immersive_audio below reads
    // its setting anew on each call.
    static const bool testMode = QSettings(QStringLiteral("ORBIN Corporation"), QStringLiteral("Vexil Raze Studio"))
                                     .value(QStringLiteral("TestMode"), false)
                                     .toBool();
    return testMode;
}

bool vex_is_immersive_audio()
{
    return QSettings(QStringLiteral("ORBIN Corporation"), QStringLiteral("Vexil Raze Studio"))
        .value(QStringLiteral("ImmersiveAudio"), false)
        .toBool();
}

bool vex_get_random_bool()
{
    static std::minstd_rand generator;
    std::uniform_int_distribution<int> coin(0, 1);
    return coin(generator) == 1;
}
