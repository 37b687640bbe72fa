/*
 * Wraps a QDialog in the custom titled frame and decides how it closes and to whom it belongs
 * while modal. Window closes and done() both pass through m_closeEventCallback, which is handed
 * the close event in the first case and null in the second. exec() picks a parent, registers the
 * dialog as a modal view for the length of its event loop and unregisters it afterwards. The
 * titledView helpers share the m_d state and get first refusal on filtered and key events before
 * QDialog sees them.
 */
#include "VEXDialogView.h"

#include "VEXCustomMacWindow.h"
#include "vex-ui-modal.h"
#include "widgets-base.h"
#include "widgets-log.h"

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

VEXDialogView::VEXDialogView(QWidget *parent, Qt::WindowFlags flags, VEXToplevelWidget::CreateWinId createWinId)
    : VEXToplevelView<QDialog>(parent, flags, createWinId)
{
    vex::ui::titledView_setupForm(this, m_d, false, "VEXDialogView", "VEXDialogView", QSize(671, 398));
    // Default policy: run the normal close check and let done() go on. A replacement that returns
    // false for a null event keeps the dialog open when done() is called.
    m_closeEventCallback = [this](QCloseEvent *event) {
        callBaseCloseEvent(event);
        return true;
    };
    vex::ui::titledView_construct(this, this, m_d);
}

VEXDialogView::VEXDialogView(DialogInfo info, QWidget *parent, VEXToplevelWidget::CreateWinId createWinId)
    : VEXDialogView(parent, Qt::WindowFlags(), createWinId)
{
    // The delegated constructor has already built the form by now, so the setup there runs before
    // this info is stored.
    m_dialogInfo = info;
}

VEXDialogView::~VEXDialogView() = default;

void VEXDialogView::setHasMinButton(bool b)
{
    m_d.hasMinButton = b;
    customMacWindow()->setMinButtonHidden(!b);
}

void VEXDialogView::setHasMaxResButton(bool b)
{
    m_d.hasMaxResButton = b;
    customMacWindow()->setMaxButtonHidden(!b);
}

void VEXDialogView::setHasCloseButton(bool b)
{
    m_d.hasCloseButton = b;
    customMacWindow()->setCloseButtonHidden(!b);
}

void VEXDialogView::setNotRetainSizeWhenHidden(QWidget *w)
{
    if (!w)
        return;
    QSizePolicy policy = w->sizePolicy();
    // Without the retained size, the layout gives the widget's space to its neighbours while it is
    // hidden.
    policy.setRetainSizeWhenHidden(false);
    w->setSizePolicy(policy);
}

int VEXDialogView::titleBarHeight() const
{
    return vex::ui::titledView_titleBarHeight(m_d);
}

void VEXDialogView::windowStateChanged(QWindowStateChangeEvent *)
{
    flushMaxFullScreenStateStyle();
}

void VEXDialogView::callBaseCloseEvent(QCloseEvent *event)
{
    // QDialog::closeEvent rejects a visible dialog, which comes back through done() with a null
    // event. Returning here keeps the check and notifyClose() from running a second time.
    if (!event || !event->isAccepted())
        return;
    if (canCloseCheck()) {
        notifyClose();
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

void VEXDialogView::closeEvent(QCloseEvent *event)
{
    if (m_closeEventCallback)
        m_closeEventCallback(event);
}

void VEXDialogView::done(int result)
{
    if (m_closeEventCallback && !m_closeEventCallback(nullptr))
        return;
    QDialog::done(result);
}

void VEXDialogView::closeNoButton()
{
    VEXW_UI_STEP("VEXDialogView", "auto close dialog without button clicked", "");
    // 0 equals QDialog::Rejected, so exec() reports the same result as for a cancelled dialog. The
    // callback can still refuse this close.
    done(0);
}

int VEXDialogView::exec()
{
    // The dialog may be deleted while its event loop runs; the guarded pointer then turns null and
    // the pop below is skipped.
    QPointer<VEXDialogView> self(this);
    QPointer<QWidget> parent(parentWidget());

    QPointer<QWidget> candidate = parent;
    if (!candidate) {
        const QString name = objectName();
        const bool staysParentless = name.contains(QLatin1String("VEXLoginMainView")) ||
                                     name.contains(QLatin1String("VEXUpdateTipView")) ||
                                     name.contains(QLatin1String("noticeView"));
        if (!staysParentless)
            candidate = vex_get_main_view();
    }
    // An open modal view wins over an explicit parent and over the names exempted above, so nested
    // dialogs stack on the topmost one.
    if (vex_has_modal_view())
        candidate = vex_get_last_modal_view().data();

    // The last test matters when this dialog is itself the last modal view, since a widget can't
    // be its own parent.
    if (!m_keepParentOnExec && candidate && candidate.data() != parentWidget() && candidate.data() != this) {
        Qt::WindowFlags flags = windowFlags();
        if (VEXToplevelWidget::isAlwaysOnTop(candidate))
            flags |= Qt::WindowStaysOnTopHint;
        // The flags are passed again because setParent() with a parent alone would clear the
        // window flags and embed the dialog as a child. Reparenting also hides the widget;
        // QDialog::exec() shows it again.
        setParent(candidate, flags);
    }

    int result = 0;
    {
        vex::HotKeyLocker locker;
        if (self)
            vex_push_modal_view(self.data());
        result = QDialog::exec();
        if (self)
            vex_pop_modal_view(self.data());
    }
    return result;
}

bool VEXDialogView::eventFilter(QObject *object, QEvent *event)
{
    if (vex::ui::titledView_eventFilter(this, m_d, object, event))
        return true;
    return QDialog::eventFilter(object, event);
}

void VEXDialogView::keyPressEvent(QKeyEvent *event)
{
    if (vex::ui::titledView_keyPress(this, m_d, event))
        return;
    QDialog::keyPressEvent(event);
}

void VEXDialogView::keyReleaseEvent(QKeyEvent *event)
{
    if (vex::ui::titledView_keyRelease(event))
        return;
    QWidget::keyReleaseEvent(event);
}

void VEXDialogView::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
}

void VEXDialogView::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    emit resizing(event->size());
}

void VEXDialogView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    VEXW_INFO("libwidget", "VEXDialogView Show");
    disableWinSystemBorder();
    emit shown();
}

void VEXDialogView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (vex::ui::detail::appExiting())
        return;
    // Hands activation back to the window that owns the dialog, which may be the parent chosen in
    // exec(). Skipped during exit.
    if (QWidget *view = vex_get_toplevel_view(parentWidget(), nullptr))
        view->activateWindow();
}
