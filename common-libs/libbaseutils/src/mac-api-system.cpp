/*
 * Answers questions about the running machine and its user from Qt, uname, /proc, the environment,
 * a settings file and the X server, and hands URLs to the desktop. The functions here keep no
 * state between calls, so their order does not matter. The version text is built from the version
 * numbers, and the two preference switches share one settings reader. A source that cannot be read
 * gives an empty, zero or false result instead of an error.
 */
#include "vex-mac-api.h"

#include "vex-log-callbacks.h"
#include "vex-path.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QLocale>
#include <QSettings>
#include <QSysInfo>
#include <QTimeZone>
#include <QUrl>
#include <QVersionNumber>

#include <cstdlib>

#include <sys/utsname.h>
#include <xcb/xcb.h>

namespace {

// The lens preferences lie in the same folder under the lens identifier, so a change of folder
// here must be made there too.
QString userDefaultsPath()
{
    return vex_get_user_folder(VexUserFolder::Config) + QStringLiteral("/vexillive/") +
           vex_libutil_api_mac::vex_main_bundle_identifier() + QStringLiteral(".conf");
}

bool userDefaultBool(const QString &key)
{
    // A missing file or key reads as false. Text from the file counts as false when it is empty,
    // "0" or "false", and as true otherwise.
    QSettings defaults(userDefaultsPath(), QSettings::IniFormat);
    return defaults.value(key, false).toBool();
}

// "ko_KR.UTF-8" -> "ko-KR"; "C" and "POSIX" name no language.
QString languageTag(const QString &localeName)
{
    // Codeset and modifier are cut before the test below, because "C.UTF-8" only equals "C" once
    // its codeset is gone. "ca_ES.UTF-8@valencia" and "ca_ES@valencia" both leave "ca_ES".
    QString name = localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return {};
    return name.replace(QLatin1Char('_'), QLatin1Char('-'));
}

} // namespace

vex_mac_os_version_t vex_libutil_api_mac::vex_get_mac_systerm_ver()
{
    vex_mac_os_version_t version;
    QString text = QSysInfo::productVersion();
    // Debian keeps its point release apart from os-release's VERSION_ID.
    QFile debianVersion(QStringLiteral("/etc/debian_version"));
    // The file is opened only on Debian itself; a derived system may carry it too, with Debian's
    // number instead of its own.
    if (QSysInfo::productType() == QLatin1String("debian") && debianVersion.open(QIODevice::ReadOnly)) {
        const QString point = QString::fromLatin1(debianVersion.readAll()).trimmed();
        // Testing releases hold a name such as "trixie/sid" here, which parses to no number; the
        // product version then stays in use. With "12" from Qt and "12.5" in the file, the result
        // is 12.5.0.
        if (!QVersionNumber::fromString(point).isNull())
            text = point;
    }
    const QVersionNumber number = QVersionNumber::fromString(text);
    // Parts that the text lacks become 0: "22.04" gives 22, 4 and 0, and a text without a leading
    // number gives three zeros.
    version.major = number.majorVersion() < 0 ? 0 : number.majorVersion();
    version.minor = number.minorVersion() < 0 ? 0 : number.minorVersion();
    version.patch = number.microVersion() < 0 ? 0 : number.microVersion();
    // The build field carries the kernel release, which is independent of the three numbers above.
    version.build = QSysInfo::kernelVersion().toStdString();
    return version;
}

std::string vex_libutil_api_mac::vex_get_system_version()
{
    const vex_mac_os_version_t version = vex_get_mac_systerm_ver();
    // Three zeros mean that no version could be parsed, so the caller gets an empty string and not
    // a name followed by 0.0.0.
    if (version.major == 0 && version.minor == 0 && version.patch == 0)
        return {};
    // The running system's own name in place of "OSX", which this system is not.
    QString name = QSysInfo::productType();
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    // The numbers are printed as integers, so a leading zero is lost: "ubuntu" with 22.04 becomes
    // "Ubuntu 22.4.0".
    return QStringLiteral("%1 %2.%3.%4")
        .arg(name)
        .arg(version.major)
        .arg(version.minor)
        .arg(version.patch)
        .toStdString();
}

std::string vex_libutil_api_mac::vex_get_machine_hardware_name()
{
    struct utsname names = {};
    if (uname(&names) != 0)
        return {};
    return names.machine;
}

