#include "VEXRazeInfoBase.h"
#include "raze-info-constants.h"
#include "raze-info-log.h"

#include <ResolutionGuidePage.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <rir-app-text.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>

using namespace raze_info_constants;

VEXRazeInfoBase::VEXRazeInfoBase(VEXPlatformBase *platform, QWidget *parent)
    : VEXDialogView(parent, {}, VEXToplevelWidget::NoCreateWinId), m_platform(platform)
{
    Q_INIT_RESOURCE(raze_info);
    vex_add_css(this, {QStringLiteral("VEXLoadingBtn"), QStringLiteral("VEXRazeInfoBase")});
    setHasCloseButton(false);
    setResizeEnabled(false);
    if (m_platform)
        m_channelUuid = m_platform->getChannelUUID();
    connect(
        VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::channelRemoved, this,
        [this](const QString &uuid, const QVariantMap &) { onChannelRemoved(uuid); }, Qt::QueuedConnection);
    setFixedSize(calcSize(kDialogSize));
    initSize(calcSize(kDialogSize));
    resize(initialSize());
}

VEXRazeInfoBase::~VEXRazeInfoBase()
{
    hideLoading();
}

void VEXRazeInfoBase::onChannelRemoved(const QString &uuid)
{
    if (uuid != m_channelUuid)
        return;
    RAZE_INFO_LOG_INFO("the channel of the open live-information dialog was removed: closing it");
    vex_notify_close_modal_views_with_parent(this);
    close();
}

void VEXRazeInfoBase::updateStepTitle(QPushButton *button)
{
    VEXPlatformApi *manager = VEXPlatformApi::instance();
    const bool preparing = manager->getRazeStatus() == kPreparingRaze;
    vex_flush_style(button, "prepareRaze", preparing);
    if (!preparing)
        return;
    const int count = manager->getRazePlatformCount();
    const int order = m_platform ? m_platform->data().razeOrder : 0;
    button->setText(QString::fromUtf8(Str(order == count ? "Raze.Check.GoRaze" : "Next")));
    if (count >= 2)
        setWindowTitle(windowTitle() + QStringLiteral("(%1/%2)").arg(order).arg(count));
}

void VEXRazeInfoBase::showLoading(QWidget *target)
{
    hideLoading();
    m_loading = true;
    m_coveredWidget = target;

    auto *overlay = new QWidget(target);
    overlay->setObjectName(QString::fromLatin1(kLoadingBackground));
    // Its own native view stacks it above native children such as browsers.
    overlay->setAttribute(Qt::WA_DontCreateNativeAncestors);
    overlay->setAttribute(Qt::WA_NativeWindow);
    overlay->setAttribute(Qt::WA_StyledBackground);
    overlay->setGeometry(0, 0, target->width(), target->height());
    overlay->show();
    m_overlay = overlay;

    auto *layout = new QHBoxLayout(overlay);
    auto *button = new QPushButton(overlay);
    button->setObjectName(QString::fromLatin1(kLoadingButton));
    layout->addWidget(button);
    button->show();
    m_loadingEvent.startLoadingTimer(button, kLoadingIntervalMs);

    if (m_coveredWidget)
        m_coveredWidget->installEventFilter(this);
}

void VEXRazeInfoBase::hideLoading()
{
    m_loading = false;
    if (m_coveredWidget) {
        m_coveredWidget->removeEventFilter(this);
        m_coveredWidget = nullptr;
    }
    if (m_overlay) {
        m_loadingEvent.stopLoadingTimer();
        delete m_overlay.data();
        m_overlay = nullptr;
    }
}

QWidget *VEXRazeInfoBase::createResolutionButtonsFrame(bool business)
{
    return ResolutionGuidePage::createResolutionButtonsFrame(this, business);
}

void VEXRazeInfoBase::showResolutionGuide()
{
    ResolutionGuidePage::showResolutionGuideCloseAfterChange(this);
}

bool VEXRazeInfoBase::eventFilter(QObject *watched, QEvent *event)
{
    if (m_overlay && watched == m_coveredWidget && event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent *>(event)->size();
        m_overlay->setGeometry(0, 0, size.width(), size.height());
    }
    return VEXDialogView::eventFilter(watched, event);
}

void VEXRazeInfoBase::closeEvent(QCloseEvent *event)
{
    VEXDialogView::closeEvent(event);
}

void VEXRazeInfoBase::showEvent(QShowEvent *event)
{
    VEXDialogView::showEvent(event);
    if (m_platform)
        ResolutionGuidePage::checkResolution(this, m_channelUuid);
}
