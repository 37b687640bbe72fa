// File names of outputs, profiles and collections, and pruning of dated files.
#include "file-naming.h"
#include "app-constants.h"

#include "RIRApp.h"
#include "app-log.h"
#include "qt-wrappers.h"

#include <rir/bmem.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <dirent.h>
#include <sys/stat.h>

namespace {

bool fileExists(const std::string &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Path parts of a generated name that would climb out of the output folder.
std::string keepInside(const std::string &relative)
{
    std::string out;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string part = relative.substr(start, end - start);
        out += (part == "." || part == "..") ? "_" : part;
        if (end < relative.size())
            out += '/';
        start = end + 1;
    }
    return out;
}

// Opening the folder answers both "is it a folder" and "may we read it"; a status
// that cannot be read (a looping link, a name too long) is an unusable folder too.
bool canOpenFolder(const std::string &dir)
{
    DIR *handle = opendir(dir.c_str());
    if (!handle)
        return false;
    closedir(handle);
    return true;
}

void warnBadPath()
{
    RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    RIRMainWindow *main = app ? app->GetMainWindow() : nullptr;
    if (main && main->isVisible()) {
        RIRMessageBox::warning(main, QString::fromUtf8(Str("Output.BadPath.Title")),
                               QString::fromUtf8(Str("Output.BadPath.Text")));
        return;
    }
    if (main)
        main->SysTrayNotify(QString::fromUtf8(Str("Output.BadPath.Text")), QSystemTrayIcon::Warning);
    else
        APP_LOG_WARN("%s", Str("Output.BadPath.Text"));
}

} // namespace

std::string GenerateSpecifiedFilename(const char *extension, bool noSpace, const char *format)
{
    char *name = os_generate_formatted_filename(extension, !noSpace, format);
    std::string result(name ? name : "");
    bfree(name);
    return result;
}

std::string GetFormatString(const char *format, const char *prefix, const char *suffix)
{
    std::string f(format ? format : "");

    if (prefix && *prefix) {
        std::string p(prefix);
        if (p.back() != ' ')
            p += ' ';
        size_t pos = 0;
        const size_t slash = f.rfind('/');
        if (slash != std::string::npos && slash > 0)
            pos = slash + 1;
        const size_t backslash = f.rfind('\\');
        if (backslash != std::string::npos && backslash > pos)
            pos = backslash + 1;
        f.insert(pos, p);
    }

    if (suffix && *suffix) {
        if (*suffix != ' ')
            f += ' ';
        f += suffix;
    }

    std::replace(f.begin(), f.end(), '\\', '/');
    for (const char bad : {'*', '?', '"', '|', ':', '>', '<'})
        std::replace(f.begin(), f.end(), bad, '_');
    return f;
}

std::string GetFormatExt(const char *container)
{
    const std::string name(container ? container : "");
    if (name == "fragmented_mp4" || name == "hybrid_mp4")
        return "mp4";
    if (name == "fragmented_mov")
        return "mov";
    if (name == "hls")
        return "m3u8";
    if (name == "mpegts")
        return "ts";
    return name;
}

std::string GetOutputFilename(const char *folder, const char *container, bool noSpace, bool overwrite,
                              const char *format)
{
    const std::string dir(folder ? folder : "");
    if (dir.empty() || !canOpenFolder(dir)) {
        warnBadPath();
        return {};
    }

    std::string path = dir;
    if (path.back() != '/' && path.back() != '\\')
        path += '/';
    std::string name = GenerateSpecifiedFilename(GetFormatExt(container).c_str(), noSpace, format);
    std::replace(name.begin(), name.end(), '\\', '/');
    path += keepInside(name);
    std::replace(path.begin(), path.end(), '\\', '/');

    const size_t lastSlash = path.rfind('/');
    if (lastSlash != std::string::npos && lastSlash > 0)
        QDir().mkpath(QString::fromStdString(path.substr(0, lastSlash)));

    if (!overwrite && fileExists(path)) {
        const size_t dot = path.rfind('.');
        if (dot == std::string::npos || (lastSlash != std::string::npos && dot < lastSlash))
            return path;
        for (int n = 2;; ++n) {
            const std::string insert = noSpace ? "_" + std::to_string(n) : " (" + std::to_string(n) + ")";
            std::string candidate = path;
            candidate.insert(dot, insert);
            if (!fileExists(candidate)) {
                path = candidate;
                break;
            }
        }
    }
    return path;
}

