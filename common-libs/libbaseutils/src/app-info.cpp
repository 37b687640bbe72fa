/*
 * Answers questions about the running program (product and process type, version, GCC value,
 * locale) and reads and writes the ini files behind some of them. The type and mode queries are
 * computed on first use and kept in atomics, filled under one recursive mutex. The GCC value and
 * the locale come from memory first and then from the product settings file; resolving the locale
 * also reads the locale.ini table and may store its choice back.
 */
#include "vex-app-info.h"

#include "vex-mac-api.h"
#include "vex-path.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QRecursiveMutex>
#include <QSettings>
#include <QWriteLocker>

#include <atomic>

namespace {

// Recursive, so a compute function run under it may itself ask another cached query without
// blocking its own thread.
QRecursiveMutex &identityMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

// -1 until known.
std::atomic<int> g_productType{-1};
std::atomic<int> g_processType{-1};
std::atomic<int> g_isDev{-1};
std::atomic<int> g_saveLocalLog{-1};

// Reads a filled slot without the lock. Otherwise takes the lock and looks again, so two threads
// that both saw -1 run compute once: the second finds the stored value. Compute must return 0 or
// more, since a negative result counts as unknown.
template <typename Compute> int cachedOnce(std::atomic<int> &slot, Compute compute)
{
    int value = slot.load();
    if (value >= 0)
        return value;
    QMutexLocker lock(&identityMutex());
    value = slot.load();
    if (value < 0) {
        value = compute();
        slot.store(value);
    }
    return value;
}

QReadWriteLock g_gccLock;
QString g_gcc;

std::atomic<unsigned long long> g_version{0};

QString g_locale;

// One code per thread: what a failed call sets is seen only by vex_last_error on the same thread.
thread_local uint32_t t_lastError = 0;

QString settingsFile(const QString &application)
{
    return vex_get_user_folder(VexUserFolder::Config) + QStringLiteral("/vexillive/") + application +
           QStringLiteral(".conf");
}

} // namespace

// The Studio file is tested first, so a directory that holds both gives 1; 0 means neither is
// there.
int vex_product_type_of_dir(const QString &executableDir)
{
    const QDir dir(executableDir);
    if (QFileInfo::exists(dir.filePath(QStringLiteral("VexilRazeStudio"))))
        return 1;
    if (QFileInfo::exists(dir.filePath(QStringLiteral("VexilLens"))))
        return 2;
    return 0;
}

int vex_process_type_of_name(const QString &processName)
{
    if (processName == QLatin1String("VexilRazeStudio"))
        return 1;
    if (processName == QLatin1String("VexilLens"))
        return 2;
    if (processName == QLatin1String("VexilLogger"))
        return 3;
    if (processName == QLatin1String("VexilDaemon"))
        return 4;
    return 0;
}

int vex_product_type()
{
    return cachedOnce(g_productType, [] { return vex_product_type_of_dir(vex_get_app_dir()); });
}

int vex_process_type()
{
    return cachedOnce(g_processType, [] { return vex_process_type_of_name(vex_get_app_pn()); });
}

QString vex_get_app_dir()
{
    return vex_libutil_api_mac::vex_get_app_executable_dir();
}

QString vex_get_app_pn()
{
    return vex_libutil_api_mac::vex_get_app_pn();
}

uint32_t vex_last_error()
{
    return t_lastError;
}

void vex_set_last_error(unsigned int code)
{
    t_lastError = code;
}

QString vex_product_settings_path()
{
    return settingsFile(QStringLiteral("vexillivestudio"));
}

QVariant vex_vexil_get_qsetting_value(QString key, QVariant defaultValue)
{
    QSettings settings(vex_product_settings_path(), QSettings::IniFormat);
    return settings.value(key, defaultValue);
}

