// Dual output: the switch with its checks, the stored mode, the title bar over
// the previews, the vertical preview beside the horizontal one and the count
// of active outputs that blocks the switch.
#include "VEXBasic.h"

#include "VEXDualOutputTitle.h"
#include "VEXMainView.h"
#include "main-log.h"
#include "main-constants.h"

#include <RIRApp.h>
#include <RIRBasicPreview.h>
#include <RIRPreviewScaling.h>
#include <SourceTree.h>
#include <VEXSceneitemMapManager.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <channel-data.h>
#include <VEXPreviewMaskWidget.h>
#include <ui_RIRBasic.h>

#include <vex-async.h>
#include <vex-ui-modal.h>

#include <rir/rir-output.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QGridLayout>
#include <algorithm>
#include <memory>
#include <QScrollBar>

namespace cfg = vex::config::main;

namespace {
constexpr int kDualOutputFeature = 16;
const char *const kDualOutputSection = "DualOutputConfig";
} // namespace

bool VEXBasic::OutputPlatformsAllowMultitrack()
{
    const std::list<VEXPlatformBase *> platforms = VEXPlatformApi::instance()->getActivePlatforms();
    if (platforms.empty())
        return true;
    if (platforms.size() > 1)
        return false;
    const VEXPlatformBase *platform = platforms.front();
    if (platform->getChannelType() == channel_data::RTMPType && platform->getChannelName() == QLatin1String("Twitch"))
        return true;
    return platform->getServiceType() == int(VEXServiceType::Twitch);
}

bool VEXBasic::OutputShoppingLiveChosen()
{
    return VEXPlatformApi::instance()->isPlatformActived(VEXServiceType::OrbinVudizaraRaze);
}

void VEXBasic::InitDualOutputEnabled()
{
    config_t *global = GetGlobalConfig();
    if (global && config_get_bool(global, kDualOutputSection, "showMode")) {
        if (!setDualOutputEnabled(true, false)) {
            config_set_bool(global, kDualOutputSection, "showMode", false);
            if (m_mainView)
                m_mainView->updateSideBarButtonStyle(kDualOutputFeature, false);
        }
        // The title's platform icons follow the channels once they are loaded (once).
        if (m_dualOutputTitle) {
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = connect(
                VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::toDoinitialize, m_dualOutputTitle.data(),
                [title = m_dualOutputTitle, connection] {
                    QObject::disconnect(*connection);
                    if (title)
                        title->initPlatformIcon();
                },
                Qt::QueuedConnection);
        }
    }
    // The active-output connections are the constructor's: restoring twice never doubles them.
}

void VEXBasic::changeOutputCount(int step)
{
    RIRBasic::changeOutputCount(step);
    // Output callbacks call this from librir's threads.
    QMetaObject::invokeMethod(
        this,
        [this, step] {
            m_activeOutputCount += step;
            if (m_activeOutputCount >= 1 && !m_outputActive) {
                m_outputActive = true;
                emit sigOutputActiveChanged(true);
            } else if (m_activeOutputCount < 0) {
                m_activeOutputCount = 0;
            } else if (m_activeOutputCount == 0 && m_outputActive) {
                m_outputActive = false;
                emit sigOutputActiveChanged(false);
            }
        },
        Qt::AutoConnection);
}

void VEXBasic::onDualOutputClicked()
{
    if (!InterruptPrevTransiton()) {
        setDualOutputEnabled(!vex_is_dual_output_on(), true);
        return;
    }
    QPointer<VEXBasic> self(this);
    QMetaObject::invokeMethod(
        qApp,
        [self] {
            if (self)
                self->setDualOutputEnabled(!vex_is_dual_output_on(), true);
        },
        Qt::QueuedConnection);
}

bool VEXBasic::checkStudioMode()
{
    if (!PreviewProgramMode())
        return true;
    const auto answer =
        VEXAlertView::question(vex_get_toplevel_view(this, m_mainView), QTStr("DualOutput.Title"),
                               QTStr("DualOutput.CloseStudioMode"), QDialogButtonBox::Yes | QDialogButtonBox::No);
    // Only No keeps studio mode; any other answer (Escape and the window's close included) leaves it.
    if (answer == QDialogButtonBox::No)
        return false;
    SetPreviewProgramMode(false);
    return true;
}

