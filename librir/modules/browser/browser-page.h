#pragma once

// A page with the program's bridge: window.vexilBrowser.send(type, msg) reaches the program, the
// program's messages arrive as DOM events, and the start-up script, the style sheet and the
// request headers go only to pages of the hosts the program itself opened. GUI thread only.

#include "browser-profiles.h"

#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

class QWebChannel;

namespace rirbrowser {

// The one object a page may call.
class PageBridgeObject : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    Q_INVOKABLE void send(const QString &type, const QString &msg);

signals:
    void received(const QString &type, const QString &msg);
};

// Adds the program's headers to requests for the trusted hosts.
class HeaderInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    void setHeaders(const QMap<QByteArray, QByteArray> &headers);
    void setTrustedOrigins(const QSet<QString> &origins);

private:
    QMutex m_mutex;
    QMap<QByteArray, QByteArray> m_headers;
    QSet<QString> m_origins;
};

class BridgedPage : public QWebEnginePage
{
    Q_OBJECT

public:
    BridgedPage(const ProfileHandle &profile, QObject *parent = nullptr);
    ~BridgedPage() override;

    // Navigates and trusts the URL's origin (scheme, host and port; every file: URL for a file).
    void openTrusted(const QUrl &url);
    void setStartupScript(const QString &script);
    void setCss(const QString &css);
    void setHeaders(const QMap<QByteArray, QByteArray> &headers);
    void setAllowPopups(bool allow) { m_allowPopups = allow; }

    // Dispatches the message as a CustomEvent named type on the page's window, if the page
    // shown now is trusted.
    void sendToPage(const QString &type, const QString &msg);

    // Closes the page through its unload handlers; closed() follows once (at the latest after a
    // few seconds when the page never answers).
    void closePage();
    bool isClosed() const { return m_closed; }

    static bool trusted(const QSet<QString> &origins, const QUrl &url);
    static QString originOf(const QUrl &url);

signals:
    void messageReceived(const QString &type, const QString &msg);
    void closed();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override;

private:
    void applyScripts(bool trustedPage);
    void markClosed();

    ProfileHandle m_profile;
    QWebChannel *m_channel = nullptr;
    PageBridgeObject *m_bridge = nullptr;
    HeaderInterceptor *m_interceptor = nullptr;
    QSet<QString> m_origins;
    QString m_startupScript;
    QString m_css;
    bool m_allowPopups = true;
    bool m_closing = false;
    bool m_closed = false;
    bool m_pageTrusted = false;
    bool m_channelSet = false;
};

} // namespace rirbrowser
