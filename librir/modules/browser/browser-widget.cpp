/*
 * Wraps one bridged page in a web view and turns the panel interface's calls into calls on that
 * page, converting std strings to Qt strings on the way. Signals flow the other way: what the page
 * emits comes out as the widget's own signals. The constructor applies every page option before it
 * opens the first address, so that address already loads with them.
 */
#include "browser-widget.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace rirbrowser {

BrowserWidget::BrowserWidget(QWidget *parent, const ProfileHandle &profile, const WidgetOptions &options)
    : QCefWidget(parent), m_background(options.background)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view = new QWebEngineView(this);
    m_page = new BridgedPage(profile, this);
    m_page->setBackgroundColor(options.background);
    m_page->setAllowPopups(options.allowPopups);
    m_page->setHeaders(options.headers);
    m_page->setStartupScript(options.script);
    m_page->setCss(options.css);
    m_view->setPage(m_page);
    layout->addWidget(m_view, 1);

    // Until then the widget's own painted background shows. loadFinished also fires for a failed
    // load, so an error cannot leave the view hidden; being single-shot, the connection ignores
    // later loads.
    if (options.showAtLoadEnded) {
        m_view->hide();
        connect(m_page, &QWebEnginePage::loadFinished, m_view, &QWidget::show, Qt::SingleShotConnection);
    }
    connect(m_page, &QWebEnginePage::titleChanged, this, &QCefWidget::titleChanged);
    connect(m_page, &QWebEnginePage::urlChanged, this,
            [this](const QUrl &url) { emit urlChanged(url.toString(QUrl::FullyEncoded)); });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool) { emit loadEnded(); });
    connect(m_page, &BridgedPage::messageReceived, this, &QCefWidget::msgRecevied);
    connect(m_page, &BridgedPage::closed, this, &QCefWidget::browserClosed);

    // Opened after the connections above, so the first load's signals are forwarded too. An empty
    // address opens nothing, and a view hidden above then waits for the first setURL() load.
    if (!options.url.isEmpty())
        m_page->openTrusted(QUrl(options.url));
}

BrowserWidget::~BrowserWidget()
{
    // The view lets go of the page first; then the page goes, before the profile it uses.
    delete m_view;
    delete m_page;
}

void BrowserWidget::setURL(const std::string &url)
{
    m_page->openTrusted(QUrl(QString::fromStdString(url)));
}

void BrowserWidget::setStartupScript(const std::string &script)
{
    m_page->setStartupScript(QString::fromStdString(script));
}

void BrowserWidget::allowAllPopups(bool allow)
{
    m_page->setAllowPopups(allow);
}

void BrowserWidget::closeBrowser()
{
    m_page->closePage();
}

void BrowserWidget::reloadPage()
{
    m_page->triggerAction(QWebEnginePage::Reload);
}

void BrowserWidget::executeJavaScript(const std::string &script)
{
    m_page->runJavaScript(QString::fromStdString(script));
}

void BrowserWidget::sendMsg(const std::wstring &type, const std::wstring &msg)
{
    m_page->sendToPage(QString::fromStdWString(type), QString::fromStdWString(msg));
}

void BrowserWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}

} // namespace rirbrowser
