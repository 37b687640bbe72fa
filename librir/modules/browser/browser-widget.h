/*
 * Ties the panel interface to a web view and its bridged page. The options are read once, in the
 * constructor; later changes go through the overridden setters, which act on the page.
 */
#pragma once

// The module's page widget: a web view on a bridged page. GUI thread only.

#include "browser-page.h"
#include "rir-browser-qcef.h"

#include <QPointer>

class QWebEngineView;

namespace rirbrowser {

struct WidgetOptions
{
    QString url;
    QString script;
    QString css;
    QMap<QByteArray, QByteArray> headers;
    bool allowPopups = false;
    QColor background = Qt::white;
    bool showAtLoadEnded = false;
};

class BrowserWidget : public QCefWidget
{
    Q_OBJECT

public:
    BrowserWidget(QWidget *parent, const ProfileHandle &profile, const WidgetOptions &options);
    ~BrowserWidget() override;

    void setURL(const std::string &url) override;
    void setStartupScript(const std::string &script) override;
    void allowAllPopups(bool allow) override;
    void closeBrowser() override;
    void reloadPage() override;
    void executeJavaScript(const std::string &script) override;
    void sendMsg(const std::wstring &type, const std::wstring &msg) override;

    BridgedPage *page() const { return m_page; }
    QWebEngineView *view() const { return m_view; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Created in the constructor and deleted in the destructor, the view first. Pointers handed
    // out by page() and view() are valid only while the widget lives.
    QWebEngineView *m_view = nullptr;
    BridgedPage *m_page = nullptr;
    QColor m_background;
};

} // namespace rirbrowser
