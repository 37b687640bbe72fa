// The laboratory manager's catalogue, download records, use states and logs.
#include "VEXLaboratoryManage.h"

#include "laboratory-log.h"
#include "laboratory-resources.h"

#include <RIRApp.h>
#include <product-gateway.h>
#include <vex_channel_const.h>

#include <liblog.h>
#include <vex-deployment.h>
#include <vex-frontend-paths.h>
#include <vex-json.h>
#include <vex-net-url-values.h>
#include <vex-performance.h>
#include <vex-rsm-downloader.h>
#include <vex-version.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>

using namespace laboratory_data;

namespace {

// Both instance() and resetInstance() go through this one function-local slot, so the manager can
// be destroyed and built again within one process. The slot owns the manager; the pointers that
// instance() hands out do not.
std::unique_ptr<VEXLaboratoryManage> &managerSlot()
{
    static std::unique_ptr<VEXLaboratoryManage> slot;
    return slot;
}

QString checkedText(bool checked)
{
    return checked ? QStringLiteral("checked") : QStringLiteral("unchecked");
}

// The shipped catalogue names the resource server as "{resource}": a file cannot hold the host.
QVariant withResourceHost(const QVariant &value, const QString &host)
{
    // Replaces every occurrence in the string, so "{resource}/a/b.zip" becomes the host followed
    // by "/a/b.zip". A string without the mark comes back unchanged.
    if (value.typeId() == QMetaType::QString)
        return value.toString().replace(QLatin1String("{resource}"), host);
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap map = value.toMap();
        // Works on a copy of the map and calls itself for each value, which is how addresses
        // nested inside the lab settings are reached. The caller has to store the returned value,
        // because its own map is not changed. Lists and other types fall through to the last
        // return as they are.
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = withResourceHost(it.value(), host);
        return map;
    }
    return value;
}

QString shippedCatalogue()
{
    // Escaping makes the dot in the file name match a literal dot, and the option lets the shipped
    // file differ in letter case.
    const QRegularExpression pattern(QRegularExpression::escape(g_catalogueFileName),
                                     QRegularExpression::CaseInsensitiveOption);
    // Without the Subdirectories flag the iterator lists just this one folder. The first match is
    // returned, and an empty string means no match, which the callers test for.
    QDirIterator it(channel_data::defaultSourcePath, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        if (pattern.match(QFileInfo(path).fileName()).hasMatch())
            return path;
    }
    return {};
}

} // namespace

VEXLaboratoryManage *VEXLaboratoryManage::instance()
{
    std::unique_ptr<VEXLaboratoryManage> &slot = managerSlot();
    // True at the first call and again after each resetInstance(), so a new manager starts with
    // empty maps and reads the files afresh.
    if (!slot) {
        slot.reset(new VEXLaboratoryManage());
        // Gone with the application object, while the log and the user's folders still answer.
        static const bool routineAdded = [] {
            // Qt runs a post routine once for every time it was added. The static keeps it to one
            // registration although this branch runs for every new manager.
            qAddPostRoutine(&VEXLaboratoryManage::resetInstance);
            return true;
        }();
        Q_UNUSED(routineAdded);
        // Each new manager needs its own connection, since the previous one ended with its
        // receiver. Without an application object there is nothing to connect to, and the wait in
        // the destructor has to do.
        if (QCoreApplication *app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, slot.get(), &VEXLaboratoryManage::waitForUnzipTasks);
    }
    return slot.get();
}

void VEXLaboratoryManage::resetInstance()
{
    // Runs the destructor, which waits for the unzip pool and writes the records file. The slot is
    // already null by then, so code reached from the destructor must not call instance(), or a
    // second manager would be built.
    managerSlot().reset();
}

VEXLaboratoryManage::VEXLaboratoryManage()
{
    // Comes first because the shipped catalogue is among these resources, and a catalogue reader
    // may look for it as soon as the constructor returns.
    vex_laboratory_resources_init();
    printLog(QStringLiteral("laboratory manage init"));
    initThreadPool();
}