bool VEXBasic::setDualOutputEnabled(bool enabled, bool invokeCore)
{
    if (invokeCore) {
        if (rir_video_active()) {
            const char *name = vex_get_active_output_name(0);
            VEXAlertView::warning(this, QTStr("DualOutput.Title"),
                                  QTStr("DualOutput.3rd.Plugin.In.Using").arg(QString::fromUtf8(name ? name : "")),
                                  QDialogButtonBox::Ok, QDialogButtonBox::Ok);
            return false;
        }
        if (vex_is_dual_output_on() == enabled)
            return true;
    }
    if (enabled && !checkStudioMode()) {
        if (!invokeCore)
            vex_set_dual_output_on(false);
        return false;
    }
    if (invokeCore)
        vex_set_dual_output_on(enabled);
    MAIN_LOG_INFO("dual output %s", enabled ? "on" : "off");
    emit sigOpenDualOutput(enabled);
    if (RIRStudioAPI *api = getApi())
        api->on_event(vex_frontend_event(enabled ? 26 : 27), {});
    if (config_t *global = GetGlobalConfig()) {
        config_set_bool(global, kDualOutputSection, "showMode", enabled);
        config_save_safe(global, "tmp", nullptr);
    }
    if (m_mainView) {
        m_mainView->updateSideBarButtonStyle(kDualOutputFeature, enabled);
        m_mainView->setStudioModeDimmed(enabled);
    }
    Ui()->actionStudioMode->setEnabled(!enabled);

    if (invokeCore)
        ResetVideo();
    ResetOutputs();
    showDualOutputTitle(enabled);

    if (enabled) {
        if (Ui()->previewDisabledWidget->isVisible()) {
            setHorizontalPreviewEnabled(true);
            EnablePreviewDisplay(true);
        }
        Ui()->widgetPreviewContainer->show();
        if (m_dualOutputTitle)
            m_dualOutputTitle->showHorizontalDisplay(true);
        showVerticalDisplay(true);
        // Multitrack video does not run with dual output: it stays off in the profile
        // (written with the profile's next save).
        config_set_bool(Config, "Stream1", "EnableMultitrackVideo", false);
    } else {
        RemoveVerticalVideo();
        if (Ui()->widgetPreviewContainer->isHidden())
            Ui()->widgetPreviewContainer->show();
        showVerticalDisplay(false);
    }
    ShowAudioMixerAudioTrackTips(enabled);
    return true;
}

void VEXBasic::showDualOutputTitle(bool show)
{
    QMargins margins = Ui()->horizontalLayout_2->contentsMargins();
    // The title takes up to 10 px of the margin once, however often it is shown
    // again, and hiding it gives back exactly the margin it found.
    if (show) {
        if (m_dualOutputTitle) {
            m_dualOutputTitle->deleteLater();
        } else {
            m_marginBeforeDualTitle = margins.top();
            margins.setTop(std::max(0, margins.top() - 10));
        }
        m_dualOutputTitle = new VEXDualOutputTitle(Ui()->previewContainer);
        Ui()->verticalLayout_3->insertWidget(0, m_dualOutputTitle, 0, Qt::AlignTop);
        m_dualOutputTitle->setVisible(true);
    } else if (m_dualOutputTitle) {
        margins.setTop(m_marginBeforeDualTitle);
        m_dualOutputTitle->hide();
        m_dualOutputTitle->deleteLater();
        m_dualOutputTitle = nullptr;
    }
    Ui()->horizontalLayout_2->setContentsMargins(margins);
    Ui()->previewContainer->repaint();
}

void VEXBasic::repaintPreviewsLater()
{
    Ui()->previewContainer->repaint();
    vex_async_invoke(this, [this] { Ui()->previewContainer->repaint(); });
}

void VEXBasic::showHorizontalDisplay(bool show)
{
    Ui()->widgetPreviewContainer->setVisible(show);
    if (!show)
        repaintPreviewsLater();
    if (m_dualOutputTitle)
        m_dualOutputTitle->showHorizontalDisplay(show);
}

