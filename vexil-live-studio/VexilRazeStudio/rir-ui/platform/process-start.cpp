#include "process-start.h"

#include "native-surfaces.h"
#include "platform-log.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <QFile>

#include <malloc.h>
#include <unistd.h>

void vex_prepare_window_graphics()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void vex_prepare_window_composition()
{
    // The offscreen and other platforms keep their drawing.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
#ifdef __SANITIZE_ADDRESS__
    // Mesa's software driver, once windows draw through it, leaves blocks that the leak check at exit
    // reports from modules already unloaded, where no suppression can name them.
    STUDIO_PLATFORM_INFO("a sanitized build: native windows keep plain surfaces");
    return;
#endif
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        STUDIO_PLATFORM_INFO("no OpenGL on this display: web views may stay blank");
        return;
    }
    context.doneCurrent();
    // Windows draw plainly (cheap under a software renderer); one that shows a web view turns
    // to OpenGL, and its native children follow it.
    vex_follow_native_surfaces();
    STUDIO_PLATFORM_INFO("windows draw plainly; a window with a web view draws through OpenGL");
}

bool vex_browser_sandbox_off_for(unsigned int effectiveUser)
{
    return effectiveUser == 0;
}

void vex_prepare_browser_sandbox()
{
    if (!vex_browser_sandbox_off_for(::geteuid()))
        return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    STUDIO_PLATFORM_INFO("the browser engine's sandbox is off: the process runs as root");
}

namespace {

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

long vex_give_back_start_memory()
{
    const long before = residentKb();
    // The allocator keeps what was freed for later allocations: hand its free pages back.
    malloc_trim(0);
    const long after = residentKb();
    const long given = before >= 0 && after >= 0 && before > after ? before - after : 0;
    STUDIO_PLATFORM_INFO("memory of the start given back: %ld kB (resident %ld kB)", given, after);
    return given;
}
