#pragma once
// The open-source licences of what the running program is made of: every
// shared library mapped into the process, grouped by the system package that
// installed it, with the licences its copyright file names; the program's own
// libraries and plug-ins form one entry. The page of the licences view is
// written from these entries.
#include <QList>
#include <QString>
#include <QStringList>

namespace vex::licenses {

struct Entry
{
    QString package;       // the system package, or the program's own name
    QStringList licenses;  // short licence names of the copyright file, in their order
    QStringList libraries; // file names of the libraries of this package that are loaded
    QString copyrightFile; // the package's copyright file, empty when it has none
};

// The shared libraries mapped into this process (canonical paths, sorted).
QStringList loadedLibraries();
// The short licence names of a machine-readable copyright file ("License:" fields), in order, once each.
QStringList licensesOf(const QString &copyrightText);
// The licences a copyright file in free form names: the common licence texts it points to, else the licence
// whose grant it quotes ("MIT", "BSD"); empty when it names none.
QStringList licensesNamedIn(const QString &copyrightText);
// The entries for the given libraries; the ones under bundleDir belong to the program itself.
QList<Entry> collect(const QStringList &libraries, const QString &bundleDir);
// The HTML page of the entries, names escaped.
QString page(const QList<Entry> &entries, const QString &title);
// Writes the page of the loaded libraries to path; false when it cannot be written.
bool writePage(const QString &path, const QString &bundleDir, const QString &title);

} // namespace vex::licenses
