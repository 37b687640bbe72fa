#pragma once
// The one manager of the laboratory (main thread): the lab catalogue
// Laboratory.json, the download records downloadLab.json with each lab's use
// state, the laboratory's folders and files, the download, unpacking and
// installation of labs, their removal and the update and clean-up passes.
#include "laboratory-constants.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <QVariant>

#include <functional>

class VEXCancel;

using LabRecord = QMap<QString, QVariant>;
using LabDownloadCallback = std::function<void(bool ok, DownloadZipErrorType errorType)>;

class VEXLaboratoryManage : public QObject
{
    Q_OBJECT
public:
    static VEXLaboratoryManage *instance();
    ~VEXLaboratoryManage() override;

    // Drops everything kept in memory, as a new start of the program would; the files stay.
    static void resetInstance();

    // --- the catalogue
    QStringList &getLabIdList();
    QString getStringInfo(const QString &labId, const QString &key);
    bool getBoolInfo(const QString &labId, const QString &key);
    QString getSettingStringInfo(const QString &labId, const QString &key);
    int getSettingIntInfo(const QString &labId, const QString &key);
    bool isDllType(const QString &labId);
    bool isVexilLowVersion(const QString &labId);
    QString getDllNameWithoutSuffix(const QString &labId);

    // --- use states and the download records
    bool getLaboratoryUseState(const QString &labId) const;
    void saveLaboratoryUseState(const QString &labId, bool used);
    void initLaboratoryData();
    void loadDownloadLabCache();
    // The catalogue and the saved download records, read once from the files.
    void loadSavedState();
    bool saveDownloadLabCache();
    void requestLabJsonData();
    bool checkLabJsonValid(const QString &path);
    void checkLabDllUpdate();
    void checkLabZipUpdate();
    // Both passes, once per process; later calls only refresh the catalogue.
    void checkLabUpdatesOnce();
    void initThreadPool();
    LabRecord downloadRecord(const QString &labId) const { return downloadLabCache.value(labId); }
    bool hasDownloadRecord(const QString &labId) const { return downloadLabCache.contains(labId); }
    bool isCatalogueRequestRunning() const { return m_catalogueRequesting; }

    // --- paths; an empty path where the catalogue's name is not a plain file name
    QString getLaboratoryFolderPath() const;
    QString getFilePath(const QString &name) const;
    QString getFilePathByURL(const QString &url) const;
    static QString getFileNameByURL(const QString &url);
    QString getLabZipFilePath(const QString &labId);
    QString getLabZipUnzipFolderPath(const QString &labId);
    QString getLabDetailPageFilePathByLabId(const QString &labId);
    QString getAppDetailPageFilePathByLabId(const QString &labId);
    QString getVexilPluginFolderPath() const;
    QString getVexilPluginDataFolderPath() const;
    QString getOldVexilPluginFolderPath() const;
    QString getOldVexilPluginDataFolderPath() const;
    QString getAppDllFilePathWithLabId(const QString &labId);
    QString getAppDllDataDirPathByLabId(const QString &labId);
    QString getAppDllDataDirPathByDllName(const QString &name) const;
    // True when the path lies below the laboratory folder or one of the plug-in folders.
    bool isInsideLaboratoryFolders(const QString &path) const;

    // --- downloads and installation
    void downloadLabZipFile(VEXCancel &cancel, QObject *receiver, const QString &labId,
                            const LabDownloadCallback &callback);
    void downloadLabZipFileFail(const QString &labId, const LabDownloadCallback &callback,
                                DownloadZipErrorType errorType);
    bool isDownloadSuccess(const QString &labId);
    bool isValidForLabFunc(const QString &labId);
    bool isValidFileList(const QStringList &paths);
    bool isExistedAppDll(const QString &name);
    bool isDllLoadedByDllName(const QString &name);
    void enumRirModules();
    bool isUsedForCurrentDllBinPath(const QString &path);
    bool copyDownloadLabCacheDllFileToAppPluginFolder(LabRecord &record);
    void saveDllInfoToAppPluginDataFolder(const QString &labId);
    QString getDllInfoByDirPath(const QString &folder, const QString &key) const;
    QString getDllInfoByDllName(const QString &name, const QString &key) const;
    QString getDllInfoByLabId(const QString &labId, const QString &key);
    static void getDllNameList(const QString &folder, QStringList &names);
    static void getFilePathListRecursive(const QString &folder, QStringList &paths);
    void checkThreadPoolIfDone();
    // Checks the installed plug-in binary against the catalogue's checksum, then loads it into librir.
    bool loadLabPlugin(const QString &labId);
    // The hex SHA-256 of a file; empty when it cannot be read.
    static QString fileSha256(const QString &path);

    // --- removal (only inside the laboratory's folders)
    void deleteFileOrFolder(const QString &path);
    void deleteZipFilesAndUnzipFolder(const QString &labId);
    void deleteDllNameFileByPath(const QString &folder, const QString &name);
    void deleteAppDllWithDllName(const QString &name);
    void deleteAppDllWithLabId(const QString &labId);
    void deleteDownloadLabCacheDLLObject(const LabRecord &record);
    bool copyDirFiles(const QString &source, const QString &destination, QStringList *copied = nullptr);
    bool copyDirWithRecursive(const QString &source, const QString &destination);

    // Waits for the unpacking under way (the shut-down path, while the event loop runs).
    void waitForUnzipTasks();

    static void printLog(const QString &text);
    static void printKRLog(const QString &text);

signals:
    // A lab's detail page was downloaded into the laboratory folder.
    void detailPageSaved(const QString &labId);

private:
    VEXLaboratoryManage();

    QVariant labField(const QString &labId, const QString &key);
    QVariantMap labSettings(const QString &labId);
    // The plain file name of a catalogue name; empty (and logged) when it is not plain.
    static QString plainName(const QString &name, const char *what);
    // Hands each usable record of downloadLab.json to kept, in the file's order, and logs each
    // one it skips; false (and logged) when the file is missing, empty or damaged.
    bool readSavedRecords(const std::function<void(const LabRecord &)> &kept);

    void downloadLabZipFileSuccess(QPointer<QObject> receiver, const QString &labId,
                                   const LabDownloadCallback &callback);
    void unzipFileSuccess(QPointer<QObject> receiver, const QString &labId, LabRecord map,
                          const LabDownloadCallback &callback);
    void downloadZipFileSuccessCallback(QPointer<QObject> receiver, const LabRecord &map, const QString &labId,
                                        const LabDownloadCallback &callback);
    void failDownload(QPointer<QObject> receiver, const QString &labId, const LabDownloadCallback &callback,
                      DownloadZipErrorType errorType);

    bool checkLabNeedInstall(const QString &labId);
    void checkSingleLabZipValidity(const QString &labId);
    void deleteOrUpdateAppDllFolder();
    void downloadDetailPage(const QString &labId);

    QStringList m_labIds;
    QMap<QString, LabRecord> m_LaboratoryInfos;
    QMap<QString, LabRecord> downloadLabCache;
    QMap<QString, LabRecord> downloadPluginLabCache;
    QThreadPool m_unzipPool;
    QStringList m_loadedModulePaths;
    bool m_catalogueRequesting = false;
    bool m_updatesChecked = false;
    bool m_downloadCacheRead = false;
    int m_runningTasks = 0;
};