std::string vex_libutil_api_mac::vex_get_cpu_name()
{
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (!cpuinfo.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Files in /proc report a size of 0, so the text is read whole; a loop on atEnd() would stop
    // at once.
    const QList<QByteArray> lines = cpuinfo.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed();
        // The key depends on the processor architecture. The first match in file order wins, so
        // the repeated entries of further cores are not reached. Case matters: x86 also has a
        // lower-case "model" line that holds just a number.
        if (key == "model name" || key == "Model" || key == "Hardware")
            return line.mid(colon + 1).trimmed().toStdString();
    }
    return {};
}

QString vex_libutil_api_mac::vex_get_system_identifier()
{
    // Keeps the underscore form, such as "ko_KR", while vex_get_system_language() returns "ko-KR".
    return QLocale::system().name();
}

QString vex_libutil_api_mac::vex_get_current_system_language_id()
{
    // This is the territory part of the system locale: "KR" for ko_KR.
    return QLocale::territoryToCode(QLocale::system().territory());
}

QString vex_libutil_api_mac::vex_get_system_language()
{
    // The user's preferred languages, in the order the C library reads them.
    const QString languages = qEnvironmentVariable("LANGUAGE");
    for (const QString &entry : languages.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Entries that name no language are passed over: "C:ko_KR:en" gives "ko-KR".
        const QString tag = languageTag(entry);
        if (!tag.isEmpty())
            return tag;
    }
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        // The first variable that is set decides, even when it names no language: LC_ALL=C with
        // LANG=ko_KR.UTF-8 gives an empty result, because LC_ALL overrides the others.
        if (!value.isEmpty())
            return languageTag(value);
    }
    return {};
}

void vex_libutil_api_mac::vex_get_current_datetime(vex_mac_datetime_t &dt)
{
    // One reading of the clock serves all fields, so date, time and offset cannot fall on
    // different sides of midnight or a clock change.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    dt.year = date.year();
    dt.month = date.month();
    dt.day = date.day();
    dt.hour = time.hour();
    dt.minute = time.minute();
    dt.second = time.second();
    // Milliseconds scaled to nanoseconds: 250 becomes 250000000. The resolution stays one
    // millisecond.
    dt.nanosecond = time.msec() * 1000000;
    // Seconds east of UTC, with daylight saving included: 32400 for UTC+9.
    dt.offset = now.offsetFromUtc();
}

bool vex_libutil_api_mac::vex_is_mouse_pressed_by_mac(Qt::MouseButton button)
{
    if (button != Qt::LeftButton && button != Qt::RightButton) {
        VEX_UTIL_INFO("Mouse", "mac not support query other mouse button is pressed %i", static_cast<int>(button));
        return false;
    }
    // The X server's pointer state on the application's display: a press anywhere on the screen
    // counts, also one that Qt has not delivered (yet) or that lies over another program's window.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Null when Qt runs on another platform plugin, such as Wayland; the button then reads as not
    // pressed.
    auto *x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        return false;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (!screens.rem)
        return false;
    // This waits for a round trip to the server, so frequent polling has a cost. An error gives a
    // null reply.
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screens.data->root), nullptr);
    if (!reply)
        return false;
    const uint16_t mask = reply->mask;
    // The reply belongs to the caller and was allocated with malloc; the mask is copied out before
    // it is freed.
    std::free(reply);
    // X numbers the left button 1 and the right button 3.
    return mask & (button == Qt::LeftButton ? XCB_BUTTON_MASK_1 : XCB_BUTTON_MASK_3);
}

void vex_libutil_api_mac::vex_application_show_dock_icon(bool show)
{
    Q_UNUSED(show); // no Dock here
}

bool vex_libutil_api_mac::vex_get_is_app_quitting_by_dock()
{
    return false; // no Dock here
}

bool vex_libutil_api_mac::vex_open_url_mac(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    // Text without a scheme, such as "example.com/page", parses as a valid relative URL, so the
    // scheme needs its own test.
    if (!parsed.isValid() || parsed.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(parsed);
}

bool vex_libutil_api_mac::vex_is_dev_environment()
{
    return userDefaultBool(QStringLiteral("DevServer"));
}

bool vex_libutil_api_mac::vex_save_local_log()
{
    return userDefaultBool(QStringLiteral("LocalLog"));
}
