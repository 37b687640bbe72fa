#include "show-folder.h"

#include "main-window-log.h"
#include "main-window-text.h"

#include <VEXAlertView.h>

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

bool vex_show_folder(QWidget *parent, const QString &path)
{
    if (!path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    // The desktop services only log that no program takes the folder: the click would show nothing.
    // The user is told; for the log it is a plain fact of this desktop.
    MAIN_LOG_INFO("no program opens the folder %s", qUtf8Printable(path));
    VEXAlertView::warning(parent, QTStr("Alert.Title"),
                          QTStr("Basic.MainMenu.File.FolderNotShown") + QLatin1Char('\n') +
                              QDir::toNativeSeparators(path));
    return false;
}

bool vex_open_address(QWidget *parent, const QUrl &url)
{
    if (url.isValid() && !url.isEmpty() && QDesktopServices::openUrl(url))
        return true;
    // As for folders: without a browser the desktop services only log, and the click would show nothing.
    const QString address = url.isValid() ? url.toString() : QString();
    MAIN_LOG_INFO("no program opens the address %s", qUtf8Printable(address));
    const QString text = address.isEmpty() ? QTStr("Basic.MainMenu.Help.PageUnknown")
                                           : QTStr("Basic.MainMenu.Help.PageNotShown") + QLatin1Char('\n') + address;
    VEXAlertView::warning(parent, QTStr("Alert.Title"), text);
    return false;
}
