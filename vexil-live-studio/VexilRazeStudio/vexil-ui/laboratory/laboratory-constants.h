#pragma once
// Keys of the lab catalogue and of the download records, the lab types, the
// result codes of a lab download and of the install view.
#include <QString>

namespace laboratory_data {

// Catalogue fields.
inline const QString g_laboratoryId = QStringLiteral("id");
inline const QString g_laboratoryType = QStringLiteral("type");
inline const QString g_laboratoryTitle = QStringLiteral("title");
inline const QString g_laboratoryDetailPage = QStringLiteral("detailPage");
inline const QString g_laboratoryVersion = QStringLiteral("version");
inline const QString g_laboratoryNeedInstall = QStringLiteral("needInstall");
inline const QString g_laboratoryOpenRestart = QStringLiteral("openRestart");
inline const QString g_laboratoryCloseRestart = QStringLiteral("closeRestart");
inline const QString g_laboratoryVexilVersion = QStringLiteral("vexilMacVersion");
inline const QString g_laboratorySettings = QStringLiteral("settings");
inline const QString g_settingsDownloadUrl = QStringLiteral("downloadUrl");
inline const QString g_settingsTimeout = QStringLiteral("timeoutMs");
inline const QString g_settingsDllName = QStringLiteral("dllName");
// Hex SHA-256 of the package; a package is unpacked only when it matches.
inline const QString g_settingsSha256 = QStringLiteral("sha256");
// Hex SHA-256 of the plug-in binary; a plug-in is loaded only when it matches.
inline const QString g_settingsDllSha256 = QStringLiteral("dllSha256");

inline const QString g_laboratoryZipType = QStringLiteral("ZIPType");
inline const QString g_laboratoryDllType = QStringLiteral("DLLType");

// Download record fields.
inline const QString g_labDownloadId = QStringLiteral("id");
inline const QString g_labDownloadName = QStringLiteral("name");
inline const QString g_labDownloadZipFilePath = QStringLiteral("zipFilePath");
inline const QString g_labDownloadUnzipFolderPath = QStringLiteral("unzipFolderPath");
inline const QString g_labDownloadVersion = QStringLiteral("version");
inline const QString g_labDownloadType = QStringLiteral("type");
inline const QString g_labDownloadDllFileNameList = QStringLiteral("dllFileNameList");
inline const QString g_labDownloadFileListPath = QStringLiteral("fileListPath");
inline const QString g_labDownloadUseState = QStringLiteral("useState");
// The files a plug-in lab copied into the plug-in folder, replaced by its next installation.
inline const QString g_labDownloadInstalledFiles = QStringLiteral("installedFiles");

// labDll.ini of an installed plug-in.
inline const QString g_labDllGroup = QStringLiteral("LabDllMessageInfo");
inline const QString g_labDllVersionKey = QStringLiteral("LabDllVersionInfo");
inline const QString g_labDllNameKey = QStringLiteral("LabDllNameInfo");

inline const QString g_catalogueFileName = QStringLiteral("Laboratory.json");
inline const QString g_downloadCacheFileName = QStringLiteral("downloadLab.json");
inline const QString g_laboratoryUserFolder = QStringLiteral("VexilRazeStudio/laboratory/");
inline const QString g_pluginFolderName = QStringLiteral("lab-plugins");
inline const QString g_oldPluginFolderName = QStringLiteral("vexil-plugins");
// The plug-in binaries' suffix on this platform.
inline const QString g_pluginSuffix = QStringLiteral("so");

// The application's own version that a lab's "vexilMacVersion" is compared with.
inline const QString g_vexilVersion = QStringLiteral("2.0.2.271");

} // namespace laboratory_data

enum class DownloadZipErrorType {
    None = 0,
    InvalidLabId = 1,
    DownloadFailed = 2,
    UnzipFailed = 3,
    CopyPluginFailed = 4,
    PluginLoaded = 6,
    // The package failed its check (checksum, or a name that is not a plain file name).
    PackageRefused = 7,
};

// The install view's results.
namespace laboratory_install {
inline constexpr int Closed = 0;
inline constexpr int Installed = 1000;
inline constexpr int NetworkFailed = 1001;
inline constexpr int OtherFailed = 1002;
} // namespace laboratory_install