VEXLaboratoryManage::~VEXLaboratoryManage()
{
    printLog(QStringLiteral("laboratory manage release"));
    // Results reach the manager as plain queued calls, so waiting here cannot block a task.
    m_unzipPool.clear();
    // The clear() before it dropped the tasks that had not started, so this waits just for the one
    // that may be running.
    m_unzipPool.waitForDone();
    // Saved after the wait, when no pool task is running any more. If this manager never read the
    // records file, the save merges the stored records first.
    saveDownloadLabCache();
}

void VEXLaboratoryManage::initThreadPool()
{
    // With a single thread the tasks given to this pool run one at a time and cannot overlap.
    m_unzipPool.setMaxThreadCount(1);
}

void VEXLaboratoryManage::printLog(const QString &text)
{
    // The bytes need a named variable, because constData() points into them until the log call is
    // done. Passing the text through "%s" keeps percent signs in it from being taken as format
    // codes.
    const QByteArray line = (QStringLiteral("laboratory status: ") + text).toUtf8();
    vex_info(false, LABORATORY_MODULE, __FILE__, __LINE__, 1, "%s", line.constData());
}

void VEXLaboratoryManage::printKRLog(const QString &text)
{
    // Differs from printLog only in the true flag. checkLabJsonValid sends the messages that carry
    // full paths here and their counterparts without paths to printLog.
    const QByteArray line = (QStringLiteral("laboratory status: ") + text).toUtf8();
    vex_info(true, LABORATORY_MODULE, __FILE__, __LINE__, 1, "%s", line.constData());
}

// ---- catalogue readers ----------------------------------------------------------

QStringList &VEXLaboratoryManage::getLabIdList()
{
    // Loads the catalogue on first use; while it stays empty, each call tries again. The reference
    // leads into the manager, so it ends with resetInstance().
    if (m_labIds.isEmpty())
        initLaboratoryData();
    return m_labIds;
}

QVariant VEXLaboratoryManage::labField(const QString &labId, const QString &key)
{
    if (m_LaboratoryInfos.isEmpty())
        initLaboratoryData();
    // An unknown lab or key yields an invalid QVariant, which the getters built on this turn into
    // an empty string, false, 0 or an empty map. constFind adds no entry for an unknown id.
    const auto it = m_LaboratoryInfos.constFind(labId);
    return it == m_LaboratoryInfos.constEnd() ? QVariant() : it->value(key);
}

QVariantMap VEXLaboratoryManage::labSettings(const QString &labId)
{
    return labField(labId, g_laboratorySettings).toMap();
}

QString VEXLaboratoryManage::getStringInfo(const QString &labId, const QString &key)
{
    return labField(labId, key).toString();
}

bool VEXLaboratoryManage::getBoolInfo(const QString &labId, const QString &key)
{
    return labField(labId, key).toBool();
}

QString VEXLaboratoryManage::getSettingStringInfo(const QString &labId, const QString &key)
{
    return labSettings(labId).value(key).toString();
}

int VEXLaboratoryManage::getSettingIntInfo(const QString &labId, const QString &key)
{
    return labSettings(labId).value(key).toInt();
}

bool VEXLaboratoryManage::isDllType(const QString &labId)
{
    return getStringInfo(labId, g_laboratoryType) == g_laboratoryDllType;
}

QString VEXLaboratoryManage::getDllNameWithoutSuffix(const QString &labId)
{
    // Keeps the part before the first dot, so "lab-effects.so" gives "lab-effects". An unknown lab
    // gives an empty name.
    return getSettingStringInfo(labId, g_settingsDllName).section(QLatin1Char('.'), 0, 0);
}

