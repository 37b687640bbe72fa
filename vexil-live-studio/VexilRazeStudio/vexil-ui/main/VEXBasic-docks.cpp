// Docks: the detach action of each fixed dock's title bar, moving a dock
// between its place and a window of its own, and the lock that disables it.
#include "VEXBasic.h"

#include "main-log.h"

#include <RIRDock.h>
#include <ui_RIRBasic.h>
#include <vex-performance.h>

#include <QAction>
#include <QShortcut>

namespace {
constexpr int kDetachNudge = 20;
constexpr int kDetachNear = 19;
} // namespace

void VEXBasic::SetAttachWindowBtnText(QAction *action, bool floating)
{
    if (!action)
        return;
    action->setText(QTStr(floating ? "main.mainframe.tooltip.reattach" : "main.mainframe.tooltip.detach"));
}

QAction *VEXBasic::createDetachAction(VEXDock *dock, QWidget *parent)
{
    auto *action = new QAction(parent);
    action->setObjectName(QStringLiteral("detachBtn"));
    SetAttachWindowBtnText(action, dock->isFloating());
    return action;
}

void VEXBasic::initConnect()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "initConnect", __FILE__, __LINE__, "");
    Ui_RIRBasic *form = Ui();
    m_sceneDetach = createDetachAction(form->scenesDock, form->scenesDock);
    connect(m_sceneDetach, &QAction::triggered, this, &VEXBasic::OnSceneDockSeperatedBtnClicked);
    connect(form->scenesDock, &QDockWidget::topLevelChanged, this, &VEXBasic::OnSceneDockTopLevelChanged);

    m_sourceDetach = createDetachAction(form->sourcesDock, form->sourcesDock);
    connect(m_sourceDetach, &QAction::triggered, this, &VEXBasic::OnSourceDockSeperatedBtnClicked);
    connect(form->sourcesDock, &QDockWidget::topLevelChanged, this, &VEXBasic::OnSourceDockTopLevelChanged);

    m_chatDetach = createDetachAction(form->chatDock, form->chatDock);
    connect(m_chatDetach, &QAction::triggered, this, &VEXBasic::OnChatDockSeperatedBtnClicked);
    connect(form->chatDock, &QDockWidget::topLevelChanged, this, &VEXBasic::OnChatDockTopLevelChanged);
    form->chatDock->setAttribute(Qt::WA_NativeWindow);
    // A floating chat is a window with a close button: Escape closes it as the side bar's chat button
    // does (hidden, "vis" left as it is), also while its page has the keyboard.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), form->chatDock);
    escape->setContext(Qt::WindowShortcut);
    escape->setEnabled(form->chatDock->isFloating());
    connect(form->chatDock, &QDockWidget::topLevelChanged, escape, &QShortcut::setEnabled);
    connect(escape, &QShortcut::activated, form->chatDock, [dock = form->chatDock] {
        if (dock->isFloating() && dock->isVisible())
            dock->hide();
    });

    for (auto [dock, action] : {std::pair<VEXDock *, QAction *>{form->scenesDock, m_sceneDetach},
                                {form->sourcesDock, m_sourceDetach},
                                {form->chatDock, m_chatDetach}}) {
        if (VEXDockTitle *title = dock->titleWidget()) {
            title->setHasCloseButton(true);
            title->setCloseButtonVisible(dock == form->chatDock || dock->isFloating());
            title->setAdvButtonActions({action});
        }
    }
    initDockTitleButtons();
}

QList<VEXDock *> VEXBasic::fixedDocks() const
{
    Ui_RIRBasic *form = Ui();
    return {form->scenesDock, form->sourcesDock, form->mixerDock, form->chatDock};
}

void VEXBasic::changeDockState(VEXDock *dock, QAction *action)
{
    if (!dock)
        return;
    const bool browser = dock->inherits("BrowserDock");
    const bool floating = dock->isFloating();
    SetAttachWindowBtnText(action, !floating);
    if (VEXDockTitle *title = dock->titleWidget())
        title->setCloseButtonVisible(browser || !floating);
    if (floating) {
        dock->switching = true;
        dock->setFloating(false);
    } else {
        SetDocksMovePolicy(dock);
    }
    if (dock->isHidden())
        dock->show();
}

