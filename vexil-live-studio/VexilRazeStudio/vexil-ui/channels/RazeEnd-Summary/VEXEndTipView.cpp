/*
 * Shows a title, an OK button and, once a short timer has fired, a browser page added to the
 * content area. The page is built in onTimeOut(), outside the constructor, and done() closes the
 * browser before it lets the dialog end.
 */
#include "VEXEndTipView.h"

#include "RazeEnd-Summary-constants.h"
#include "RazeEnd-Summary-log.h"
#include "raze-end-resources.h"
#include "ui_VEXEndTipView.h"

#include <main-window-calls.h>
#include <VEXSyncServerManager.h>
#include <browser-panel.h>
#include <main-window-text.h>

#include <rir-browser-qcef.h>

#include <vex-ui-css.h>

VEXEndTipView::VEXEndTipView(QWidget *parent) : VEXDialogView(parent), ui(std::make_unique<Ui_VEXEndTipView>())
{
    vex_raze_end_init_resources();
    vex_add_css(this, {QStringLiteral("VEXEndTipView")});
    ui->setupUi(content());
    setResizeEnabled(false);
    setHasHLine(true);
    setHasMinButton(false);
    setHasCloseButton(false);
    RAZE_END_INFO("VEXEndTipView Show");
    setWindowTitle(QTStr("TransitionInProgress.Title"));
    setAttribute(Qt::WA_NativeWindow);
    ui->topTitle->setText(QTStr("oshopping.end.alert.title"));
    ui->pushButton_ok->setText(QTStr("OK"));
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &VEXEndTipView::onTimeOut);
    timer->start(raze_end::kTipPageDelayMs);
    connect(ui->pushButton_ok, &QPushButton::clicked, this, [this] {
        VEX_UI_STEP(RAZE_END_MODULE, "VEXEndTipView ok button clicked", "Click");
        accept();
    });
}

VEXEndTipView::~VEXEndTipView()
{
    RAZE_END_INFO("VEXEndTipView destroing");
    timer->stop();
}

QWidget *VEXEndTipView::page() const
{
    return browser;
}

void VEXEndTipView::onTimeOut()
{
    // A QTimer repeats by default, so it is stopped here to build the page once.
    timer->stop();
    if (browser)
        return;
    const QString url = VEXSyncServerManager::instance()->getNoticeOnAutomaticExtractionOfProductSections();
    // An empty address is logged and does not end the function; the browser widget is still
    // created with it.
    if (url.isEmpty())
        RAZE_END_INFO("VEXEndTipView url is empty");
    vex_main_window_init_browser_panel_safe_block();
    // Here browser stays null, which is why done() tests it before closing.
    if (!vexCef)
        return;
    browser = vexCef->create_widget_ex(nullptr, url.toStdString(), std::string(), panel_cookies, {}, false,
                                       QColor(30, 30, 30), std::string(), false);
    if (browser)
        ui->widget_content->layout()->addWidget(browser);
}

void VEXEndTipView::done(int result)
{
    if (browser)
        browser->closeBrowser();
    VEXDialogView::done(result);
}

// QDialog::accept() calls the virtual done(), so the OK button also passes through done() above
// and closes the browser. Calling QDialog directly bypasses any accept() of VEXDialogView.
void VEXEndTipView::accept()
{
    QDialog::accept();
}
