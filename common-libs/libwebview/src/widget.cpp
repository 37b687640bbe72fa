// The browser widget over the module's page widget.
#include "widget-internal.h"

#include "browser-log.h"
#include "dialog-internal.h"

#include <rir-browser-qcef.h>
#include <vex-async.h>
#include <vex-json.h>

#include <QCoreApplication>
#include <QPainter>
#include <QVBoxLayout>

namespace vex::browser {

namespace {

QList<Cookie> toCookies(const VEXQCefCookieManager::CookieList &records)
{
    QList<Cookie> cookies;
    for (const auto &record : records)
        cookies.append(Cookie(QString::fromStdString(record.name), QString::fromStdString(record.value),
                              QString::fromStdString(record.domain), QString::fromStdString(record.path),
                              record.isOnlyHttp));
    return cookies;
}

// Queues the call to the main thread; it runs only while the application object and the
// guard object both live.
void queueGuarded(const vex::QObjectPtr<QObject> &guard, std::function<void()> call)
{
    // Without an application object there is no main loop to queue to, and the call is dropped.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    vex_async_call(vex::QObjectPtr<QObject>(app), guard, [call = std::move(call)] { call(); });
}

} // namespace

BrowserWidget::BrowserWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NativeWindow);
}

BrowserWidgetImpl::BrowserWidgetImpl(const Params &params, const std::function<void(Browser *, int)> &done)
    : BrowserWidget(params.parent()), m_params(params.impl()), m_done(done)
{
    // Without the module the widget stays empty: it has no page and no store, its page calls do
    // nothing, and done reports at once.
    VEXQCef *cef = Main::s_cef;
    if (!cef)
        return;
    // The store belongs to Main::s_cookieManagers and is shared by widgets with the same path.
    // This plain pointer dangles after cleanup(), so widgets must be destroyed first. A null store
    // passes through the cast as null.
    m_cookieManager = dynamic_cast<VEXQCefCookieManager *>(newCookieManager(params.cookieStoragePath()));

    VEXQCef::Headers headers;
    const QMap<QString, QString> given = params.headers();
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        headers.emplace(it.key().toStdString(), it.value().toStdString());
    QCefWidget *widget = cef->create_widget_ex(
        this, params.url().toString(QUrl::FullyEncoded).toStdString(), params.script().toStdString(), m_cookieManager,
        headers, params.allowPopups(), params.initBkgColor(), params.css().toStdString(), params.showAtLoadEnded());
    if (!widget)
        return;
    m_cefWidget = widget;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout makes the module's widget a child of this one, so it is destroyed with it at the
    // latest.
    layout->addWidget(widget, 1);
    // These connections are matched by text at run time, and a wrong name gives just a warning and
    // a dead signal. The spelling msgRecevied must therefore stay the same on both sides.
    connect(widget, SIGNAL(titleChanged(QString)), this, SLOT(onCefWidgetTitleChanged(QString)));
    connect(widget, SIGNAL(urlChanged(QString)), this, SLOT(onCefWidgetUrlChanged(QString)));
    connect(widget, SIGNAL(loadEnded()), this, SLOT(onCefWidgetLoadEnded()));
    connect(widget, SIGNAL(msgRecevied(QString, QString)), this, SLOT(onCefWidgetMsgRecevied(QString, QString)));
    connect(widget, SIGNAL(browserClosed()), this, SLOT(onCefWidgetClosed()));
}

BrowserWidgetImpl::~BrowserWidgetImpl() = default;

QWidget *BrowserWidgetImpl::moduleWidget() const
{
    return m_cefWidget.data();
}

// Returns the address last set by the program. Navigation inside the page does not update it; that
// is reported through urlChanged.
QString BrowserWidgetImpl::url() const
{
    return m_params->url.toString(QUrl::FullyEncoded);
}

