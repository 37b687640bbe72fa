#include "VEXLaboratoryInstallView.h"

#include "VEXLaboratoryManage.h"
#include "laboratory-resources.h"

#include <VEXLoadingEvent.h>
#include <main-window-text.h>

#include <vex-ui-css.h>

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

VEXLaboratoryInstallView::VEXLaboratoryInstallView(const QString &labId, QWidget *parent)
    : VEXDialogView(parent), m_labId(labId)
{
    vex_laboratory_resources_init();
    vex_add_css(this, {QStringLiteral("VEXLaboratoryInstallView"), QStringLiteral("VEXLoadingBtn")});
    content()->setObjectName(QStringLiteral("VEXLaboratoryInstallView"));
    setResizeEnabled(false);

    auto *column = new QVBoxLayout(content());
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 30, 0, 30);
    auto *titleRow = new QHBoxLayout();
    titleRow->setSpacing(0);
    titleRow->addSpacing(34);
    m_titleLabel = new QLabel(content());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    titleRow->addWidget(m_titleLabel, 1);
    titleRow->addSpacing(35);
    column->addLayout(titleRow);
    column->addStretch(1);

    auto *buttonRow = new QHBoxLayout();
    buttonRow->setSpacing(0);
    buttonRow->addStretch(1);
    m_confirmBackView = new QFrame(content());
    m_confirmBackView->setObjectName(QStringLiteral("confirmBackView"));
    m_confirmBackView->setFrameShape(QFrame::NoFrame);
    m_confirmBackView->setFrameShadow(QFrame::Raised);
    auto *inner = new QHBoxLayout(m_confirmBackView);
    inner->setSpacing(5);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addStretch(1);
    m_loadingBtn = new QPushButton(m_confirmBackView);
    m_loadingBtn->setObjectName(QStringLiteral("loadingBtn"));
    QSizePolicy hiddenPolicy = m_loadingBtn->sizePolicy();
    hiddenPolicy.setRetainSizeWhenHidden(false);
    m_loadingBtn->setSizePolicy(hiddenPolicy);
    inner->addWidget(m_loadingBtn);
    m_installLabel = new QLabel(m_confirmBackView);
    m_installLabel->setObjectName(QStringLiteral("installLabel"));
    inner->addWidget(m_installLabel);
    inner->addStretch(1);
    buttonRow->addWidget(m_confirmBackView);
    // Without a window frame of the desktop's own the view had no way out but installing: Cancel closes it
    // as the frame's close would.
    buttonRow->addSpacing(10);
    m_cancelButton = new QPushButton(content());
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setProperty("useFor", QStringLiteral("Cancel"));
    m_cancelButton->setAutoDefault(false);
    buttonRow->addWidget(m_cancelButton);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);

    m_confirmBackView->setAttribute(Qt::WA_Hover);
    m_confirmBackView->installEventFilter(this);
    m_installLabel->setText(QTStr("laboratory.item.install"));
    m_cancelButton->setText(QTStr("Cancel"));
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // As its Cancel does.
    setEscapeCloseEnabled(true);
    m_titleLabel->setText(QTStr("laboratory.item.install.content"));
    m_loadingBtn->hide();
    setWindowTitle(QTStr("Alert.Title"));
    m_loadingEvent = new VEXLoadingEvent(this);

    connect(this, &QDialog::rejected, this, [this]() {
        if (!m_cancelled) {
            m_cancelled = true;
            emit m_cancel.cancelSignal(true);
        }
        if (m_resultCode != 0)
            setResult(m_resultCode);
    });
}

VEXLaboratoryInstallView::~VEXLaboratoryInstallView() = default;

bool VEXLaboratoryInstallView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_confirmBackView) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
            m_confirmBackView->setStyleSheet(QStringLiteral("background-color:#666666"));
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
            m_confirmBackView->setStyleSheet(QStringLiteral("background-color:#444444"));
            break;
        case QEvent::MouseButtonPress:
            m_confirmBackView->setStyleSheet(QStringLiteral("background-color:#222222"));
            break;
        case QEvent::MouseButtonRelease:
            m_confirmBackView->setStyleSheet(QStringLiteral("background-color:#444444"));
            startInstall();
            break;
        default:
            break;
        }
    }
    return VEXDialogView::eventFilter(watched, event);
}

void VEXLaboratoryInstallView::showLoading()
{
    m_loading = true;
    m_loadingEvent->startLoadingTimer(m_loadingBtn, 100);
    m_loadingBtn->show();
}

void VEXLaboratoryInstallView::hideLoading()
{
    m_loading = false;
    m_loadingBtn->hide();
    m_loadingEvent->stopLoadingTimer();
}

void VEXLaboratoryInstallView::startInstall()
{
    // One installation per view: none while one runs, none once it has answered.
    if (m_loading || m_resultCode != 0) {
        VEXLaboratoryManage::printLog(QStringLiteral("Do not repeat downloads during installation"));
        return;
    }
    VEXLaboratoryManage::printLog(QStringLiteral("user click install button,  start installing"));
    showLoading();
    m_installLabel->setText(QTStr("laboratory.item.Installing"));
    VEXLaboratoryManage::instance()->downloadLabZipFile(
        m_cancel, this, m_labId, [this](bool ok, DownloadZipErrorType errorType) {
            hideLoading();
            VEXLaboratoryManage::printLog(QStringLiteral("download and unzip finished result is %1 , error type is %2")
                                              .arg(ok ? QStringLiteral("success") : QStringLiteral("failed"))
                                              .arg(int(errorType)));
            if (ok)
                m_resultCode = laboratory_install::Installed;
            else if (errorType == DownloadZipErrorType::DownloadFailed)
                m_resultCode = laboratory_install::NetworkFailed;
            else // a refused package too
                m_resultCode = laboratory_install::OtherFailed;
            done(m_resultCode);
        });
}
