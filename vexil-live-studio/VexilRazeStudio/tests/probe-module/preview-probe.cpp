// A plug-in module for the program test: once the program has loaded, it grabs
// the canvas part of the main preview from the screen twice a second and writes
// it to the PNG file that VEX_STUDIO_PREVIEW_SHOT names (replaced whole, so a
// reader never sees half a picture).
#include <rir-frontend-api.h>
#include <rir/rir-module.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

RIR_DECLARE_MODULE()

namespace {

QTimer *g_timer = nullptr;

void grabPreview()
{
    // The main preview, in the table's main window or a main window inside it.
    auto *main = static_cast<QMainWindow *>(rir_frontend_get_main_window());
    auto *preview = main ? main->findChild<QWidget *>(QStringLiteral("preview")) : nullptr;
    if (!preview || !preview->isVisible())
        return;
    const QRect canvas = preview->property("canvasRect").toRect();
    if (canvas.isEmpty())
        return;
    preview->window()->raise();
    QScreen *screen = preview->screen() ? preview->screen() : QGuiApplication::primaryScreen();
    const QImage shot = screen->grabWindow(preview->winId()).toImage().copy(canvas);
    const QString path = qEnvironmentVariable("VEX_STUDIO_PREVIEW_SHOT");
    const QString part = path + QStringLiteral(".part");
    if (path.isEmpty() || !shot.save(part, "PNG"))
        return;
    std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData());
}

void onEvent(enum rir_frontend_event event, void *)
{
    if (event == RIR_FRONTEND_EVENT_FINISHED_LOADING && !g_timer) {
        g_timer = new QTimer;
        QObject::connect(g_timer, &QTimer::timeout, grabPreview);
        g_timer->start(500);
    }
    if (event == RIR_FRONTEND_EVENT_EXIT) {
        delete g_timer;
        g_timer = nullptr;
    }
}

} // namespace

bool rir_module_load(void)
{
    rir_frontend_add_event_callback(onEvent, nullptr);
    return true;
}

void rir_module_unload(void)
{
    rir_frontend_remove_event_callback(onEvent, nullptr);
    delete g_timer;
    g_timer = nullptr;
}

const char *rir_module_description(void)
{
    return "Main preview probe";
}
