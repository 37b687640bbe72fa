// The browser dialog, modeless or modal.
#include "dialog-internal.h"

#include "widget-internal.h"

#include <vex-qobject-id.h>

#include <QCloseEvent>
#include <QVBoxLayout>

namespace vex::browser {

BrowserDialog::BrowserDialog(QWidget *parent) : VEXWidgetCloseHookQt<QDialog>(parent)
{
    // The browser module's page is embedded here, so the dialog gets a native window of its own.
    setAttribute(Qt::WA_NativeWindow);
}

BrowserDialogImpl::BrowserDialogImpl(const Params &params) : BrowserDialog(params.parent()), m_params(params.impl())
{
    // This tests whether the optional holds a value, not the value itself: an unset slot becomes
    // true, while an explicit false stays false. The write goes into the ParamsImpl shared with
    // the caller.
    if (!m_params->allowPopups)
        m_params->allowPopups = true;
    // CustomizeWindowHint turns off the default title bar buttons, so just the title and the close
    // button remain; there is no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowIcon(params.icon());
    setWindowTitle(params.title());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This must come before the widget is built, because BrowserWidgetImpl takes its QWidget
    // parent from these same shared params. The caller's parent was already used by the base class
    // initializer.
    m_params->parent = this;

    const QPointer<BrowserDialogImpl> self(this);
    m_widget = new BrowserWidgetImpl(params, [self](Browser *browser, int code) {
        if (!self)
            return;
        // Set before the user's callback runs, so a close event that arrives from now on does not
        // ask for done a second time.
        self->m_doneCalled = true;
        if (self->m_params->browserDone)
            (*self->m_params->browserDone)(browser, code);
        // The qualified call runs Qt's own done, which ends exec() with the code. While the window
        // is already closing, the close event ends the dialog and this step is skipped.
        if (self && !self->m_closing)
            self->QDialog::done(code);
    });
    layout->addWidget(m_widget, 1);
    connect(m_widget, &BrowserWidget::titleChanged, this, [this](const QString &title) {
        if (m_params->autoSetTitle.value_or(true))
            setWindowTitle(title);
    });
    connect(m_widget, &BrowserWidget::loadEnded, this, &BrowserDialog::loadEnded);
    connect(m_widget, &BrowserWidget::msgRecevied, this, &BrowserDialog::msgRecevied);
    resize(params.size());
}

BrowserDialogImpl::~BrowserDialogImpl() = default;

QString BrowserDialogImpl::url() const
{
    return m_widget ? m_widget->url() : m_params->url.toString(QUrl::FullyEncoded);
}

void BrowserDialogImpl::url(const QString &url)
{
    if (m_widget)
        m_widget->url(url);
}

// Only starts the end of the dialog. The widget closes its page first and then reports through the
// callback given in the constructor; with no page it reports inside this call.
void BrowserDialogImpl::doneAlias(int code)
{
    if (m_widget)
        m_widget->done(code);
}

void BrowserDialogImpl::getAllCookie(QObject *receiver, const CookiesCallback &callback) const
{
    if (m_widget)
        m_widget->getAllCookie(receiver, callback);
}

void BrowserDialogImpl::getCookie(const QString &url, bool flag, QObject *receiver,
                                  const CookiesCallback &callback) const
{
    if (m_widget)
        m_widget->getCookie(url, flag, receiver, callback);
}

void BrowserDialogImpl::setCookie(const QString &url, const Cookie &cookie) const
{
    if (m_widget)
        m_widget->setCookie(url, cookie);
}

void BrowserDialogImpl::deleteCookie(const QString &url, const QString &name) const
{
    if (m_widget)
        m_widget->deleteCookie(url, name);
}

void BrowserDialogImpl::flush() const
{
    if (m_widget)
        m_widget->flush();
}

void BrowserDialogImpl::send(const QString &type, const QJsonObject &msg) const
{
    if (m_widget)
        m_widget->send(type, msg);
}

void BrowserDialogImpl::closeBrowser()
{
    if (m_widget && vex_object_is_valid(m_widget.data()))
        m_widget->closeBrowser();
}

void BrowserDialogImpl::refreshBrowser()
{
    if (m_widget && vex_object_is_valid(m_widget.data()))
        m_widget->refreshBrowser();
}

void BrowserDialogImpl::closeEvent(QCloseEvent *event)
{
    // Set before doneAlias, since a widget without a page runs the done callback at once, in the
    // middle of this event.
    m_closing = true;
    // A window closed before a code was reported ends with 0; a code already reported is not
    // followed by another.
    if (!m_doneCalled)
        doneAlias(0);
    VEXWidgetCloseHookQt<QDialog>::closeEvent(event);
}

BrowserDialog *newBrowserDialog(const Params &params)
{
    if (!Main::s_cef)
        return nullptr;
    return new BrowserDialogImpl(params);
}

int openBrowser(const Params &params)
{
    if (!Main::s_cef)
        return -1;
    auto *dialog = new BrowserDialogImpl(params);
    // exec() holds back this attribute while its loop runs, reads the result and then deletes the
    // dialog, so the code can still be returned. The caller never sees the pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog->exec();
}

} // namespace vex::browser