bool GetFileSafeName(const char *name, std::string &file)
{
    std::u32string wide = QString::fromUtf8(name ? name : "").toStdU32String();
    if (wide.empty())
        return false;

    for (size_t i = wide.size(); i-- > 0;) {
        const wint_t ch = static_cast<wint_t>(wide[i]);
        if (std::iswspace(ch))
            wide[i] = U'_';
        else if (wide[i] != U'_' && !std::iswalnum(ch))
            wide.erase(i, 1);
    }
    if (wide.empty())
        wide = U"characters_only";

    file = QString::fromStdU32String(wide).toStdString();
    return !file.empty();
}

bool GetClosestUnusedFileName(std::string &path, const char *extension)
{
    const std::string base = path;
    const auto withExt = [&](const std::string &p) { return extension ? p + "." + extension : p; };
    path = withExt(base);
    for (int n = 2; fileExists(path); ++n)
        path = withExt(base + std::to_string(n));
    return true;
}

bool GetUnusedSceneCollectionFile(const char *name, std::string &file)
{
    if (!GetFileSafeName(name, file)) {
        APP_LOG_WARN("Failed to create safe file name for '%s'", name ? name : "");
        return false;
    }
    char path[512];
    if (GetAppConfigPath(path, sizeof(path), "VexilRazeStudio/basic/scenes/") <= 0) {
        APP_LOG_WARN("Failed to get scene collection config path");
        return false;
    }
    std::string full = std::string(path) + file;
    GetClosestUnusedFileName(full, "json");
    full.erase(0, full.rfind('/') + 1);
    full.erase(full.size() - 5);
    file = full;
    return true;
}

bool WindowPositionValid(QRect rect)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(rect))
            return true;
    return false;
}

void RIRApp::deleteOldestFile(bool hasPrefix, const char *location)
{
    char path[512];
    if (os_get_config_path(path, sizeof(path), location) <= 0)
        return;
    RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    const uint64_t limit = app && app->GlobalConfig()
                               ? config_get_uint(app->GlobalConfig(), config::kSectionGeneral, config::kMaxLogs)
                               : 10;

    // [word] YYYY-MM-DD hh-mm-ss..., blanks around the separators allowed.
    static const QRegularExpression dated(
        QStringLiteral("^\\s*(\\d+)\\s*-\\s*(\\d+)\\s*-\\s*(\\d+)\\s+(\\d+)\\s*-\\s*(\\d+)\\s*-\\s*(\\d+)"));
    static const QRegularExpression word(QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_]*"));

    const QDir dir(QString::fromUtf8(path));
    uint64_t count = 0;
    QString oldest;
    unsigned long long oldestValue = ~0ULL;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        QString name = entry.fileName();
        if (name.startsWith(QLatin1Char('.')))
            continue;
        if (hasPrefix) {
            const QRegularExpressionMatch prefix = word.match(name);
            if (!prefix.hasMatch())
                continue;
            name = name.mid(prefix.capturedLength());
        }
        const QRegularExpressionMatch match = dated.match(name);
        if (!match.hasMatch())
            continue;
        QString digits;
        for (int i = 1; i <= 6; ++i)
            digits += match.captured(i);
        bool ok = false;
        const unsigned long long value = digits.toULongLong(&ok);
        if (!ok)
            continue;
        ++count;
        if (value < oldestValue) {
            oldestValue = value;
            oldest = entry.filePath();
        }
    }
    if (count > limit && !oldest.isEmpty())
        QFile::remove(oldest);
}
