/*
 * Runs web pages that can exchange messages with the program. openTrusted records the address's
 * origin, and that set decides for the main document whether applyScripts installs the web
 * channel, the bridge, the start-up script and the style sheet, and for a request whether the
 * interceptor adds headers. Messages from the page go through PageBridgeObject to messageReceived;
 * sendToPage goes the other way as a DOM event. closePage asks the page first, and markClosed ends
 * the matter whether the page answers or the timer runs out.
 */
#include "browser-page.h"

#include "browser-log.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineView>

namespace rirbrowser {

namespace {

constexpr int kCloseAnswerMs = 3000;

const char *kBridgeScriptName = "vexil-bridge";
const char *kStartupScriptName = "vexil-startup";
const char *kCssScriptName = "vexil-css";

QString bridge_script()
{
    // Built at the first call and kept for the process, including the case where the channel
    // script could not be read.
    static const QString text = [] {
        QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        QString channel;
        if (file.open(QIODevice::ReadOnly))
            channel = QString::fromUtf8(file.readAll());
        else
            browser_log(LOG_ERROR, "the web channel script is missing; pages cannot reach the program");
        // The library text comes first because the code after it calls QWebChannel. The channel
        // connects asynchronously, so messages sent earlier wait in queue and are passed on in
        // order once the bridge object arrives. A call with one argument has an empty type:
        // send({a: 1}) arrives as type '' and text {"a":1}.
        return channel + QStringLiteral(R"JS(
(function () {
    if (window.vexilBrowser || typeof qt === 'undefined' || !qt.webChannelTransport)
        return;
    var queue = [];
    var bridge = null;
    window.vexilBrowser = {
        send: function (type, msg) {
            if (msg === undefined) { msg = type; type = ''; }
            if (typeof msg !== 'string')
                msg = JSON.stringify(msg);
            if (bridge)
                bridge.send(String(type), msg);
            else
                queue.push([String(type), msg]);
        }
    };
    // The bridge function that pages written for the studio call: sendToCpp(type, JSON text).
    if (typeof window.sendToCpp !== 'function')
        window.sendToCpp = function (type, msg) { window.vexilBrowser.send(type, msg); };
    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.vexilBridge;
        queue.forEach(function (m) { bridge.send(m[0], m[1]); });
        queue = [];
    });
})();
)JS");
    }();
    return text;
}

QString css_script(const QString &css)
{
    // The style sheet travels as a JSON string, so no text of it can end the script.
    const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{css}).toJson(QJsonDocument::Compact));
    // QJsonDocument takes an array or object at its root, not a bare string, hence the one-element
    // array and the [0]: the sheet a{} becomes ["a{}"][0].
    return QStringLiteral("(function(){var s=document.createElement('style');s.textContent=%1[0];"
                          "(document.head||document.documentElement).appendChild(s);})();")
        .arg(literal);
}

QWebEngineScript make_script(const char *name, const QString &source, QWebEngineScript::InjectionPoint point)
{
    QWebEngineScript script;
    script.setName(QString::fromLatin1(name));
    script.setSourceCode(source);
    script.setInjectionPoint(point);
    // The main world is the one the page's own scripts run in; in an isolated world they would not
    // see window.vexilBrowser. Frames inside the page get none of these scripts.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

void remove_named(QWebEngineScriptCollection &scripts, const char *name)
{
    // find returns a list of its own, so removing from the collection does not disturb the loop.
    for (const QWebEngineScript &script : scripts.find(QString::fromLatin1(name)))
        scripts.remove(script);
}

// A pop-up: a window of its own on the same profile, gone when closed.
class PopupView : public QWebEngineView
{
public:
    explicit PopupView(const ProfileHandle &profile) : m_profile(profile)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        // A plain QWebEnginePage, not a BridgedPage: a pop-up gets no bridge, scripts or program
        // headers.
        auto *page = new QWebEnginePage(profile.get(), this);
        setPage(page);
        connect(page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
        resize(800, 600);
    }

private:
    ProfileHandle m_profile;
};

} // namespace

void PageBridgeObject::send(const QString &type, const QString &msg)
{
    emit received(type, msg);
}

void HeaderInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    QMutexLocker lock(&m_mutex);
    // The request's own address decides, not the page's, so a request from a page of the program
    // to another host goes out without the headers. The lock is shared with the setters, so
    // headers and origins do not change midway.
    if (m_headers.isEmpty() || !BridgedPage::trusted(m_origins, info.requestUrl()))
        return;
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it)
        info.setHttpHeader(it.key(), it.value());
}

void HeaderInterceptor::setHeaders(const QMap<QByteArray, QByteArray> &headers)
{
    QMutexLocker lock(&m_mutex);
    m_headers = headers;
}

void HeaderInterceptor::setTrustedOrigins(const QSet<QString> &origins)
{
    QMutexLocker lock(&m_mutex);
    m_origins = origins;
}

BridgedPage::BridgedPage(const ProfileHandle &profile, QObject *parent)
    : QWebEnginePage(profile.get(), parent), m_profile(profile)
{
    m_channel = new QWebChannel(this);
    m_bridge = new PageBridgeObject(this);
    m_channel->registerObject(QStringLiteral("vexilBridge"), m_bridge);
    m_interceptor = new HeaderInterceptor(this);
    setUrlRequestInterceptor(m_interceptor);

    // A second check beside the missing channel: a message is passed on only while the main
    // document's address is among the origins opened.
    connect(m_bridge, &PageBridgeObject::received, this, [this](const QString &type, const QString &msg) {
        if (!m_pageTrusted) {
            browser_log(LOG_WARNING, "message of a page outside the program's hosts dropped");
            return;
        }
        emit messageReceived(type, msg);
    });
    connect(this, &QWebEnginePage::windowCloseRequested, this, [this] {
        // Counts as an answer only after closePage; a page that calls window.close() by itself is
        // left open.
        if (m_closing)
            markClosed();
    });
}

