/*
 * Sets up a fixed-size introduction dialog whose two buttons open the guide page and start the
 * lens application. The constructor fills the form, connects the buttons and registers the
 * resources before it applies the style sheet stored in them.
 */
#include "VEXOnBoardingDlg.h"
#include "ui_VEXOnBoardingDlg.h"

#include "vex-lens.h"

#include <vex-net-url-values.h>
#include <vex-ui-css.h>

#include <QDesktopServices>
#include <QUrl>

// The dialog's style sheet and pictures live in this library's own resources.
static void initOnBoardingResources()
{
    // The static local runs the registration once, however many dialogs are built. Q_INIT_RESOURCE
    // must not be used inside a namespace, hence a global function.
    static const bool registered = [] {
        Q_INIT_RESOURCE(onboarding);
        return true;
    }();
    Q_UNUSED(registered);
}

VEXOnBoardingDlg::VEXOnBoardingDlg(QWidget *parent) : VEXDialogView(parent), ui(new Ui_VEXOnBoardingDlg)
{
    ui->setupUi(content());
    connect(ui->pushButton_link, &QPushButton::clicked, this, &VEXOnBoardingDlg::on_pushButton_link_clicked);
    connect(ui->pushButton_start, &QPushButton::clicked, this, &VEXOnBoardingDlg::on_pushButton_start_clicked);
    initOnBoardingResources();
    vex_add_css(this, {QStringLiteral("VEXOnBoardingDlg")});
    setWindowTitle(tr("main.onBoarding.title"));
    const QSize size = calcSize(QSize(970, 676));
    initSize(size);
    setFixedSize(size);
    resize(size);
    setResizeEnabled(false);
    ui->pushButton_link->setLabelText(tr("main.onBoarding.extra.link.button"), true, false);
    ui->pushButton_link->modifyContentCenter();
    vex_flush_style(ui->label_setting_bg, "OS", QStringLiteral("win"));
}

VEXOnBoardingDlg::~VEXOnBoardingDlg()
{
    delete ui;
}

QUrl VEXOnBoardingDlg::guideUrl()
{
    return QUrl(g_vexOnBoardingUrl);
}

void VEXOnBoardingDlg::on_pushButton_link_clicked()
{
    // An empty address has no scheme, so the click then does nothing. QUrl lower-cases the scheme,
    // so "HTTPS" passes too.
    const QUrl url = guideUrl();
    // Only a web address of the guide site opens.
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        QDesktopServices::openUrl(url);
}

void VEXOnBoardingDlg::on_pushButton_start_clicked()
{
    vex::lens::startLens();
}
