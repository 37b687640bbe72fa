#include "vex-open-source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace vex::licenses {

namespace {

constexpr const char *kDpkgInfo = "/var/lib/dpkg/info";
constexpr const char *kDocFolder = "/usr/share/doc";
const QString kOwnName = QStringLiteral("VexilRazeStudio");

// The package of each path as dpkg lists it. Paths are compared by their
// canonical form, since /lib and /usr/lib may be one folder.
QHash<QString, QString> packagesOf(const QStringList &libraries)
{
    QSet<QString> wanted(libraries.cbegin(), libraries.cend());
    QHash<QString, QString> found;
    const QFileInfoList lists =
        QDir(QString::fromLatin1(kDpkgInfo)).entryInfoList({QStringLiteral("*.list")}, QDir::Files, QDir::Name);
    for (const QFileInfo &list : lists) {
        // Ends the scan once each wanted library has its package. A single library that no package
        // owns keeps found smaller than wanted, and then the scan runs through to the last list.
        if (found.size() == wanted.size())
            break;
        QFile file(list.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // completeBaseName cuts at the last dot and the section drops the architecture:
        // "libgtk2.0-0:amd64.list" gives "libgtk2.0-0:amd64" and then "libgtk2.0-0". baseName
        // would stop at the first dot and give "libgtk2".
        const QString package = list.completeBaseName().section(QLatin1Char(':'), 0, 0);
        while (!file.atEnd()) {
            const QString path = QString::fromUtf8(file.readLine()).trimmed();
            if (!path.contains(QLatin1String(".so")))
                continue;
            // A link ("libfoo.so" of a -dev package) is not the library: the package of the file itself is.
            if (QFileInfo(path).isSymLink())
                continue;
            const QString canonical = QFileInfo(path).canonicalFilePath();
            // The canonical path is empty for a listed file that is not on disk. If two packages
            // list the same file, the first by list name keeps it, so the result is repeatable.
            if (!canonical.isEmpty() && wanted.contains(canonical) && !found.contains(canonical))
                found.insert(canonical, package);
        }
    }
    return found;
}

} // namespace

QStringList loadedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QSet<QString> paths;
    if (maps.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : maps.readAll().split('\n')) {
            // The columns before the path (addresses, permissions, offset, device, inode) contain
            // no slash, so the first one starts the path. Lines without a slash are anonymous
            // memory or names such as [heap].
            const int slash = line.indexOf('/');
            if (slash < 0)
                continue;
            const QString path = QString::fromUtf8(line.mid(slash)).trimmed();
            if (!QFileInfo(path).fileName().contains(QLatin1String(".so")))
                continue;
            // A library is usually mapped in several segments, one line each, and the set folds
            // these into one path. A file removed since it was loaded has " (deleted)" after its
            // path, resolves to nothing and is left out.
            const QString canonical = QFileInfo(path).canonicalFilePath();
            if (!canonical.isEmpty())
                paths.insert(canonical);
        }
    }
    QStringList sorted(paths.cbegin(), paths.cend());
    sorted.sort();
    return sorted;
}

