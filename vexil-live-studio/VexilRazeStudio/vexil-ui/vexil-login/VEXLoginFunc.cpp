/*
 * Gathers the small helpers the login code shares: values picked from the deployment settings by
 * server kind, one signed log request, user-data paths, file access, locale forms and two INI
 * files. Anything that talks to the gateway starts from the same base address, and the update
 * record goes through getUserPath, which creates the folder it names. The language functions all
 * build on readLocaleTable and parse the file again on each call. No mutable state is kept here,
 * so the functions need no particular order of calls.
 */
#include "VEXLoginFunc.h"

#include "VEXLoginDataHandler.h"
#include "vexil-login-constants.h"

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-deployment.h>
#include <vex-http-offline.h>
#include <vex-http-reply.h>
#include <vex-http-request.h>
#include <vex-net-url-values.h>
#include <vex-async.h>
#include <vex-path.h>

#include <VEXDialogView.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

namespace {

// Callers append paths that begin with a slash, such as "/kdal/v1/connections.json" in getKdalUrl.
QString gatewaySsl()
{
    return vex_deployment_value(vex_vexil_is_dev() ? QStringLiteral("hosts.gatewayDev")
                                                   : QStringLiteral("hosts.gateway"));
}

constexpr char kUpdateGroup[] = "UpdateMessageInfo";

// Going through getUserPath means the "updates" folder is created even when the record is only
// about to be read.
QString updateInfoPath()
{
    return VEXLoginFunc::getUserPath(QStringLiteral("updates"), QStringLiteral("update.ini"));
}

QString localeTablePath()
{
    return vex_get_app_resource_dir() + QStringLiteral("/data/vexil-studio/locale.ini");
}

} // namespace

namespace VEXLoginFunc {

QString getKdalUrl()
{
    return gatewaySsl() + QStringLiteral("/kdal/v1/connections.json");
}

QString getGoogleClientId()
{
    return vex_deployment_value(vex_vexil_is_dev() ? QStringLiteral("ids.googleLoginClientIdDev")
                                                   : QStringLiteral("ids.googleLoginClientId"));
}

QString getGoogleClientKey()
{
    return vex_deployment_value(vex_vexil_is_dev() ? QStringLiteral("keys.googleLoginClientSecretDev")
                                                   : QStringLiteral("keys.googleLoginClientSecret"));
}

void showAlertViewAsync(QObject *receiver, const QString &)
{
    vex_async_invoke(receiver, [] {});
}

QString getVexilVersion()
{
    return vex_login_version();
}

QString getVexilVersionWithBuild()
{
    return vex_login_version_with_build();
}

void sendAction(const QByteArray &body)
{
    const QUrl url(gatewaySsl() + QStringLiteral("/vexil_pc") + QStringLiteral("/vexil-log-api/log/action"));
    // The application object is the receiver, so the request is not tied to a window that may
    // close while it runs. Only a failure handler is set, so a successful send leaves no trace
    // here.
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Post)
                           .contentType(QStringLiteral("application/json;charset=UTF-8"))
                           .withLog()
                           .receiver(QCoreApplication::instance())
                           .workInMainThread()
                           .body(body)
                           .timeout(vexil_login::kRequestTimeoutMs)
                           .hmacUrl(url, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
                           .failResult([](const vex::http::Reply &reply) {
                               VEX_LOG_ERROR("launcher/startup", "send action log failed error = %d",
                                             int(reply.error()));
                           }));
}

QString getUserPath(const QString &subfolder, const QString &fileName)
{
    const QString folder = vex_join_path(vex_get_app_user_data_dir_path_pn(QString(), true), subfolder);
    // mkpath also creates missing parents and succeeds when the folder is already there, so
    // repeated calls are harmless.
    QDir().mkpath(folder);
    return fileName.isEmpty() ? folder : folder + QLatin1Char('/') + fileName;
}

QString supportLanguageOf(const QString &locale)
{
    static const QStringList supported = {QStringLiteral("en_US"), QStringLiteral("ko_KR"), QStringLiteral("id_ID")};
    QString code = locale;
    // The list is matched in the underscore form and with case: "id-ID" becomes "id_ID", is found
    // and gives "id_id", while "id_id" as input is not found and gives "en_us".
    code.replace(QLatin1Char('-'), QLatin1Char('_'));
    return supported.contains(code) ? code.toLower() : QStringLiteral("en_us");
}

QString getSupportLanguage()
{
    return supportLanguageOf(vex_vexil_get_locale());
}

bool isExistPath(const QString &subfolder)
{
    return QDir(getUserPath(subfolder, QString())).exists();
}

QString makePath(const QString &path)
{
    // mkpath(".") on the directory itself creates the whole path. A relative path comes back
    // relative, since path() does not make it absolute.
    QDir dir(path);
    if (!dir.exists())
        dir.mkpath(QStringLiteral("."));
    return dir.path();
}

