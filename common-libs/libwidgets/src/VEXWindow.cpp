/*
 * Runs a top-level window whose title bar, key handling and event filter are handled by the shared
 * vex::ui titledView functions, all given the state in m_d. Filtered events and keys go to those
 * functions first and reach the Qt base only when they return false. Closing goes through a stored
 * callback, which by default leads to callBaseCloseEvent. Hiding passes activation on to another
 * window.
 */
#include "VEXWindow.h"

#include "VEXCustomMacWindow.h"
#include "vex-ui-modal.h"
#include "widgets-base.h"
#include "widgets-log.h"

#include <QKeyEvent>
#include <QResizeEvent>

VEXWindow::VEXWindow(QWidget *parent, Qt::WindowFlags flags, VEXToplevelWidget::CreateWinId createWinId)
    : VEXToplevelView<QWidget>(parent, flags, createWinId)
{
    vex::ui::titledView_setupForm(this, m_d, true, "VEXWindow", "VEXWindow", QSize(768, 549));
    // The default close path. closeEvent drops the returned bool, so only the event's accepted
    // flag tells Qt whether the window may close.
    m_closeEventCallback = [this](QCloseEvent *event) {
        callBaseCloseEvent(event);
        return true;
    };
    vex::ui::titledView_construct(this, this, m_d);
}

VEXWindow::~VEXWindow() = default;

void VEXWindow::setHasMinButton(bool b)
{
    m_d.hasMinButton = b;
    customMacWindow()->setMinButtonHidden(!b);
}

void VEXWindow::setHasMaxResButton(bool b)
{
    m_d.hasMaxResButton = b;
    customMacWindow()->setMaxButtonHidden(!b);
}

void VEXWindow::setHasCloseButton(bool b)
{
    m_d.hasCloseButton = b;
    customMacWindow()->setCloseButtonHidden(!b);
}

void VEXWindow::setNotRetainSizeWhenHidden(QWidget *w)
{
    if (!w)
        return;
    // sizePolicy() returns a copy, so the change takes effect only when it is set back.
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(false);
    w->setSizePolicy(policy);
}

int VEXWindow::titleBarHeight() const
{
    return vex::ui::titledView_titleBarHeight(m_d);
}

void VEXWindow::windowStateChanged(QWindowStateChangeEvent *)
{
    flushMaxFullScreenStateStyle();
}

void VEXWindow::callBaseCloseEvent(QCloseEvent *event)
{
    if (!event || !event->isAccepted())
        return;
    if (canCloseCheck()) {
        // Listeners are told only after canCloseCheck() has agreed, and before QWidget handles the
        // event.
        notifyClose();
        QWidget::closeEvent(event);
    } else {
        event->ignore();
    }
}

void VEXWindow::closeEvent(QCloseEvent *event)
{
    if (m_closeEventCallback)
        m_closeEventCallback(event);
}

bool VEXWindow::eventFilter(QObject *object, QEvent *event)
{
    if (vex::ui::titledView_eventFilter(this, m_d, object, event))
        return true;
    return QObject::eventFilter(object, event);
}

void VEXWindow::keyPressEvent(QKeyEvent *event)
{
    if (vex::ui::titledView_keyPress(this, m_d, event))
        return;
    QWidget::keyPressEvent(event);
}

void VEXWindow::keyReleaseEvent(QKeyEvent *event)
{
    if (vex::ui::titledView_keyRelease(event))
        return;
    QWidget::keyReleaseEvent(event);
}

void VEXWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
}

void VEXWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resizing(event->size());
}

void VEXWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    VEXW_INFO("libwidget", "VEXWindow Show");
    disableWinSystemBorder();
    emit shown();
}

void VEXWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (vex::ui::detail::appExiting())
        return;
    if (QWidget *parent = parentWidget()) {
        // The parent may itself be a child widget, so its enclosing window is the one activated.
        parent->window()->activateWindow();
    } else if (QPointer<QWidget> main = vex_get_main_view()) {
        main->activateWindow();
    }
}
