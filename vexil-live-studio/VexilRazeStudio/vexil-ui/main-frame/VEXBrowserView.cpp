#include "VEXBrowserView.h"

#include "main-frame-log.h"

#include <browser-panel.h>
#include <rir-browser-qcef.h>
#include <rir/platform.h>
#include <rir/rir-module.h>

#include <vex-async.h>
#include <vex-ui-geometry.h>

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QTimer>

#include <atomic>
#include <mutex>

namespace {
constexpr int kCookieWaitMs = 10000;

enum WaitCode : int {
    Waiting = 0,
    EndedByDone = 1,
    EndedByClose = 2,
    EndedByTimeout = 3,
    EndedByNewerUrl = 4,
    CookiesRead = 5,
};

} // namespace

struct VEXBrowserView::EventLoop
{
    EventLoop() : loop(new QEventLoop), timer(new QTimer)
    {
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, loop, &QEventLoop::quit);
    }
    ~EventLoop()
    {
        loop->deleteLater();
        timer->deleteLater();
    }
    EventLoop(const EventLoop &) = delete;
    EventLoop &operator=(const EventLoop &) = delete;

    void exec(int ms)
    {
        timer->start(ms);
        loop->exec();
    }
    void quit(int value, bool queued)
    {
        code = value;
        if (queued) {
            QMetaObject::invokeMethod(timer, &QTimer::stop, Qt::QueuedConnection);
            QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
        } else {
            timer->stop();
            loop->quit();
        }
    }

    // Ends a wait that is still running; false where it had ended (a wait whose cookies came runs
    // its check).
    bool endWaiting(int value)
    {
        int expected = Waiting;
        if (!code.compare_exchange_strong(expected, value))
            return false;
        quit(value, false);
        return true;
    }

    // For a newer address: also ends a wait whose cookies came but whose check has not run yet, so that
    // the older address's check cannot answer after the newer one's.
    bool end(int value)
    {
        if (endWaiting(value))
            return true;
        int expected = CookiesRead;
        return code.compare_exchange_strong(expected, value);
    }

    std::atomic<int> code{Waiting};
    QEventLoop *loop;
    QTimer *timer;
    std::mutex cookiesLock;
    QMap<QString, QString> cookies;
};

VEXBrowserView::VEXBrowserView(bool cookies, const QString &url, QWidget *parent)
    : VEXBrowserView(cookies, nullptr, url, Headers(), QString(), std::string(), Check(), parent)
{
}

VEXBrowserView::VEXBrowserView(bool cookies, QHash<QString, QVariant> *result, const QString &url, const Check &check,
                               QWidget *parent)
    : VEXBrowserView(cookies, result, url, Headers(), QString(), std::string(), check, parent)
{
}

VEXBrowserView::VEXBrowserView(bool cookies, const QString &url, const Headers &headers, QWidget *parent)
    : VEXBrowserView(cookies, nullptr, url, headers, QString(), std::string(), Check(), parent)
{
}

VEXBrowserView::VEXBrowserView(bool cookies, QHash<QString, QVariant> *result, const QString &url,
                               const Headers &headers, const QString &panelName, const Check &check, QWidget *parent)
    : VEXBrowserView(cookies, result, url, headers, panelName, std::string(), check, parent)
{
}

VEXBrowserView::VEXBrowserView(bool cookies, QHash<QString, QVariant> *result, const QString &url,
                               const Headers &headers, const QString &panelName, const std::string &script,
                               const Check &check, QWidget *parent)
    : QDialog(parent), m_result(result), m_url(url.toStdString()), m_check(check), m_cookies(cookies)
{
    setObjectName(QStringLiteral("VEXBrowserView"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Browser View"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    if (VEXQCef *cef = productBrowser()) {
        m_cookieManager = panelCookieManager(panelName);
        m_widget =
            cef->create_widget_ex(this, m_url, script, m_cookieManager, headers, true, Qt::white, std::string(), true);
        m_browser = m_widget;
    }
    if (!m_browser) {
        VEX_LOG_WARN(VEXBROWSERVIEW_MODULE, "no browser widget: the dialog ends at once");
        QMetaObject::invokeMethod(
            this, [this] { done(0); }, Qt::QueuedConnection);
        return;
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_browser);
    setWindowIcon(QIcon());
    setWindowTitle(QStringLiteral(" "));
    QPalette palette = this->palette();
    palette.setColor(QPalette::All, QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    resize(800, 600);
    connect(this, &VEXBrowserView::doneSignal, this, &VEXBrowserView::done, Qt::QueuedConnection);
    // The browser module's widget is known to the program by its interface only (the module
    // is loaded, never linked), so its signal is reached by name.
    connect(m_browser, SIGNAL(urlChanged(QString)), this, SLOT(urlChanged(QString)));
}

VEXBrowserView::~VEXBrowserView() = default;

VEXQCef *VEXBrowserView::productBrowser()
{
    return vexCef;
}

QCefCookieManager *VEXBrowserView::panelCookieManager(const QString &panelName)
{
    // The main window's store of the panel: what is signed in here reaches that panel's browser
    // docks, and the platforms' preset cookies are in it. None for a panel it keeps no store for.
    return getBrowserPannelCookieMgr(panelName);
}

int VEXBrowserView::panelVersion()
{
    static int version = -1;
    if (version != -1)
        return version;
    version = 0;
    rir_module_t *module = rir_get_module("rir-browser");
    void *lib = module ? rir_get_module_lib(module) : nullptr;
    auto exportVersion =
        lib ? reinterpret_cast<rir_browser_qcef_version_export_t>(os_dlsym(lib, "rir_browser_qcef_version_export"))
            : nullptr;
    if (exportVersion)
        version = exportVersion();
    return version;
}

int VEXBrowserView::exec()
{
    vex_push_modal_view(this);
    QDialog::exec();
    vex_pop_modal_view(this);
    return result();
}

void VEXBrowserView::closeBrowser()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_browser && panelVersion() >= 2)
        m_widget->closeBrowser();
}