void BrowserWidgetImpl::url(const QString &url)
{
    // The address is stored even without a page. With one, the parsed and fully encoded form is
    // loaded, not the caller's raw text.
    m_params->url = QUrl(url, QUrl::TolerantMode);
    if (m_cefWidget)
        m_cefWidget->setURL(m_params->url.toString(QUrl::FullyEncoded).toStdString());
}

// Stores the code and closes the page; the report comes later. For done(7) the module closes the
// page and emits browserClosed, onCefWidgetClosed calls finishDone, and that passes 7 to m_done.
// Both fields must be set first, since without a page closeBrowser reaches finishDone directly.
void BrowserWidgetImpl::doneAlias(int code)
{
    m_doneCode = code;
    m_doneRequested = true;
    closeBrowser();
}

void BrowserWidgetImpl::closeBrowser()
{
    if (m_cefWidget)
        m_cefWidget->closeBrowser();
    else
        finishDone();
}

// Both ways of closing end here. A close that nobody asked for through done leaves m_doneRequested
// false and reports nothing.
void BrowserWidgetImpl::finishDone()
{
    if (m_doneRequested && m_done)
        m_done(this, m_doneCode);
}

void BrowserWidgetImpl::refreshBrowser()
{
    if (m_cefWidget)
        m_cefWidget->reloadPage();
}

// Serves both cookie getters: a null url asks for the whole store. The url is converted before
// this call returns, so the pointer need not outlive it. The callback is queued in each case and
// does not run inside the call.
void BrowserWidgetImpl::readCookies(const QString *url, QObject *receiver, const CookiesCallback &callback) const
{
    const vex::QObjectPtr<QObject> guard(receiver);
    if (!m_cookieManager) {
        BROWSER_ERROR("failed read browser cookies because cookiemanager is null");
        // The missing store is answered with an empty list, so a caller waiting for the callback
        // is not left hanging.
        queueGuarded(guard, [callback] {
            if (callback)
                callback({});
        });
        return;
    }
    // Runs when the module has the records. The guard check here saves converting a list nobody
    // will receive; queueGuarded checks the receiver again when the queued call runs.
    auto answer = [guard, callback](const VEXQCefCookieManager::CookieList &records) {
        BROWSER_INFO("complete read browser cookies");
        if (!guard.isValid())
            return;
        const QList<Cookie> cookies = toCookies(records);
        queueGuarded(guard, [callback, cookies] {
            if (callback)
                callback(cookies);
        });
    };
    if (url)
        m_cookieManager->ReadCookies(url->toStdString(), answer, false);
    else
        m_cookieManager->ReadAllCookies(answer);
}

void BrowserWidgetImpl::getAllCookie(QObject *receiver, const CookiesCallback &callback) const
{
    BROWSER_DEBUG("get all browser cookies");
    readCookies(nullptr, receiver, callback);
}

void BrowserWidgetImpl::getCookie(const QString &url, bool, QObject *receiver, const CookiesCallback &callback) const
{
    BROWSER_DEBUG("get browser cookies");
    readCookies(&url, receiver, callback);
}

void BrowserWidgetImpl::setCookie(const QString &url, const Cookie &cookie) const
{
    if (m_cookieManager)
        m_cookieManager->SetCookie(url.toStdString(), cookie.name.toStdString(), cookie.value.toStdString(),
                                   cookie.domain.toStdString(), cookie.path.toStdString(), cookie.isOnlyHttp);
}

void BrowserWidgetImpl::deleteCookie(const QString &url, const QString &name) const
{
    if (m_cookieManager)
        m_cookieManager->DeleteCookies(url.toStdString(), name.toStdString());
}

void BrowserWidgetImpl::flush() const
{
    if (m_cookieManager)
        m_cookieManager->FlushStore();
}

void BrowserWidgetImpl::send(const QString &type, const QJsonObject &msg) const
{
    if (m_cefWidget)
        m_cefWidget->sendMsg(type.toStdWString(), vex_to_string(msg).toStdWString());
}