QStringList licensesOf(const QString &copyrightText)
{
    // The blanks after the colon cannot include a line end, so an empty "License:" gives no name
    // instead of taking the first line of the text below. An expression such as "LGPL-3 or GPL-2"
    // stays one name.
    static const QRegularExpression field(QStringLiteral(R"(^License:[ \t]*(\S.*)$)"),
                                          QRegularExpression::MultilineOption);
    QStringList names;
    auto it = field.globalMatch(copyrightText);
    while (it.hasNext()) {
        const QString name = it.next().captured(1).trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

QStringList licensesNamedIn(const QString &copyrightText)
{
    QStringList names;
    // The licence texts the file points to ("see /usr/share/common-licenses/LGPL-2.1.").
    static const QRegularExpression common(
        QStringLiteral(R"(/usr/share/common-licenses/([A-Za-z0-9][A-Za-z0-9.+_-]*))"));
    auto it = common.globalMatch(copyrightText);
    while (it.hasNext()) {
        QString name = it.next().captured(1);
        // The pattern allows dots for names such as "LGPL-2.1", so it also takes the full stop of
        // a sentence: "GPL-2." becomes "GPL-2" here.
        while (name.endsWith(QLatin1Char('.')))
            name.chop(1);
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    if (!names.isEmpty())
        return names;
    // Else the licence by the words of its grant.
    static const std::pair<const char *, const char *> grants[] = {
        {"GNU Lesser General Public License", "LGPL"},
        {"GNU Library General Public License", "LGPL"},
        {"GNU General Public License", "GPL"},
        {"Mozilla Public License", "MPL"},
        {"Apache License", "Apache"},
        {"Permission is hereby granted, free of charge", "MIT"},
        {"Redistribution and use in source and binary forms", "BSD"},
        {"Permission to use, copy, modify, and/or distribute", "ISC"},
        {"Permission to use, copy, modify, distribute", "MIT"},
        {"Permission to use, copy, modify, and distribute", "MIT"},
        {"This software is provided 'as-is'", "Zlib"},
    };
    // Grants are often wrapped over several lines; simplified turns each run of white space into
    // one space, so the phrases match across line ends.
    const QString flat = copyrightText.simplified();
    // Several grants may match, and a name is then listed once, in table order. "GNU Lesser
    // General Public License" does not contain "GNU General Public License", so that phrase alone
    // does not add GPL.
    for (const auto &[words, name] : grants)
        if (flat.contains(QLatin1String(words), Qt::CaseInsensitive) && !names.contains(QLatin1String(name)))
            names.append(QLatin1String(name));
    if (names.isEmpty() && flat.contains(QLatin1String("public domain"), Qt::CaseInsensitive))
        names.append(QStringLiteral("public domain"));
    return names;
}

QList<Entry> collect(const QStringList &libraries, const QString &bundleDir)
{
    const QString bundle = bundleDir.isEmpty() ? QString() : QFileInfo(bundleDir).canonicalFilePath();
    QStringList own, system;
    for (const QString &library : libraries) {
        // The added slash keeps a sibling folder out: with the bundle "/opt/studio",
        // "/opt/studio-extra/a.so" does not match. An empty bundle must be ruled out first, as the
        // slash alone would match each absolute path.
        if (!bundle.isEmpty() && library.startsWith(bundle + QLatin1Char('/')))
            own.append(library);
        else
            system.append(library);
    }
    const QHash<QString, QString> packages = packagesOf(system);
    QMap<QString, Entry> byPackage;
    for (const QString &library : system) {
        const QString package = packages.value(library);
        if (package.isEmpty())
            continue; // not from a package: nothing to say about it
        Entry &entry = byPackage[package];
        entry.package = package;
        entry.libraries.append(QFileInfo(library).fileName());
    }
    QList<Entry> entries;
    if (!own.isEmpty()) {
        Entry entry;
        entry.package = kOwnName;
        for (const QString &library : own)
            entry.libraries.append(QFileInfo(library).fileName());
        const QString license = QDir(bundle).filePath(QStringLiteral("data/data/vexil-studio/license/gplv2.txt"));
        if (QFile::exists(license)) {
            entry.licenses = {QStringLiteral("GPL-2.0")};
            entry.copyrightFile = license;
        }
        entries.append(entry);
    }
    for (Entry &entry : byPackage) {
        const QString copyright =
            QDir(QString::fromLatin1(kDocFolder)).filePath(entry.package + QStringLiteral("/copyright"));
        QFile file(copyright);
        if (file.open(QIODevice::ReadOnly)) {
            entry.copyrightFile = copyright;
            const QString text = QString::fromUtf8(file.readAll());
            entry.licenses = licensesOf(text);
            // A copyright file in free form names its licence in its words.
            if (entry.licenses.isEmpty())
                entry.licenses = licensesNamedIn(text);
        }
        entries.append(entry);
    }
    return entries;
}

QString page(const QList<Entry> &entries, const QString &title)
{
    // Narrow side margins and cell padding: with the browser's default margin the unbroken names made the
    // table a few pixels wider than the dialog's page area, which then scrolled sideways.
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title><style>"
                                  "body{font-family:sans-serif;color:#dddddd;background:#111111;font-size:13px;"
                                  "margin:8px 4px}"
                                  "table{border-collapse:collapse;width:100%}td,th{text-align:left;vertical-align:top;"
                                  "padding:4px 6px;border-bottom:1px solid #333333}th{color:#ffffff}"
                                  ".file{white-space:nowrap}"
                                  "</style></head><body><table><tr><th>Package</th><th>Licences</th>"
                                  "<th>Libraries</th></tr>")
                       .arg(title.toHtmlEscaped());
    // A name ("BSD-3-clause", "LGPL-2.1+", a file or package name) is never broken at its hyphens: a line
    // breaks only between words.
    const auto whole = [](const QString &text) {
        QStringList words;
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            words << QStringLiteral("<span class=\"file\">%1</span>").arg(word.toHtmlEscaped());
        return words.join(QLatin1Char(' '));
    };
    for (const Entry &entry : entries) {
        QStringList licenses;
        for (const QString &license : entry.licenses)
            licenses << whole(license);
        if (licenses.isEmpty())
            licenses << QStringLiteral("see the package's copyright file");
        QStringList libraries;
        for (const QString &library : entry.libraries)
            libraries << whole(library);
        // One arg call with three values fills the markers in a single pass. Chained calls would
        // search the inserted text again, and a "%2" inside a name would be replaced.
        html +=
            QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                .arg(whole(entry.package), licenses.join(QStringLiteral(", ")), libraries.join(QStringLiteral(", ")));
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

bool writePage(const QString &path, const QString &bundleDir, const QString &title)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and renames it to path on commit, so a failure leaves
    // an earlier page untouched. A failed write makes commit return false, and a folder that could
    // not be made shows up as a failed open.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(page(collect(loadedLibraries(), bundleDir), title).toUtf8());
    return file.commit();
}

} // namespace vex::licenses