void VEXBasic::SetDocksMovePolicy(VEXDock *dock)
{
    if (!dock || dock->isFloating())
        return;
    const QPoint docked = mapToGlobal(dock->pos());
    dock->switching = true;
    dock->setFloating(true);
    docksMovePolicy(dock, docked);
}

void VEXBasic::docksMovePolicy(VEXDock *dock, const QPoint &point)
{
    if (!dock)
        return;
    const QPoint now = dock->pos();
    if (std::abs(now.x() - point.x()) <= kDetachNear && std::abs(now.y() - point.y()) <= kDetachNear)
        dock->move(point + QPoint(kDetachNudge, kDetachNudge));
}

void VEXBasic::OnSceneDockSeperatedBtnClicked()
{
    changeDockState(Ui()->scenesDock, m_sceneDetach);
}

void VEXBasic::OnSourceDockSeperatedBtnClicked()
{
    changeDockState(Ui()->sourcesDock, m_sourceDetach);
}

void VEXBasic::OnMixerDockSeperateBtnClicked()
{
    changeDockState(Ui()->mixerDock, m_mixerDetach);
}

void VEXBasic::OnChatDockSeperatedBtnClicked()
{
    changeDockState(Ui()->chatDock, m_chatDetach);
}

void VEXBasic::OnSceneDockTopLevelChanged()
{
    SetAttachWindowBtnText(m_sceneDetach, Ui()->scenesDock->isFloating());
}

void VEXBasic::OnSourceDockTopLevelChanged()
{
    SetAttachWindowBtnText(m_sourceDetach, Ui()->sourcesDock->isFloating());
}

void VEXBasic::OnMixerDockLocationChanged()
{
    SetAttachWindowBtnText(m_mixerDetach, Ui()->mixerDock->isFloating());
}

void VEXBasic::OnChatDockTopLevelChanged()
{
    SetAttachWindowBtnText(m_chatDetach, Ui()->chatDock->isFloating());
    if (VEXDockTitle *title = Ui()->chatDock->titleWidget())
        title->setCloseButtonVisible(true);
}

QList<QDockWidget *> VEXBasic::otherDocks() const
{
    const QList<VEXDock *> fixed = fixedDocks();
    QList<QDockWidget *> docks;
    for (QDockWidget *dock : findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly)) {
        if (fixed.contains(qobject_cast<VEXDock *>(dock)) || dock == ControlsDock() || dock == StatsDock())
            continue;
        docks.append(dock);
    }
    return docks;
}

void VEXBasic::setDockDetachEnabled(bool locked)
{
    for (VEXDock *dock : fixedDocks())
        if (VEXDockTitle *title = dock->titleWidget())
            title->setAdvButtonActionsEnabledByObjName(QStringLiteral("detachBtn"), !locked);
    for (QDockWidget *dock : otherDocks())
        if (auto *rirDock = qobject_cast<RIRDock *>(dock); rirDock && rirDock->titleWidget())
            rirDock->titleWidget()->setAdvButtonActionsEnabledByObjName(QStringLiteral("detachBtn"), !locked);
}

void VEXBasic::setDocksVisibleProperty()
{
    for (VEXDock *dock : fixedDocks())
        dock->setProperty("vis", dock->isVisible());
}

void VEXBasic::setDocksVisible(bool visible)
{
    QList<QDockWidget *> docks;
    for (VEXDock *dock : fixedDocks())
        docks.append(dock);
    docks += otherDocks();
    for (QDockWidget *dock : docks) {
        auto *vexDock = qobject_cast<VEXDock *>(dock);
        if (vexDock && vexDock->isFloating())
            setDockDisplayAsynchronously(vexDock, visible);
    }
}

void VEXBasic::setDockDisplayAsynchronously(VEXDock *dock, bool visible)
{
    if (!dock)
        return;
    if (visible && dock->property("vis").toBool()) {
        QPointer<VEXDock> guarded(dock);
        QMetaObject::invokeMethod(
            this,
            [guarded] {
                if (guarded)
                    guarded->show();
            },
            Qt::QueuedConnection);
        return;
    }
    dock->hide();
}