void VEXBasic::buildVerticalPreview()
{
    RIRBasicPreview *display = CreateVerticalDisplay();
    m_verticalContainer = new QWidget(Ui()->previewContainer);
    m_verticalContainer->setObjectName(QStringLiteral("verticalPreviewContainer"));
    m_verticalContainer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Ui()->perviewLayoutHrz->addWidget(m_verticalContainer, 0);

    auto *grid = new QGridLayout(m_verticalContainer);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    createVerticalPreviewMaskWidget();
    display->show();
    grid->addWidget(m_verticalPreviewMask, 0, 0);
    m_verticalYScroll = new QScrollBar(Qt::Vertical, m_verticalContainer);
    m_verticalYScroll->setObjectName(QStringLiteral("previewYScrollBarV"));
    grid->addWidget(m_verticalYScroll, 0, 1);

    m_verticalXBarArea = new QWidget(m_verticalContainer);
    auto *xArea = new QVBoxLayout(m_verticalXBarArea);
    xArea->setSpacing(0);
    xArea->setContentsMargins(0, 0, 0, 0);
    m_verticalXScroll = new QScrollBar(Qt::Horizontal, m_verticalXBarArea);
    m_verticalXScroll->setObjectName(QStringLiteral("previewXScrollBarV"));
    m_verticalXScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_verticalXScroll->setRange(-200, 200);
    m_verticalXScroll->setSingleStep(10);
    m_verticalXScroll->setPageStep(100);
    xArea->addWidget(m_verticalXScroll);
    grid->addWidget(m_verticalXBarArea, 1, 0);
    SetVerticalPreviewScrollBars(m_verticalXScroll, m_verticalYScroll);

    m_verticalScaleRow = new QHBoxLayout;
    m_verticalScaleRow->setSpacing(10);
    auto *percent = new RIRPreviewScalingLabel(m_verticalXBarArea);
    percent->setObjectName(QStringLiteral("previewScalePercentV"));
    percent->setText(QStringLiteral("100%"));
    percent->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_verticalScaling = new RIRPreviewScalingComboBox(m_verticalXBarArea);
    m_verticalScaling->setObjectName(QStringLiteral("previewScalingModeV"));
    m_verticalScaling->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_verticalScaling->setProperty("isVerticalPreview", true);
    m_verticalScaling->addItem(QTStr("Basic.MainMenu.Edit.Scale.Window"));
    m_verticalScaling->addItem(QTStr("Basic.MainMenu.Edit.Scale.Canvas"));
    m_verticalScaleRow->addWidget(percent);
    m_verticalScaleRow->addWidget(m_verticalScaling);
    m_verticalScaleRow->addStretch();
    xArea->addLayout(m_verticalScaleRow);

    const bool zoom = PreviewZoomEnabled();
    m_verticalXBarArea->setVisible(zoom);
    connect(display, &RIRBasicPreview::scalingChanged, percent, &RIRPreviewScalingLabel::PreviewScaleChanged);
    connect(display, &RIRBasicPreview::scalingChanged, m_verticalScaling,
            &RIRPreviewScalingComboBox::PreviewScaleChanged);
    connect(display, &RIRBasicPreview::fixedScalingChanged, m_verticalScaling,
            &RIRPreviewScalingComboBox::PreviewFixedScalingChanged);
    connect(display, &RIRBasicPreview::fixedScalingChanged, this, [this](bool fixed) {
        m_verticalFixedScaling = fixed;
        const bool shown = PreviewZoomEnabled() && fixed;
        m_verticalXScroll->setVisible(shown);
        m_verticalYScroll->setVisible(shown);
        alignScalingRows();
    });
    connect(m_verticalScaling, &QComboBox::currentIndexChanged, this, &RIRBasic::PreviewScalingModeChanged);
    connect(this, &RIRBasic::CanvasResizedV, m_verticalScaling, &RIRPreviewScalingComboBox::CanvasResized);
    connect(this, &RIRBasic::OutputResizedV, m_verticalScaling, &RIRPreviewScalingComboBox::OutputResized);
    connect(m_verticalXScroll, &QScrollBar::valueChanged, display, &RIRBasicPreview::XScrollBarMoved);
    connect(m_verticalYScroll, &QScrollBar::valueChanged, display, &RIRBasicPreview::YScrollBarMoved);

    m_verticalScaling->CanvasResized(uint32_t(config_get_uint(Config, cfg::kSectionVideo, cfg::kBaseCXV)),
                                     uint32_t(config_get_uint(Config, cfg::kSectionVideo, cfg::kBaseCYV)));
    m_verticalScaling->OutputResized(uint32_t(config_get_uint(Config, cfg::kSectionVideo, cfg::kOutputCXV)),
                                     uint32_t(config_get_uint(Config, cfg::kSectionVideo, cfg::kOutputCYV)));
    if (display->IsFixedScaling()) {
        emit display->fixedScalingChanged(true);
    } else {
        m_verticalFixedScaling = false;
        m_verticalXScroll->hide();
        m_verticalYScroll->hide();
    }
    emit display->scalingChanged(display->GetScalingAmount());
}

void VEXBasic::productSourceLoaded()
{
    updateSourceIcon();
}

void VEXBasic::updateSourceIcon()
{
    if (vex_is_dual_output_on())
        Ui()->sources->updateVisIconVisibleWhenDualoutput();
}

void VEXBasic::showVerticalDisplay(bool show)
{
    if (!m_verticalContainer) {
        buildVerticalPreview();
        m_verticalContainer->setVisible(show);
        alignScalingRows();
    } else {
        m_verticalContainer->setVisible(show);
    }
    if (m_verticalPreviewMask)
        m_verticalPreviewMask->setVisible(show);
    verticalPreviewShown = show;
    if (!show)
        repaintPreviewsLater();
    if (m_dualOutputTitle)
        m_dualOutputTitle->showVerticalDisplay(show);
}

void VEXBasic::alignScalingRows()
{
    if (!m_verticalScaleRow)
        return;
    const bool vertical = m_verticalXScroll && m_verticalXScroll->isVisibleTo(m_verticalContainer);
    QScrollBar *horizontalBar = Ui()->previewXScrollBar;
    const bool horizontal = horizontalBar && horizontalBar->isVisibleTo(Ui()->previewContainer);
    int horizontalTop = 6;
    int verticalTop = 6;
    if (vertical && !horizontal)
        horizontalTop = m_verticalXScroll->height() + 6;
    else if (horizontal && !vertical)
        verticalTop = horizontalBar->height() + 6;
    Ui()->horizontalLayout_5->setContentsMargins(0, horizontalTop, 0, 0);
    m_verticalScaleRow->setContentsMargins(0, verticalTop, 0, 0);
}
