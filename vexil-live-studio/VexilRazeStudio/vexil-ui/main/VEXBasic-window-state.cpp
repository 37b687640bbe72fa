// The product window's state beside its frame: always on top, the status
// panel that follows the frame and goes with it while it is hidden, the
// mixer areas' margins beside their scroll bars, and the start-up banner
// that parents alerts asked for before it is on screen.
#include "VEXBasic.h"

#include "VEXMainView.h"
#include "main-log.h"

#include <VEXBasicStatusBar.h>
#include <VEXLaunchWizardView.h>
#include <VEXToplevelView.h>
#include <platform.h>
#include <ui_RIRBasic.h>

#include <vex-async.h>
#include <vex-frontend-api.h>

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {
// The margins of a mixer area's content, with its scroll bar shown or not.
void setMixerMargins(QScrollArea *area, QScrollBar *bar, const QMargins &shown, const QMargins &hidden)
{
    QWidget *content = area->widget();
    if (content && content->layout())
        content->layout()->setContentsMargins(bar->isVisibleTo(area) ? shown : hidden);
}

// While an alert runs over the launch wizard, the alert stays in front of it. A bare X server
// stacks whatever is mapped or raised last on top, and the wizard comes to the front again
// after the alert has opened over it (it raises itself, its window is made again for its
// page), which left the alert hidden under it.
class AlertsOverWizard : public QObject
{
public:
    explicit AlertsOverWizard(QWidget *wizard) : QObject(wizard), m_wizard(wizard) { wizard->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_wizard) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::WinIdChange:
            case QEvent::WindowActivate:
            case QEvent::ZOrderChange:
                QMetaObject::invokeMethod(this, &AlertsOverWizard::raiseAlerts, Qt::QueuedConnection);
                break;
            default:
                break;
            }
        }
        return false;
    }

    // The visible dialogs opened over the wizard come to the front, the last one active.
    void raiseAlerts()
    {
        if (!m_wizard || vex_get_app_exiting())
            return;
        QWidget *last = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            QWidget *parent = widget->parentWidget();
            if (widget != m_wizard && widget->isVisible() && qobject_cast<QDialog *>(widget) && parent &&
                parent->window() == m_wizard) {
                widget->raise();
                last = widget;
            }
        }
        if (last)
            last->activateWindow();
    }

private:
    QPointer<QWidget> m_wizard;
};

// Runs the alert with the wizard as its parent, keeping it in front of the wizard while it runs.
void alertOverWizard(QWidget *wizard, const std::function<void(QWidget *)> &fn)
{
    if (!wizard) {
        fn(nullptr);
        return;
    }
    QPointer<AlertsOverWizard> keeper = new AlertsOverWizard(wizard);
    // Once the alert is open (a modal alert runs its own loop inside fn).
    QMetaObject::invokeMethod(keeper.data(), &AlertsOverWizard::raiseAlerts, Qt::QueuedConnection);
    fn(wizard);
    delete keeper.data();
}
} // namespace

void VEXBasic::initWindowStateReactions()
{
    if (m_mainView)
        m_mainView->installEventFilter(this);
    Ui()->previewXContainer->installEventFilter(this);
    installEventFilter(this);

    // The scroll area shows or hides a bar after its range changed, in a queued
    // step of its own; the margins follow once that has run.
    Ui_RIRBasic *form = Ui();
    QScrollArea *horizontal = form->hMixerScrollArea;
    QScrollArea *vertical = form->vMixerScrollArea;
    auto horizontalMargins = [horizontal] {
        if (!vex_get_app_exiting())
            setMixerMargins(horizontal, horizontal->verticalScrollBar(), QMargins(3, 1, 0, 1), QMargins(3, 1, 9, 1));
    };
    auto verticalMargins = [vertical] {
        if (!vex_get_app_exiting())
            setMixerMargins(vertical, vertical->horizontalScrollBar(), QMargins(14, 0, 20, 10),
                            QMargins(14, 0, 20, 20));
    };
    connect(horizontal->verticalScrollBar(), &QScrollBar::rangeChanged, this, horizontalMargins, Qt::QueuedConnection);
    connect(vertical->horizontalScrollBar(), &QScrollBar::rangeChanged, this, verticalMargins, Qt::QueuedConnection);
}

