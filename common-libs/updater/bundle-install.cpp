#include "bundle-install.h"

#include "vex-path.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

bool vex_can_replace_bundle(const QString &dest)
{
    const QFileInfo target(dest);
    const QString parent = target.absolutePath();
    return ::access(QFile::encodeName(parent).constData(), W_OK) == 0 &&
           (!target.exists() || ::access(QFile::encodeName(dest).constData(), W_OK) == 0);
}

bool vex_install_bundle_tree(const QString &source, const QString &dest, QString *error)
{
    if (!QFileInfo(source).isDir()) {
        if (error)
            *error = QStringLiteral("source bundle does not exist");
        return false;
    }
    const QString incoming = dest + QStringLiteral(".incoming");
    const QString previous = dest + QStringLiteral(".previous");
    vex_remove_dir(incoming);
    vex_remove_dir(previous);
    if (!vex_copy_dir(source, incoming, error)) {
        vex_remove_dir(incoming);
        return false;
    }
    const bool hadDest = QFileInfo::exists(dest);
    if (hadDest && !QDir().rename(dest, previous)) {
        vex_remove_dir(incoming);
        if (error)
            *error = QStringLiteral("the installed bundle cannot be moved aside");
        return false;
    }
    if (!QDir().rename(incoming, dest)) {
        if (hadDest)
            QDir().rename(previous, dest);
        vex_remove_dir(incoming);
        if (error)
            *error = QStringLiteral("the new bundle cannot be moved into place");
        return false;
    }
    vex_remove_dir(previous);
    return true;
}