void vex_vexil_set_qsetting_value(QString key, QVariant value)
{
    QSettings settings(vex_product_settings_path(), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

QVariant vex_get_lens_qsetting_value(QString key, QVariant defaultValue)
{
    QSettings settings(settingsFile(QStringLiteral("kamvio")), QSettings::IniFormat);
    return settings.value(key, defaultValue);
}

// Order of sources: the value set in this process, the stored GCC setting, then KR. The read lock
// covers the file read too, so it cannot fall between the two writes of vex_set_gcc.
QString vex_get_gcc()
{
    QReadLocker lock(&g_gccLock);
    if (!g_gcc.isEmpty())
        return g_gcc;
    const QString stored = vex_vexil_get_qsetting_value(QStringLiteral("GCC")).toString();
    return stored.isEmpty() ? QStringLiteral("KR") : stored;
}

void vex_set_gcc(const QString &gcc)
{
    QWriteLocker lock(&g_gccLock);
    g_gcc = gcc;
    vex_vexil_set_qsetting_value(QStringLiteral("GCC"), gcc);
}

bool vex_vexil_is_dev()
{
    return cachedOnce(g_isDev, [] { return vex_libutil_api_mac::vex_is_dev_environment() ? 1 : 0; }) == 1;
}

bool vex_vexil_save_local_log()
{
    return cachedOnce(g_saveLocalLog, [] { return vex_libutil_api_mac::vex_save_local_log() ? 1 : 0; }) == 1;
}

void vex_set_vexil_version(unsigned long long version)
{
    g_version.store(version);
}

void vex_set_vexil_version(unsigned short major, unsigned short minor, unsigned short patch, unsigned short build)
{
    g_version.store((static_cast<unsigned long long>(major) << 48) | (static_cast<unsigned long long>(minor) << 32) |
                    (static_cast<unsigned long long>(patch) << 16) | static_cast<unsigned long long>(build));
}

unsigned long long vex_get_vexil_version()
{
    return g_version.load();
}

unsigned short vex_get_vexil_version_major()
{
    return static_cast<unsigned short>(g_version.load() >> 48);
}

unsigned short vex_get_vexil_version_minor()
{
    return static_cast<unsigned short>(g_version.load() >> 32);
}

unsigned short vex_get_vexil_version_patch()
{
    return static_cast<unsigned short>(g_version.load() >> 16);
}

unsigned short vex_get_vexil_version_build()
{
    return static_cast<unsigned short>(g_version.load());
}

QString vex_get_vexil_version_string()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(vex_get_vexil_version_major())
        .arg(vex_get_vexil_version_minor())
        .arg(vex_get_vexil_version_patch())
        .arg(vex_get_vexil_version_build());
}

QString vex_locale_table_path()
{
    return vex_get_app_data_path_pn(QStringLiteral("/locale.ini"));
}

// Maps the LID of each group to its group name and Name text. A missing file gives an empty table;
// a repeated LID keeps the group read last, and a group without a LID lands under 0.
QMap<int, QPair<QString, QString>> vex_read_locale_table(const QString &path)
{
    QMap<int, QPair<QString, QString>> table;
    if (!QFileInfo::exists(path))
        return table;
    QSettings settings(path, QSettings::IniFormat);
    const QStringList groups = settings.childGroups();
    for (const QString &group : groups) {
        settings.beginGroup(group);
        const int id = settings.value(QStringLiteral("LID")).toInt();
        table.insert(id, qMakePair(group, settings.value(QStringLiteral("Name")).toString()));
        settings.endGroup();
    }
    return table;
}

void vex_vexil_set_locale(const std::string &locale)
{
    const auto table = vex_read_locale_table(vex_locale_table_path());
    // Stays when no group bears the given name, so an unknown locale is stored as 1033 instead of
    // leaving the old setting.
    int id = 1033;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.value().first.toStdString() == locale) {
            id = it.key();
            break;
        }
    }
    QSettings settings(vex_product_settings_path(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("InstallLanguage"), id);
    settings.sync();
}

QString vex_vexil_get_locale()
{
    if (g_locale.isEmpty())
        g_locale = vex_resolve_locale();
    return g_locale;
}

QString vex_resolve_locale()
{
    const int installed = vex_vexil_get_qsetting_value(QStringLiteral("InstallLanguage"), 0).toInt();
    const auto table = vex_read_locale_table(vex_locale_table_path());
    QString locale;
    if (table.contains(installed)) {
        locale = table.value(installed).first;
    } else {
        // The installed id is not in the table, so match the system language by its part before
        // the dash: ko-KR looks for names that start with ko. The map is walked in ascending id,
        // and the lowest id that fits wins.
        const QString language = vex_libutil_api_mac::vex_get_system_language();
        const QString prefix = language.section(QLatin1Char('-'), 0, 0);
        if (!prefix.isEmpty()) {
            for (auto it = table.cbegin(); it != table.cend(); ++it) {
                if (it.value().first.startsWith(prefix, Qt::CaseSensitive)) {
                    locale = it.value().first;
                    // Stores the match, so the next resolve finds the id in the table and skips
                    // the search.
                    vex_vexil_set_locale(locale.toStdString());
                    break;
                }
            }
        }
        if (locale.isEmpty())
            locale = QStringLiteral("en-US");
    }
    if (locale.isEmpty())
        locale = QLocale::system().name();
    return locale;
}

// Returns string literals: valid for the whole run and not to be freed.
const char *vex_bool_2_string(bool value)
{
    return value ? "true" : "false";
}