bool VEXLaboratoryManage::isVexilLowVersion(const QString &labId)
{
    const QString required = getStringInfo(labId, g_laboratoryVexilVersion);
    if (!required.isEmpty() && vex_compare_version(required, g_vexilVersion) == 1) {
        printLog(QStringLiteral("The Vexil version requested by the lab is too high, lab vexil version is %1 ,current "
                                "vexil version: %2")
                     .arg(required, g_vexilVersion));
        return true;
    }
    printLog(QStringLiteral("The Vexil version required by the lab satisfies, lab vexil version is %1 ,current vexil "
                            "version: %2")
                 .arg(required, g_vexilVersion));
    return false;
}

// ---- use states ------------------------------------------------------------------

bool VEXLaboratoryManage::getLaboratoryUseState(const QString &labId) const
{
    // Looks at memory only and does not load the records, so the answer is false for every lab
    // until loadDownloadLabCache or a merging save has filled the map.
    return downloadLabCache.value(labId).value(g_labDownloadUseState).toBool();
}

void VEXLaboratoryManage::saveLaboratoryUseState(const QString &labId, bool used)
{
    auto it = downloadLabCache.find(labId);
    // The state lives inside the download record. For a lab without one, neither memory nor the
    // file changes.
    if (it == downloadLabCache.end())
        return;
    printLog(
        QStringLiteral("save current lab used state, lab id is %1, check state is %2 ").arg(labId, checkedText(used)));
    it->insert(g_labDownloadUseState, used);
    saveDownloadLabCache();
}

// ---- the catalogue ---------------------------------------------------------------

