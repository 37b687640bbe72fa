// vex-licence-page: writes the policy library's open-source licence page at build time: the
// shared libraries that the bundle's programs, libraries and plug-ins link against (as the
// dynamic loader resolves them), grouped by the system package that installed each, with the
// licences that package's copyright file names; the bundle's own libraries form one entry.
//
//     vex-licence-page <bundle folder> <page file>

#include <vex-open-source.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include <cstdio>

namespace {

bool isElf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x7f"
                                                                        "ELF",
                                                                        4);
}

// The libraries the loader resolves for one of our own files ("name => /path (address)").
QStringList linkedLibraries(const QString &file)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {file});
    if (!ldd.waitForFinished(60000) || ldd.exitCode() != 0)
        return {};
    QStringList found;
    for (const QByteArray &line : ldd.readAllStandardOutput().split('\n')) {
        const qsizetype arrow = line.indexOf("=> /");
        if (arrow < 0)
            continue;
        const QByteArray rest = line.mid(arrow + 3);
        const QString path = QString::fromUtf8(rest.left(rest.indexOf(" (")).trimmed());
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty())
            found.append(canonical);
    }
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: vex-licence-page <bundle folder> <page file>\n");
        return 2;
    }
    const QString bundle = QFileInfo(arguments.at(1)).canonicalFilePath();
    if (bundle.isEmpty()) {
        std::fprintf(stderr, "vex-licence-page: no bundle at %s\n", qUtf8Printable(arguments.at(1)));
        return 1;
    }
    QSet<QString> libraries;
    for (const char *part : {"bin", "lib", "plugins"}) {
        QDirIterator it(QDir(bundle).filePath(QLatin1String(part)), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = QFileInfo(it.next()).canonicalFilePath();
            if (file.isEmpty() || !isElf(file))
                continue;
            if (file.contains(QLatin1String(".so")))
                libraries.insert(file);
            for (const QString &library : linkedLibraries(file))
                libraries.insert(library);
        }
    }
    QStringList sorted(libraries.cbegin(), libraries.cend());
    sorted.sort();
    const QList<vex::licenses::Entry> entries = vex::licenses::collect(sorted, bundle);
    int packages = 0;
    for (const vex::licenses::Entry &entry : entries)
        packages += entry.copyrightFile.startsWith(QLatin1String("/usr/share/doc/")) ? 1 : 0;
    if (packages == 0) {
        std::fprintf(stderr, "vex-licence-page: no library of a system package found in %s\n", qUtf8Printable(bundle));
        return 1;
    }
    const QString target = arguments.at(2);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile page(target + QStringLiteral(".part"));
    if (!page.open(QIODevice::WriteOnly) ||
        page.write(vex::licenses::page(entries, QStringLiteral("Open-source licences")).toUtf8()) <= 0) {
        std::fprintf(stderr, "vex-licence-page: cannot write %s\n", qUtf8Printable(page.fileName()));
        return 1;
    }
    page.close();
    QFile::remove(target);
    if (!QFile::rename(page.fileName(), target)) {
        std::fprintf(stderr, "vex-licence-page: cannot write %s\n", qUtf8Printable(target));
        return 1;
    }
    std::printf("vex-licence-page: %d packages in %s\n", packages, qUtf8Printable(target));
    return 0;
}