bool isKR()
{
    return vex_vexil_get_locale().contains(QLatin1String("kr"), Qt::CaseInsensitive);
}

QString getCurrentLocaleShort()
{
    // The underscore counts as a word character, so "ko-KR" is cut to "ko" but "ko_KR" would come
    // back whole.
    static const QRegularExpression separator(QStringLiteral("\\W+"));
    return vex_vexil_get_locale().section(separator, 0, 0);
}

QLocale getCurrentLocale()
{
    return QLocale(vex_vexil_get_locale());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file and an empty one give the same empty result; a caller that must tell them
    // apart has to check the file itself.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool saveFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(data);
    return true;
}

void loadTheme(QWidget *widget, const QList<QString> &names)
{
    if (!widget)
        return;
    QByteArray sheet;
    // The order of names matters: where two rules are equally specific, the one from the later
    // sheet wins. The joined text replaces the style sheet the widget had before.
    for (const QString &name : names) {
        QFile file(QStringLiteral(":/css/%1.css").arg(name));
        if (file.open(QIODevice::ReadOnly))
            sheet += file.readAll();
    }
    widget->setStyleSheet(QString::fromUtf8(sheet));
}

QWidget *getToplevelView(QWidget *widget)
{
    for (QWidget *ancestor = widget ? widget->parentWidget() : nullptr; ancestor; ancestor = ancestor->parentWidget()) {
        if (qobject_cast<VEXDialogView *>(ancestor))
            return ancestor;
    }
    return nullptr;
}

void saveUpdateInfo(const QMap<QString, QVariant> &info)
{
    QSettings settings(updateInfoPath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kUpdateGroup));
    // Only the keys in the map are written; others already in the group keep their values, so a
    // stale key has to be overwritten explicitly.
    for (auto it = info.begin(); it != info.end(); ++it)
        settings.setValue(it.key(), it.value());
    settings.endGroup();
    settings.sync();
}

QMap<QString, QVariant> getUpdateInfo(const QList<QString> &keys)
{
    QSettings settings(updateInfoPath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kUpdateGroup));
    QMap<QString, QVariant> values;
    // Every requested key gets an entry. One that was never stored holds an invalid QVariant, so
    // test the value and not contains().
    for (const QString &key : keys)
        values.insert(key, settings.value(key));
    return values;
}

// Works in two passes: the raw text gives the order of the groups, then QSettings gives their
// values. With "[b]" before "[a]" and LID 5 in both, the table ends with "a" for 5; the sorted
// order would have left "b".
QMap<int, QPair<QString, QString>> readLocaleTable(const QString &path)
{
    QMap<int, QPair<QString, QString>> table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    // Groups in the order the file names them (QSettings lists them sorted), so that a later
    // group with an id already seen replaces the earlier one.
    QStringList order;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine()).trimmed();
        // A byte-order mark still in front of the first bracket would keep that line from being
        // seen as a group heading.
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString group = line.mid(1, line.size() - 2);
            if (!order.contains(group))
                order.append(group);
        }
    }
    QSettings settings(path, QSettings::IniFormat);
    const QStringList groups = settings.childGroups();
    // Adds the groups whose heading is spelled differently from the name QSettings reports. For
    // example, "[a%20b]" is scanned as "a%20b" but listed as "a b"; the scanned spelling is then
    // skipped below and the listed one read last.
    for (const QString &group : groups) {
        if (!order.contains(group))
            order.append(group);
    }
    for (const QString &group : std::as_const(order)) {
        if (!groups.contains(group))
            continue;
        settings.beginGroup(group);
        // A missing or non-numeric LID reads as 0, so such groups share the id 0 and the last of
        // them stays.
        table.insert(settings.value(QStringLiteral("LID")).toInt(),
                     {group, settings.value(QStringLiteral("Name")).toString()});
        // Must match the beginGroup above, or the next group would be looked up inside this one.
        settings.endGroup();
    }
    return table;
}

QMap<int, QPair<QString, QString>> getLocaleName()
{
    return readLocaleTable(localeTablePath());
}

QString languageID2Locale(int languageId, const QString &fallback)
{
    const auto table = getLocaleName();
    // Gives the group name, not the display name. With an unreadable table no id is found, so the
    // fallback is returned.
    return table.contains(languageId) ? table.value(languageId).first : fallback;
}

QList<QString> getLocaleKey()
{
    QList<QString> keys;
    const auto table = getLocaleName();
    // The map iterates by key, so the locale keys come out by ascending language id and not in
    // file order.
    for (auto it = table.begin(); it != table.end(); ++it)
        keys.append(it.value().first);
    return keys;
}

} // namespace VEXLoginFunc