void VEXLaboratoryManage::requestLabJsonData()
{
    // Allows one request at a time, so two replies cannot write the same ".download" file. The
    // flag is set after the empty path check, because only the reply clears it.
    if (m_catalogueRequesting)
        return;
    const QString target = getFilePath(g_catalogueFileName);
    if (target.isEmpty())
        return;
    m_catalogueRequesting = true;
    // Fetched beside the catalogue and moved into place whole, so that a seeded copy
    // written meanwhile or a broken reply never leaves half a catalogue.
    const QString fetched = target + QStringLiteral(".download");
    vex::rsm::UrlAndHowSave description;
    description.url(QUrl(vex_policy_gateway_url(VEXNetUrlValues::VEX_LAB_ACT)))
        .hmacKey(VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .noCache(true)
        .filePath(fetched);
    vex::rsm::getDownloader()->download(
        description, vex::QObjectPtr<QObject>(this), [this, target, fetched](const vex::rsm::DownloadResult &result) {
            m_catalogueRequesting = false;
            QJsonArray labs;
            // A finished transfer is not enough: the reply must also read as a JSON array. The
            // array itself is not used, since this process keeps the catalogue it has already
            // loaded.
            bool saved = result.state == vex::rsm::State::Ok && vex_read_json(labs, fetched);
            if (saved) {
                // QFile::rename does not overwrite an existing file, so the old catalogue has to
                // go first.
                QFile::remove(target);
                saved = QFile::rename(fetched, target);
            }
            // Clears away a rejected reply. After a successful rename nothing is left at this path
            // and the call does nothing.
            QFile::remove(fetched);
            const QByteArray path = target.toUtf8();
            VEX_LOG_INFO(LABORATORY_MODULE, "save the Laboratory.json file %s to %s", saved ? "ok" : "fail",
                         path.constData());
        });
}

// Makes sure that a catalogue file exists at the path, seeding it from the shipped one if needed.
// The content of an existing file is not examined; initLaboratoryData finds out whether it can be
// read.
bool VEXLaboratoryManage::checkLabJsonValid(const QString &path)
{
    printLog(QStringLiteral("start checking if the laboratory.json file in the user directory"));
    printKRLog(QStringLiteral("start checking the laboratory.json file in the user directory, dest path is ") + path);
    const QFileInfo info(path);
    QDir folder = info.absoluteDir();
    if (!folder.exists()) {
        printLog(QStringLiteral("The laboratory folder in the user directory does not exist and needs to be created "
                                "in the user directory."));
        if (!QDir().mkpath(folder.absolutePath())) {
            printLog(QStringLiteral("failed to create laboratory folder in user directory."));
            return false;
        }
    }
    printLog(QStringLiteral("The laboratory folder in the user directory exists."));
    printKRLog(QStringLiteral("The laboratory folder in the user directory exists, the laboratory folder path is ") +
               folder.absolutePath());
    if (!info.exists()) {
        printLog(QStringLiteral("The laboratory.json file does not exist in the user laboratory folder"));
        const QString shipped = shippedCatalogue();
        printLog(QStringLiteral("Open the laboratory.json file in the App installation"));
        printKRLog(QStringLiteral("Open the laboratory.json file in the App installation, the App installation "
                                  "laboratory.json file path is ") +
                   shipped);
        const QByteArray content = shipped.isEmpty() ? QByteArray() : vex_read_data(shipped);
        // An empty catalogue must not be written, because a file that exists is not seeded again.
        if (content.isEmpty()) {
            printLog(QStringLiteral("the laboratory.json file in the installation package file size is zero"));
            return false;
        }
        printLog(QStringLiteral("Copy the laboratory.json file of the App installation package to the user directory"));
        if (!vex_write_data(path, content)) {
            printLog(QStringLiteral(
                "Failed to copy the laboratory.json file of the App installation package to the user directory"));
            return false;
        }
    }
    printLog(QStringLiteral("The laboratory.json file exist in the user directory"));
    return true;
}

void VEXLaboratoryManage::initLaboratoryData()
{
    printLog(QStringLiteral("begin initializing laboratory data in memory according to the laboratory.json file"));
    // The catalogue is read once per manager. A second pass would append every id to m_labIds
    // again.
    if (!m_LaboratoryInfos.isEmpty())
        return;
    QString path = QFileInfo(getFilePath(g_catalogueFileName)).absoluteFilePath();
    if (!checkLabJsonValid(path)) {
        printLog(QStringLiteral("get the the laboratory.json file path packaged in the App"));
        // When the user's copy cannot be provided, the shipped file is read in place; the path is
        // empty if that is missing too.
        path = shippedCatalogue();
    }
    QList<QVariant> labs;
    if (path.isEmpty() || !vex_read_json(labs, path)) {
        printLog(QStringLiteral("get the data under the laboratory.json file path is empty"));
        labs.clear();
    }
    const QString resourceHost = vex_deployment_value(QStringLiteral("hosts.resource"));
    const QString language = vex_get_current_language_short_str();
    for (const QVariant &element : labs) {
        QVariantMap record = element.toMap();
        const QVariantMap titles = record.value(g_laboratoryTitle).toMap();
        // The map of titles is replaced by one string, so getStringInfo can return the title
        // directly. With only an "en" entry, every other language gets the English title.
        QString title = titles.value(language).toString();
        if (title.isEmpty())
            title = titles.value(QStringLiteral("en")).toString();
        record.insert(g_laboratoryTitle, title);
        // Only these two fields have the host filled in. The contains() check keeps a field that
        // is absent from being added with an empty value.
        for (const QString &key : {g_laboratoryDetailPage, g_laboratorySettings})
            if (record.contains(key))
                record.insert(key, withResourceHost(record.value(key), resourceHost));
        const QString id = record.value(g_laboratoryId).toString();
        m_LaboratoryInfos.insert(id, record);
        // The list keeps the order of the file, while the map sorts by id.
        m_labIds.append(id);
        printLog(QStringLiteral("the laboratory.json lab info ,lab id is %1 , title is %2 ").arg(id, title));
    }
    printLog(QStringLiteral("end initializing laboratory data, The current number of lab functions count is %1")
                 .arg(m_LaboratoryInfos.size()));
}

// ---- the download records ----------------------------------------------------------

bool VEXLaboratoryManage::readSavedRecords(const std::function<void(const LabRecord &)> &kept)
{
    const QByteArray data = vex_read_data(getFilePath(g_downloadCacheFileName));
    if (data.isEmpty()) {
        printLog(
            QStringLiteral("end initializing download data,the data obtained from the downloadLab.json file is empty"));
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        printLog(
            QStringLiteral("end initializing download data, failed to parse downloadLab.json file data. reason: %1")
                .arg(error.errorString()));
        return false;
    }
    // An element that is not an object converts to an empty record and is skipped below. A
    // document whose root is not an array gives no elements, yet the function still returns true.
    for (const QJsonValue &value : document.array()) {
        const LabRecord record = value.toObject().toVariantMap();
        const QString id = record.value(g_labDownloadId).toString();
        if (id.isEmpty() || record.isEmpty()) {
            printLog(QStringLiteral("the current user downloaded lab id is %1 , map is %2 ")
                         .arg(id.isEmpty() ? QStringLiteral("empty") : QStringLiteral("has value"),
                              record.isEmpty() ? QStringLiteral("empty") : QStringLiteral("has value")));
            continue;
        }
        kept(record);
    }
    return true;
}

void VEXLaboratoryManage::loadDownloadLabCache()
{
    printLog(QStringLiteral("begin initializing download data according to the downloadLab.json file"));
    // Leaves m_downloadCacheRead false, so loadSavedState can try again and a save still merges
    // the stored records.
    if (m_LaboratoryInfos.isEmpty()) {
        printLog(QStringLiteral("end initializing download data, laboratory data is empty"));
        return;
    }
    // Set before the read, so a missing or damaged file counts as read too.
    m_downloadCacheRead = true;
    // Each element is skipped or kept, and logged, in the file's order.
    const bool read = readSavedRecords([this](const LabRecord &record) {
        const QString id = record.value(g_labDownloadId).toString();
        downloadLabCache.insert(id, record);
        const QString name = record.value(g_labDownloadName).toString();
        const QString type = record.value(g_labDownloadType).toString();
        // The plug-in map holds its own copy of the record; a use state saved later goes into
        // downloadLabCache only.
        if (type == g_laboratoryDllType && !name.isEmpty())
            downloadPluginLabCache.insert(id, record);
        printLog(QStringLiteral("the current user downloaded lab info ,lab id is %1 , title is %2 , type is %3 , open "
                                "button used is %4")
                     .arg(id, name, type, checkedText(record.value(g_labDownloadUseState).toBool())));
    });
    if (!read)
        return;
    printLog(QStringLiteral("end initializing download data, The number of labs that the current user has downloaded "
                            "count is %1")
                 .arg(downloadLabCache.size()));
}

void VEXLaboratoryManage::loadSavedState()
{
    // The catalogue comes first because loadDownloadLabCache gives up while it is empty.
    initLaboratoryData();
    if (!m_downloadCacheRead)
        loadDownloadLabCache();
}

bool VEXLaboratoryManage::saveDownloadLabCache()
{
    // A process that never read the file keeps the records earlier starts stored.
    if (!m_downloadCacheRead) {
        m_downloadCacheRead = true;
        readSavedRecords([this](const LabRecord &record) {
            const QString id = record.value(g_labDownloadId).toString();
            // Memory wins over the file. With 1096 in memory and 1096 and 1100 stored, the file
            // ends up with 1096 from memory and 1100 as it was.
            if (!downloadLabCache.contains(id))
                downloadLabCache.insert(id, record);
        });
    }
    QJsonArray array;
    for (const LabRecord &record : std::as_const(downloadLabCache)) // QMap: ascending ids
        array.append(QJsonObject::fromVariantMap(record));
    const bool saved = vex_write_json(getFilePath(g_downloadCacheFileName), array);
    printLog(saved ? QStringLiteral("save the downloadLab.json file success.")
                   : QStringLiteral("save the downloadLab.json file failed."));
    return saved;
}

void VEXLaboratoryManage::checkLabDllUpdate()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "checkLabDllUpdate", __FILE__,
                                              __LINE__, "");
    // The reply is meant for the next start. The order of the calls after it matters: the records
    // need the catalogue, and the plug-in folder pass comes once both are loaded.
    requestLabJsonData();
    initLaboratoryData();
    loadDownloadLabCache();
    deleteOrUpdateAppDllFolder();
}