void BrowserWidgetImpl::paintEvent(QPaintEvent *)
{
    // Fills the widget with the chosen colour wherever the page's widget does not cover it.
    QPainter painter(this);
    painter.fillRect(rect(), m_params->initBkgColor);
}

void BrowserWidgetImpl::onCefWidgetTitleChanged(const QString &title)
{
    // The signal goes out whatever autoSetTitle says. A surrounding dialog listens to it and
    // applies the same setting to its own title.
    emit titleChanged(title);
    if (m_params->autoSetTitle.value_or(true))
        setWindowTitle(title);
}

// Reports the new address together with the cookies in the store at that time, so the callback
// comes after an asynchronous read. Without a store nothing is read and urlChanged is not called.
void BrowserWidgetImpl::onCefWidgetUrlChanged(const QString &url)
{
    BROWSER_INFO("begin read browser cookies");
    if (!m_cookieManager)
        return;
    const vex::QObjectPtr<QObject> self(this);
    // The lambdas hold the shared parameters themselves, so reading the callback does not go
    // through the widget.
    auto params = m_params;
    m_cookieManager->ReadAllCookies([self, params, url](const VEXQCefCookieManager::CookieList &records) {
        BROWSER_INFO("complete read browser cookies");
        if (!self.isValid())
            return;
        const QList<Cookie> cookies = toCookies(records);
        queueGuarded(self, [self, params, url, cookies] {
            // The guard was made from this widget and the queued call runs just while it lives,
            // which makes the downcast valid.
            auto *widget = static_cast<BrowserWidgetImpl *>(self.get());
            if (params->urlChanged)
                (*params->urlChanged)(widget, url, cookies);
        });
    });
}

void BrowserWidgetImpl::onCefWidgetLoadEnded()
{
    emit loadEnded();
    if (m_params->loadEnded)
        (*m_params->loadEnded)(this);
}

void BrowserWidgetImpl::onCefWidgetMsgRecevied(const QString &type, const QString &msg)
{
    // The page's text is parsed once, and the signal and the callback get the same object, signal
    // first.
    const QJsonObject object = vex_to_json_object(msg);
    emit msgRecevied(type, object);
    if (m_params->msgReceived)
        (*m_params->msgReceived)(this, type, object);
}

void BrowserWidgetImpl::onCefWidgetClosed()
{
    finishDone();
}

// Leaves the whole done protocol to the caller: browserDone from the params is not called here.
// There is no check for the module either, so without it the result is an empty widget, not null.
BrowserWidget *newBrowserWidgetImpl(const Params &params, const std::function<void(Browser *, int)> &done)
{
    return new BrowserWidgetImpl(params, done);
}

BrowserWidget *newBrowserWidget(const Params &params, const std::function<void(int)> &done)
{
    if (!Main::s_cef)
        return nullptr;
    auto impl = params.impl();
    // Holding impl keeps the parameters alive and reads browserDone at the moment of the report.
    // The callback from the params runs before the one passed in.
    return new BrowserWidgetImpl(params, [impl, done](Browser *browser, int code) {
        if (impl->browserDone)
            (*impl->browserDone)(browser, code);
        if (done)
            done(code);
    });
}

// Only pointer offsets are taken here; the sanitizer's type check would read the possibly dead
// object.
__attribute__((no_sanitize("vptr"))) bool isValidBrowser(const Browser *browser)
{
    if (!browser)
        return false;
    // Pointer arithmetic only: the object behind the pointer may be gone.
    const auto *alias = static_cast<const BrowserAlias *>(browser);
    // The caller's pointer does not tell whether it belongs to a widget or a dialog. Each kind
    // puts its QObject at its own offset, so both candidate addresses are looked up and one live
    // match is enough.
    const auto *widget = static_cast<const BrowserWidget *>(alias);
    const auto *dialog = static_cast<const BrowserDialog *>(alias);
    return vex_object_is_valid(static_cast<const QObject *>(widget)) ||
           vex_object_is_valid(static_cast<const QObject *>(dialog));
}

} // namespace vex::browser