BridgedPage::~BridgedPage()
{
    // The interceptor is a child object and is deleted with the page, so it is detached first.
    setUrlRequestInterceptor(nullptr);
}

QString BridgedPage::originOf(const QUrl &url)
{
    if (url.isLocalFile())
        return QStringLiteral("file:");
    if (url.scheme() == QLatin1String("qrc") || url.scheme() == QLatin1String("data"))
        return url.scheme() + QLatin1Char(':');
    if (url.host().isEmpty())
        return {};
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') +
           QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
}

bool BridgedPage::trusted(const QSet<QString> &origins, const QUrl &url)
{
    const QString origin = originOf(url);
    return !origin.isEmpty() && origins.contains(origin);
}

void BridgedPage::openTrusted(const QUrl &url)
{
    const QString origin = originOf(url);
    if (!origin.isEmpty())
        m_origins.insert(origin);
    // Origins add up over successive calls. Interceptor and scripts are set before load, since the
    // bridge has to be there when the document is created. Clearing the flags lets a closed page
    // be used again.
    m_interceptor->setTrustedOrigins(m_origins);
    m_closing = m_closed = false;
    applyScripts(trusted(m_origins, url));
    load(url);
}

void BridgedPage::setStartupScript(const QString &script)
{
    m_startupScript = script;
    // A document that already exists is not run through the new script; the next one is.
    applyScripts(m_pageTrusted);
}

void BridgedPage::setCss(const QString &css)
{
    m_css = css;
    applyScripts(m_pageTrusted);
}

void BridgedPage::setHeaders(const QMap<QByteArray, QByteArray> &headers)
{
    m_interceptor->setHeaders(headers);
}

void BridgedPage::applyScripts(bool trustedPage)
{
    // Pages outside the program's hosts get no channel at all, so they reach no object.
    if (trustedPage != m_pageTrusted || !m_channelSet) {
        setWebChannel(trustedPage ? m_channel : nullptr);
        m_channelSet = true;
    }
    m_pageTrusted = trustedPage;
    QWebEngineScriptCollection &collection = scripts();
    // Removing by name before inserting keeps repeated calls from piling up copies of a script.
    for (const char *name : {kBridgeScriptName, kStartupScriptName, kCssScriptName})
        remove_named(collection, name);
    if (!trustedPage)
        return;
    collection.insert(make_script(kBridgeScriptName, bridge_script(), QWebEngineScript::DocumentCreation));
    if (!m_startupScript.isEmpty())
        collection.insert(make_script(kStartupScriptName, m_startupScript, QWebEngineScript::DocumentCreation));
    if (!m_css.isEmpty())
        collection.insert(make_script(kCssScriptName, css_script(m_css), QWebEngineScript::DocumentReady));
}

bool BridgedPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // The scripts of the document to come follow the trust of its address.
    if (isMainFrame)
        applyScripts(trusted(m_origins, url));
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QWebEnginePage *BridgedPage::createWindow(WebWindowType)
{
    // Null refuses the new window; otherwise the engine loads the target into the returned page.
    if (!m_allowPopups)
        return nullptr;
    auto *popup = new PopupView(m_profile);
    popup->show();
    return popup->page();
}

void BridgedPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                           const QString &)
{
    if (level == ErrorMessageLevel)
        browser_log(LOG_DEBUG, "page script error at line %d: %s", line, qUtf8Printable(message));
}

void BridgedPage::sendToPage(const QString &type, const QString &msg)
{
    if (!m_pageTrusted || m_closed) {
        browser_log(LOG_DEBUG, "message for a page outside the program's hosts not sent");
        return;
    }
    // Both texts travel as JSON strings, so neither can end the script.
    const QString args = QString::fromUtf8(QJsonDocument(QJsonArray{type, msg}).toJson(QJsonDocument::Compact));
    // Text that parses as JSON arrives as a value, other text as it is: {"a":1} gives detail.a
    // equal to 1, while hello gives the string hello.
    runJavaScript(QStringLiteral("(function(a){var d=a[1];try{d=JSON.parse(a[1]);}catch(e){}"
                                 "window.dispatchEvent(new CustomEvent(a[0],{detail:d}));})(%1);")
                      .arg(args));
}

void BridgedPage::closePage()
{
    if (m_closed || m_closing)
        return;
    m_closing = true;
    triggerAction(QWebEnginePage::RequestClose);
    // The page is the timer's context object, so the callback is dropped if the page is deleted
    // first. If the page has answered by then, m_closing is false and nothing happens.
    QTimer::singleShot(kCloseAnswerMs, this, [this] {
        if (m_closing && !m_closed) {
            browser_log(LOG_WARNING, "page did not answer the close request; closing it");
            markClosed();
        }
    });
}

void BridgedPage::markClosed()
{
    // The answer and the timer both lead here; this check keeps closed() to one emission. The
    // signal comes last, so its receivers already find isClosed() true and the bridge removed.
    if (m_closed)
        return;
    m_closing = false;
    m_closed = true;
    applyScripts(false);
    load(QUrl(QStringLiteral("about:blank")));
    emit closed();
}

} // namespace rirbrowser