void VEXBasic::updateMainViewAlwayTop()
{
    QAction *action = Ui()->actionAlwaysOnTop;
    if (!action || !action->isChecked())
        return;
    QPointer<QAction> guardedAction(action);
    QPointer<VEXMainView> frame(m_mainView);
    QObject *app = qApp;
    QMetaObject::invokeMethod(
        app,
        [guardedAction, frame] {
            if (guardedAction)
                SetAlwaysOnTop(frame.data(), true);
        },
        Qt::QueuedConnection);
}

void VEXBasic::statusPanelFollowsFrame()
{
    moveStatusPanel();
    QMetaObject::invokeMethod(this, &VEXBasic::moveStatusPanel, Qt::QueuedConnection);
}

void VEXBasic::resizeEvent(QResizeEvent *event)
{
    if (m_statusPanel && m_statusPanel->isVisible())
        statusPanelFollowsFrame();
    if (m_previewTitle)
        m_previewTitle->CustomResize();
    RIRBasic::resizeEvent(event);
}

bool VEXBasic::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_mainView && type == QEvent::Move) {
        if (m_statusPanel && m_statusPanel->isVisible())
            statusPanelFollowsFrame();
    } else if (watched == m_statusPanel && (type == QEvent::Show || type == QEvent::Hide)) {
        const bool open = type == QEvent::Show;
        if (QAction *stats = Ui()->stats)
            stats->setChecked(open);
        if (auto *bar = m_mainView ? qobject_cast<VEXBasicStatusBar *>(m_mainView->statusBar()) : nullptr)
            bar->setStatsOpen(open);
    } else if (type == QEvent::Resize && watched == Ui()->previewXContainer) {
        updateProgramLayoutMargin();
    } else if (type == QEvent::CursorChange && watched == this) {
        return true;
    }
    return RIRBasic::eventFilter(watched, event);
}

void VEXBasic::statusPanelFollowsFrameShown(bool shown)
{
    if (!shown) {
        if (m_statusPanel && m_statusPanel->isVisible()) {
            m_statusPanelHiddenWithFrame = true;
            toggleStatusPanel(0);
        }
        return;
    }
    if (m_statusPanelHiddenWithFrame) {
        m_statusPanelHiddenWithFrame = false;
        toggleStatusPanel(1);
    }
}

QWidget *VEXBasic::pendingBanner()
{
    auto *wizard = qobject_cast<VEXLaunchWizardView *>(vex_get_banner_widget());
    return wizard && wizard->isNeedShow() ? wizard : nullptr;
}

bool VEXBasic::alertParentFromBanner(const std::function<void(QWidget *)> &fn)
{
    QWidget *banner = pendingBanner();
    if (!banner) {
        // A wizard already on screen takes the alert at once, so that it is not hidden under it.
        for (QWidget *shown : QApplication::topLevelWidgets()) {
            if (qobject_cast<VEXLaunchWizardView *>(shown) && shown->isVisible() && !vex_get_app_exiting()) {
                VEX_LOG_INFO(MAIN_UPDATE_MODULE, "vex_get_banner_widget object is shown");
                alertOverWizard(shown, fn);
                return true;
            }
        }
        VEX_LOG_INFO(MAIN_UPDATE_MODULE, "vex_get_banner_widget object is empty");
        return false;
    }
    VEX_LOG_INFO(MAIN_UPDATE_MODULE, "vex_get_banner_widget object is existed");
    QPointer<VEXShowWatcher> watcher = new VEXShowWatcher(banner);
    QPointer<QWidget> watched(banner);
    connect(
        watcher, &VEXShowWatcher::signalShow, this,
        [watcher, watched, fn](QWidget *) {
            VEX_LOG_INFO(MAIN_UPDATE_MODULE, "VEXShowWatcher notify banner show event");
            if (watcher)
                watcher->deleteLater();
            alertOverWizard(watched.data(), fn);
            if (!vex_get_app_exiting() && watched) {
                watched->activateWindow();
                watched->raise();
            }
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    return true;
}
