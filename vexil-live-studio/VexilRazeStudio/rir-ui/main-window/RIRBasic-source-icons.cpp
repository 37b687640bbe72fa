// The icon of each source type: one icon per librir icon type, set by the
// style sheet through the window's properties; the product answers for its
// own icon codes. The add-source view's bitmaps come from the resources.
#include "RIRBasic.h"
#include "main-window-log.h"

#include <vex-ui-pixmap.h>
#include <source-icons.h>

#include <liblog.h>

#include <QFile>
#include <QIcon>
#include <QPixmap>

QIcon RIRBasic::GetSourceIcon(const char *id) const
{
    switch (rir_source_get_icon_type(id)) {
    case RIR_ICON_TYPE_IMAGE:
        return imageIcon;
    case RIR_ICON_TYPE_COLOR:
        return colorIcon;
    case RIR_ICON_TYPE_SLIDESHOW:
        return slideshowIcon;
    case RIR_ICON_TYPE_AUDIO_INPUT:
        return audioInputIcon;
    case RIR_ICON_TYPE_AUDIO_OUTPUT:
        return audioOutputIcon;
    case RIR_ICON_TYPE_DESKTOP_CAPTURE:
        return desktopCapIcon;
    case RIR_ICON_TYPE_WINDOW_CAPTURE:
        return windowCapIcon;
    case RIR_ICON_TYPE_GAME_CAPTURE:
        return gameCapIcon;
    case RIR_ICON_TYPE_CAMERA:
        return cameraIcon;
    case RIR_ICON_TYPE_TEXT:
        return textIcon;
    case RIR_ICON_TYPE_MEDIA:
        return mediaIcon;
    case RIR_ICON_TYPE_BROWSER:
        return browserIcon;
    case RIR_ICON_TYPE_CUSTOM:
        return defaultIcon;
    case RIR_ICON_TYPE_PROCESS_AUDIO_OUTPUT:
        return audioProcessOutputIcon;
    default:
        break;
    }
    QIcon icon;
    if (GetSourceIcon(icon, int(rir_source_get_icon_type(id))))
        return icon;
    return defaultIcon;
}

bool RIRBasic::GetSourceIcon(QIcon &, int) const
{
    return false;
}

QPixmap RIRBasic::GetSourcePixmap(const QString &id, bool selected, const QSize &size) const
{
    QString key;
    if (id == QLatin1String("scene"))
        key = QStringLiteral("scene");
    else if (id == QLatin1String("group"))
        key = QStringLiteral("group");
    else
        key = GetIconKey(rir_source_get_icon_type(id.toUtf8().constData())).toLower();
    const QString path = (selected ? QStringLiteral(":/resource/images/add-source-view/icon-source-%1-select.svg")
                                   : QStringLiteral(":/resource/images/add-source-view/icon-source-%1-normal.svg"))
                             .arg(key);
    if (!QFile::exists(path))
        return QPixmap();
    // An SVG is drawn at the size asked for.
    return vex_load_pixmap(path, size);
}
