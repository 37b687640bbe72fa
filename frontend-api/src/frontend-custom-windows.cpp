// Screens, style sheets, custom fonts and the download-failed alert.

#include "frontend-internal.h"

#include <VEXAlertView.h>
#include <VEXToplevelView.h>

#include <rir/rir.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

bool vex_inside_visible_screen_area(QRect rect)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        if (screen->availableGeometry().intersects(rect))
            return true;
    return false;
}

void vex_window_right_margin_fit(QWidget *widget)
{
    if (!widget)
        return;
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return;
    int rightEdge = screens.first()->availableGeometry().right();
    for (const QScreen *screen : screens)
        rightEdge = qMax(rightEdge, screen->availableGeometry().right());
    const QRect geometry = widget->normalGeometry().isValid() ? widget->normalGeometry() : widget->geometry();
    if (rightEdge >= geometry.right())
        return;
    widget->move(rightEdge - geometry.width(), geometry.top());
    widget->repaint();
}

void vex_load_stylesheet(QWidget *widget, const QList<QString> &files)
{
    if (!widget)
        return;
    QByteArray content;
    for (const QString &path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            content += file.readAll();
    }
    widget->setStyleSheet(QString::fromUtf8(content));
}

bool vex_is_always_on_top(const QWidget *widget)
{
    return VEXToplevelWidget::isAlwaysOnTop(widget);
}

void vex_add_custom_font(const QString &dir)
{
    const QFileInfoList fonts = QDir(dir).entryInfoList(
        {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc")}, QDir::Files, QDir::Name);
    for (const QFileInfo &font : fonts) {
        const QString path = font.absoluteFilePath();
        QFontDatabase::addApplicationFont(path);
        vex_freetype_add_font(path.toUtf8().constData());
    }
}

QDialogButtonBox::StandardButton vex_show_download_failed_alert(QWidget *parent)
{
    const VEXAlertView::NamedButtons buttons{{QDialogButtonBox::Ok, vex_translate_qstr("Retry")},
                                             {QDialogButtonBox::Cancel, vex_translate_qstr("OK")}};
    return VEXAlertView::question(parent, vex_translate_qstr("Alert.Title"),
                                  vex_translate_qstr("Basic.resource.downlaod.failed.retry"), buttons,
                                  QDialogButtonBox::NoButton, {}, {});
}
