/*
 * Builds the fixed-size remote chat window and ties its closing to the embedded browser. The
 * constructor prepares the layout and installs the close callback; setURL then creates the browser
 * and puts it into that layout. Escape goes through the ordinary close(), so it reaches the same
 * callback, which hides the window, closes the browser and gives the keyboard back.
 */
#include "VEXRemoteChatView.h"

#include "VEXRemoteChatManage.h"
#include "remote-chat-constants.h"
#include "remote-chat-resources.h"
#include "ui_VEXRemoteChatView.h"

#include <VEXLaboratoryManage.h>
#include <laboratory-constants.h>

#include <vex-browser.h>
#include <vex-ui-css.h>

#include <QColor>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

VEXRemoteChatView::VEXRemoteChatView(DialogInfo info, QWidget *parent)
    : VEXSideBarDialogView(info, parent), ui(new Ui_VEXRemoteChatView)
{
    VEXRemoteChatManage::printLog(QStringLiteral("remote chat view init"));
    vex_remote_chat_resources_init();
    vex_add_css(this, {QStringLiteral("VEXRemoteChat")});
    ui->setupUi(content());
    const QSize size = calcSize(QSize(remote_chat::kViewWidth, remote_chat::kViewFixedHeight));
    setFixedSize(size);
    initSize(size);
    resize(size);
    setWindowTitle(VEXLaboratoryManage::instance()->getStringInfo(QString::fromLatin1(remote_chat::kLabId),
                                                                  laboratory_data::g_laboratoryTitle));
    setResizeEnabled(false);
    setAttribute(Qt::WA_DeleteOnClose);
    // Escape closes the window also while its page has the keyboard: the page keeps the keys it gets.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    setCloseEventCallback([this](QCloseEvent *) {
        hide();
        // Null when setURL was not called or got no browser; the window must still close then.
        if (m_browser)
            m_browser->closeBrowser();
        // The laboratory that opened the window gets the keyboard back, not the main window behind it.
        if (QPointer<QWidget> laboratory = VEXRemoteChatManage::laboratoryDialog();
            laboratory && laboratory->isVisible())
            QTimer::singleShot(0, laboratory, [laboratory] {
                // Runs from the event loop, after the close callback has returned. The laboratory
                // may have been hidden or destroyed in between, so both conditions are tested
                // again; as the timer's context object, its destruction also cancels the call.
                if (laboratory && laboratory->isVisible()) {
                    laboratory->raise();
                    laboratory->activateWindow();
                }
            });
        // Gone once the close is through, whichever way it came.
        deleteLater();
        return true;
    });
}

VEXRemoteChatView::~VEXRemoteChatView()
{
    VEXRemoteChatManage::printLog(QStringLiteral("remote chat view released"));
    delete ui;
}

void VEXRemoteChatView::setURL(const QString &url)
{
    m_browser = vex::browser::newBrowserWidget(
        vex::browser::Params().url(url).initBkgColor(QColor(0x11, 0x11, 0x11, 0xff)).showAtLoadEnded(true));
    // Without a browser the window stays as it is, and m_browser stays null for the close callback
    // and browser().
    if (!m_browser) {
        VEXRemoteChatManage::printLog(QStringLiteral("remote chat view has no browser"));
        return;
    }
    m_browser->setObjectName(QStringLiteral("remoteChatBrowser"));
    ui->verticalLayout_2->addWidget(m_browser);
}
