/*
 * Creates browser panels and cookie stores for the program and does the engine's one-time set-up.
 * init_browser prepares the engine and notes the start, but opens no page; the engine comes up
 * with the first profile a widget or cookie store asks for. The calls that create objects return
 * null off the GUI thread and run prepare_engine before anything else, so its drawing choice is in
 * place before a page view exists.
 */
#include "browser-factory.h"

#include "browser-cookies.h"
#include "browser-log.h"
#include "browser-widget.h"

#include "rir/bmem.h"
#include "rir/rir-core.h"
#include "rir/rir-data.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QThread>

// Qt's setter of the context that the engine shares its resources with; a program that did not
// ask for sharing before its application object existed gets one from the module.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace rirbrowser {

namespace {

// A null qApp, before the application object exists, counts as the wrong thread.
bool on_gui_thread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

ProfileHandle profile_of(QCefCookieManager *manager)
{
    // The cast gives null both for a null manager and for one of another class, so either ends up
    // on the default profile. For a CookieStore, profile() opens the profile if need be.
    if (auto *store = dynamic_cast<CookieStore *>(manager))
        return store->profile();
    return default_profile();
}

} // namespace

void prepare_engine()
{
    // The latch means BrowserHWAccel is read once per process; a later change of the setting has
    // no effect until the program restarts.
    static bool done = false;
    if (done)
        return;
    done = true;
    rir_data_t *core = rir_get_private_data();
    // Without private data this is false, so software drawing is the default. A non-empty
    // QT_QUICK_BACKEND leaves the choice to the environment.
    const bool hardware = core && rir_data_get_bool(core, "BrowserHWAccel");
    rir_data_release(core);
    // Page frames are read back on the CPU for the sources; software drawing keeps that a copy.
    if (!hardware && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void prepare_share_context()
{
    static bool done = false;
    // done stays false while there is no GUI application, so a call that comes too early does not
    // use up the one attempt. A failed create() does use it up.
    if (done || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    done = true;
    if (!QOpenGLContext::globalShareContext()) {
        auto *context = new QOpenGLContext(QCoreApplication::instance());
        if (context->create()) {
            qt_gl_set_global_share_context(context);
        } else {
            browser_log(LOG_WARNING, "no OpenGL context to share with the engine");
            delete context;
        }
    }
}

Factory::~Factory() = default;

bool Factory::init_browser()
{
    if (!on_gui_thread()) {
        browser_log(LOG_ERROR, "the browser engine starts on the GUI thread only");
        return false;
    }
    prepare_engine();
    m_started = true;
    return true;
}

bool Factory::initialized()
{
    return m_started;
}

bool Factory::wait_for_browser_init()
{
    // The engine starts synchronously with its first profile.
    return m_started;
}

QCefWidget *Factory::create_widget(QWidget *parent, const std::string &url, QCefCookieManager *cookie_manager)
{
    return create_widget_ex(parent, url, std::string(), cookie_manager, Headers(), true, Qt::white, std::string(),
                            false);
}

QCefCookieManager *Factory::create_cookie_manager(const std::string &storage_path, bool persist_session_cookies)
{
    if (!on_gui_thread())
        return nullptr;
    prepare_engine();
    const QString folder = resolve_storage_path(QString::fromStdString(storage_path));
    if (folder.isEmpty()) {
        browser_log(LOG_WARNING, "cookie folder refused: it lies outside the user's folders");
        return nullptr;
    }
    // The profile, and with it the engine, opens when the store is first used.
    return new CookieStore(folder, persist_session_cookies);
}

char *Factory::get_cookie_path(const std::string &storage_path)
{
    // The caller owns the bstrdup copy; null means the folder was refused. No store is created
    // here.
    const QString folder = resolve_storage_path(QString::fromStdString(storage_path));
    return folder.isEmpty() ? nullptr : bstrdup(folder.toUtf8().constData());
}

QCefWidget *Factory::create_widget_ex(QWidget *parent, const std::string &url, const std::string &script,
                                      QCefCookieManager *cookie_manager, const Headers &headers, bool allow_popups,
                                      const QColor &init_bkg_color, const std::string &css, bool show_at_load_ended)
{
    if (!on_gui_thread())
        return nullptr;
    prepare_engine();
    ProfileHandle profile = profile_of(cookie_manager);
    if (!profile)
        return nullptr;
    WidgetOptions options;
    options.url = QString::fromStdString(url);
    options.script = QString::fromStdString(script);
    options.css = QString::fromStdString(css);
    for (const auto &[name, value] : headers)
        options.headers.insert(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    options.allowPopups = allow_popups;
    // A default-constructed QColor is invalid and becomes white.
    options.background = init_bkg_color.isValid() ? init_bkg_color : QColor(Qt::white);
    options.showAtLoadEnded = show_at_load_ended;
    return new BrowserWidget(parent, profile, options);
}

} // namespace rirbrowser
