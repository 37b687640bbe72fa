// The error-code table: loading, choice between the downloaded and the built-in copy,
// and its translation block.

#include "error-handler-internal.h"

#include "vex-frontend-paths.h"

#include <vex-path.h>
#include <vex-rsm-manager.h>

#include <QFile>
#include <QJsonDocument>
#include <QMutex>

#include <mutex>

const QString VEXErrPhaseChannel = QStringLiteral("channel");
const QString VEXErrPhaseLogin = QStringLiteral("login");
const QString VEXErrPhaseDashBoard = QStringLiteral("dashBoard");
const QString VEXErrCustomKey_LoadRazeInfoFailed = QStringLiteral("LoadRazeInfoFailed");
const QString VEXErrCustomKey_StartRazeFailed_Single = QStringLiteral("StartRazeFailed_Single");
const QString VEXErrCustomKey_StartRazeFailed_Multi = QStringLiteral("StartRazeFailed_Multi");
const QString VEXErrCustomKey_UpdateRazeInfoFailed = QStringLiteral("UpdateRazeInfoFailed");
const QString VEXErrCustomKey_StartRehearsalFailed = QStringLiteral("StartRehearsalFailed");
const QString VEXErrCustomKey_LoadRazeInfoExpired = QStringLiteral("LoadRazeInfoExpired");
const QString VEXErrCustomKey_UpdateRazeInfoFailedNoService = QStringLiteral("UpdateRazeInfoFailedNoService");
const QString VEXErrCustomKey_UploadImageFailed = QStringLiteral("UploadImageFailed");
const QString VEXErrCustomKey_OutputRecordFailed = QStringLiteral("OutputRecordFailed");
const QString VEXErrCustomKey_VEXILTempError = QStringLiteral("VEXILTempError");
const QString VEXErrApiKey_OutputRecord = QStringLiteral("OutputRecord");
const QString VEXErrApiKey_OutputStream = QStringLiteral("OutputStream");

namespace {
QMutex g_pathMutex;
QString g_downloadedOverride;
QString g_builtinOverride;
bool g_downloadedOverrideSet = false;

QString builtinPath()
{
    QMutexLocker lock(&g_pathMutex);
    if (!g_builtinOverride.isEmpty())
        return g_builtinOverride;
    return QStringLiteral(":/Configs/resource/DefaultResources/errorCode.json");
}

QString downloadedPath()
{
    {
        QMutexLocker lock(&g_pathMutex);
        if (g_downloadedOverrideSet)
            return g_downloadedOverride;
    }
    // The copy that comes with the policy library item of the resource manager.
    return vex::rsm::getItemPath(QStringLiteral("library"), vex::rsm::UniqueId{QStringLiteral("library_Policy_PC")},
                                 QStringLiteral("Library_Policy_PC/errorCode.json"));
}

bool readJson(const QString &path, QJsonObject &out)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    out = doc.object();
    return true;
}

} // namespace

VEXErrorHandler::VEXErrorHandler()
{
    qRegisterMetaType<VEXErrorHandler::RetData>("VEXErrorHandler::RetData");
    loadJson();
}

VEXErrorHandler *VEXErrorHandler::instance()
{
    static VEXErrorHandler handler;
    return &handler;
}

void VEXErrorHandler::setDownloadedPathOverride(const QString &path)
{
    QMutexLocker lock(&g_pathMutex);
    g_downloadedOverride = path;
    g_downloadedOverrideSet = true;
}

void VEXErrorHandler::resetDownloadedPath()
{
    QMutexLocker lock(&g_pathMutex);
    g_downloadedOverride.clear();
    g_downloadedOverrideSet = false;
}

void VEXErrorHandler::setBuiltinPathOverride(const QString &path)
{
    QMutexLocker lock(&g_pathMutex);
    g_builtinOverride = path;
}

QJsonObject VEXErrorHandler::loadJson()
{
    QJsonObject downloaded;
    QJsonObject builtin;
    const bool haveDownloaded = readJson(downloadedPath(), downloaded);
    const bool haveBuiltin = readJson(builtinPath(), builtin);
    if (!haveDownloaded && !haveBuiltin) {
        vex_error(false, vex::errorhandler::kModule, __FILE__, __LINE__, 1, "%s serialization of json failed",
                  "Error handler");
        return {};
    }
    const qint64 downloadVersion = downloaded.value("version").toInteger(0);
    const qint64 builtinVersion = builtin.value("version").toInteger(0);
    const bool useDownloaded = downloadVersion > builtinVersion;
    vex_info(false, vex::errorhandler::kModule, __FILE__, __LINE__, 4,
             "%s downloadVersion:%lld qrcVersion:%lld jsonUse:%s", "Error handler",
             static_cast<long long>(downloadVersion), static_cast<long long>(builtinVersion),
             useDownloaded ? "download" : "qrc");
    const QJsonObject chosen = useDownloaded ? downloaded : builtin;

    QMap<QString, QString> translations;
    const QString language = vex_get_current_language();
    const QJsonArray items = chosen.value("IniValue").toObject().value("data").toArray();
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        const QString key = item.value("key").toString();
        if (key.isEmpty())
            continue;
        QString text = item.value(language).toString();
        if (text.isEmpty())
            text = item.value("en-US").toString();
        if (text.isEmpty())
            continue;
        translations.insert(key, text);
    }

    std::unique_lock lock(m_lock);
    m_root = chosen;
    m_translations = translations;
    return m_root;
}

QJsonObject VEXErrorHandler::getRootObj() const
{
    std::shared_lock lock(m_lock);
    return m_root;
}

bool VEXErrorHandler::getTranslateString(const QString &key, QString &text) const
{
    if (key.isEmpty())
        return false;
    std::shared_lock lock(m_lock);
    const QString found = m_translations.value(key);
    if (found.isEmpty())
        return false;
    text = found;
    return true;
}
