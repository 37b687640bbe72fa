// The detach action of browser docks and of docks other features add (tied to
// its dock by a "uuid" property), and the chat dock's first floating place
// beside the main frame.
#include "VEXBasic.h"

#include "VEXMainView.h"
#include "main-log.h"

#include <RIRDock.h>
#include <ui_RIRBasic.h>
#include <vex-ui-geometry.h>

#include <QAction>
#include <QDockWidget>

namespace {
const char *const kUuid = "uuid";
}

// The uuid is stored on both the action and the dock. The two slots below use it to find one from
// the other, so both properties must hold the same value.
void VEXBasic::CreateAdvancedButtonForBrowserDock(RIRDock *dock, const QString &uuid, bool forceDetachText)
{
    if (!dock)
        return;
    auto *action = new QAction(this);
    action->setObjectName(QStringLiteral("detachBtn"));
    action->setProperty(kUuid, uuid);
    // The action follows the lock state as it is at creation: with the docks locked, it starts
    // disabled.
    action->setEnabled(!Ui()->lockDocks->isChecked());
    // forceDetachText shows the text for a docked window even if the dock is floating at this
    // moment.
    SetAttachWindowBtnText(action, forceDetachText ? false : dock->isFloating());
    connect(action, &QAction::triggered, this, &VEXBasic::OnBrowserDockSeperatedBtnClicked);
    if (VEXDockTitle *title = dock->titleWidget()) {
        title->setHasCloseButton(true);
        // A docked dock that isn't a BrowserDock starts without a visible close button.
        title->setCloseButtonVisible(dock->inherits("BrowserDock") || dock->isFloating());
        title->setAdvButtonActions({action});
    }
    dock->setProperty(kUuid, uuid);
    connect(dock, &QDockWidget::topLevelChanged, this, &VEXBasic::OnBrowserDockTopLevelChanged);
}

// Runs whenever the dock is detached or attached, by whatever means, and keeps the action's text
// in step.
void VEXBasic::OnBrowserDockTopLevelChanged()
{
    auto *dock = qobject_cast<VEXDock *>(sender());
    if (!dock)
        return;
    const QString uuid = dock->property(kUuid).toString();
    VEXDockTitle *title = dock->titleWidget();
    if (!title)
        return;
    for (QAction *action : title->GetAdvButtonActions()) {
        if (action->property(kUuid).toString() == uuid) {
            SetAttachWindowBtnText(action, dock->isFloating());
            break;
        }
    }
    // After the first such change the close button is visible for every kind of dock handled here.
    title->setCloseButtonVisible(true);
}

void VEXBasic::OnBrowserDockSeperatedBtnClicked()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QString uuid = action->property(kUuid).toString();
    // The latest dock of that uuid: browser, added and business-platform docks alike.
    const QList<QDockWidget *> docks = otherDocks();
    // Searches from the end, so the dock listed last wins if two share a uuid.
    for (qsizetype i = docks.size() - 1; i >= 0; --i) {
        auto *dock = qobject_cast<VEXDock *>(docks[i]);
        if (!dock || dock->property(kUuid).toString() != uuid)
            continue;
        changeDockState(dock, action);
        // Done after the state change, and only for the dock that was found.
        if (VEXDockTitle *title = dock->titleWidget())
            title->updateTitle(QString());
        return;
    }
}

void VEXBasic::InitChatDockGeometry()
{
    VEXMainView *frame = VEXMainView::instance();
    auto *chat = Ui()->chatDock;
    if (!frame || !chat)
        return;
    // The point just right of the frame's top edge, in screen coordinates.
    const QPoint corner = frame->mapToGlobal(QPoint(frame->frameGeometry().width(), 0));
    chat->printChatGeometryLog(QStringLiteral("InitChatDockGeometry before"));
    // With the frame's origin at (100, 80) and a width of 1200, the corner is (1300, 80) and the
    // chat dock goes to (1305, 52), 300 wide and 817 high.
    chat->setGeometry(corner.x() + 5, corner.y() - 28, 300, 817);
    // Comes after the placement because it works on the position just set, which may lie beyond
    // the screen's edge when the frame is far to the right.
    vex_window_left_right_margin_fit(chat);
    chat->printChatGeometryLog(QStringLiteral("InitChatDockGeometry after"));
}