void VEXBrowserView::done(int result)
{
    closeBrowser();
    QDialog::done(result);
}

void VEXBrowserView::closeNoButton()
{
    done(0);
}

void VEXBrowserView::showEvent(QShowEvent *event)
{
    if (parentWidget())
        vex_aligin_to_widget_center(this, parentWidget());
    else
        vex_aligin_to_widget_center(this, vex_get_main_view());
    QDialog::showEvent(event);
}

void VEXBrowserView::closeEvent(QCloseEvent *event)
{
    VEX_LOG_INFO(VEXBROWSERVIEW_MODULE, "close browser view");
    closeBrowser();
    emit closeSignal();
    QDialog::closeEvent(event);
}

void VEXBrowserView::runCheck(const QString &url, const QMap<QString, QString> &cookies)
{
    const VEXResultCheckingResult answer = m_check(*m_result, url, cookies);
    if (answer == VEXResultCheckingSucceeded)
        emit doneSignal(QDialog::Accepted);
    else if (answer == VEXResultCheckingFailed)
        emit doneSignal(QDialog::Rejected);
}

void VEXBrowserView::urlChanged(const QString &url)
{
    if (!m_result || !m_check)
        return;
    if (!m_cookies) {
        runCheck(url, {});
        return;
    }
    // An earlier wait still on the stack, waiting or with its cookies read but its check not run
    // yet, gives way: the newer address is checked once it has unwound.
    if (std::shared_ptr<EventLoop> earlier = m_wait.lock(); earlier && earlier->end(EndedByNewerUrl)) {
        VEX_LOG_INFO(VEXBROWSERVIEW_MODULE, "cancel read browser cookies");
        QMetaObject::invokeMethod(
            this, [this, url] { urlChanged(url); }, Qt::QueuedConnection);
        return;
    }
    auto wait = std::make_shared<EventLoop>();
    m_wait = wait;
    const std::weak_ptr<EventLoop> weak = wait;
    const auto endBy = [weak](int code, const char *line) {
        const std::shared_ptr<EventLoop> running = weak.lock();
        if (running && running->endWaiting(code))
            VEX_LOG_INFO(VEXBROWSERVIEW_MODULE, "%s", line);
    };
    connect(this, &VEXBrowserView::doneSignal, wait->loop,
            [endBy] { endBy(EndedByDone, "cancel read browser cookies by done signal"); });
    connect(this, &VEXBrowserView::closeSignal, wait->loop,
            [endBy] { endBy(EndedByClose, "cancel read browser cookies by close signal"); });
    connect(wait->timer, &QTimer::timeout, wait->loop,
            [endBy] { endBy(EndedByTimeout, "cancel read browser cookies by timeout signal"); });

    VEX_LOG_INFO(VEXBROWSERVIEW_MODULE, "begin read browser cookies");
    auto *manager = dynamic_cast<VEXQCefCookieManager *>(m_cookieManager);
    if (!manager)
        return;
    std::shared_ptr<EventLoop> shared = wait;
    manager->ReadAllCookies([shared](const VEXQCefCookieManager::CookieList &list) {
        // On the browser's thread: the table is read only after the code says so.
        if (shared->code != Waiting)
            return;
        std::lock_guard lock(shared->cookiesLock);
        for (const VEXQCefCookieManager::Cookie &cookie : list)
            shared->cookies.insert(QString::fromStdString(cookie.name), QString::fromStdString(cookie.value));
        int expected = Waiting;
        if (shared->code.compare_exchange_strong(expected, CookiesRead)) {
            VEX_LOG_INFO(VEXBROWSERVIEW_MODULE, "complete read browser cookies");
            shared->quit(CookiesRead, true);
        }
    });
    wait->exec(kCookieWaitMs);
    if (vex_get_app_exiting() || wait->code != CookiesRead)
        return;
    QMap<QString, QString> read;
    {
        std::lock_guard lock(wait->cookiesLock);
        read = wait->cookies;
    }
    runCheck(url, read);
}
