/*
 * Builds and runs the frame shared by titled windows: a title bar with its label and buttons, a
 * separator line and a content area, stacked in one vertical layout. The functions hold no state
 * of their own; they work on a host widget and a VEXTitledViewData that the caller keeps.
 * titledView_setupForm() must run first, since it creates the widgets the others dereference, and
 * titledView_construct() then ties them to the host and the native window controller. The setters
 * store a flag or size in the data and apply it to the widgets at once. The event functions at the
 * end return whether the caller should treat the event as handled.
 */
#include "VEXTitledView.h"

#include "VEXCustomMacWindow.h"
#include "VEXToplevelView.h"
#include "vex-ui-css.h"
#include "vex-ui-geometry.h"

#include <QApplication>
#include <QChildEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace vex::ui {

// Creates the widget tree and fills d with pointers to it. Everything is parented below host,
// which therefore owns it. An object name already set on host is kept; defaultName is used only
// for an empty one.
void titledView_setupForm(QWidget *host, VEXTitledViewData &d, bool laidOutTitleBar, const char *defaultName,
                          const char *context, const QSize &initialSize)
{
    if (host->objectName().isEmpty())
        host->setObjectName(QString::fromLatin1(defaultName));
    host->resize(initialSize);

    d.mainLayout = new QVBoxLayout(host);
    d.mainLayout->setObjectName(QStringLiteral("mainLayout"));
    d.mainLayout->setSpacing(0);
    d.mainLayout->setContentsMargins(0, 0, 0, 0);

    auto *titleBar = new VEXTransparentForMouseEvents<QFrame>(host);
    d.titleBar = titleBar;
    titleBar->setObjectName(QStringLiteral("titleBar"));
    titleBar->setFrameShape(QFrame::NoFrame);
    titleBar->setFrameShadow(QFrame::Raised);

    auto *titleLabel = new VEXTransparentForMouseEvents<QLabel>(titleBar);
    d.titleLabel = titleLabel;
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QSizePolicy labelPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A new policy starts without the height-for-width flag, so the label's own setting is carried
    // over.
    labelPolicy.setHeightForWidth(titleLabel->sizePolicy().hasHeightForWidth());
    titleLabel->setSizePolicy(labelPolicy);

    d.helpBtn = new QPushButton(titleBar);
    d.helpBtn->setObjectName(QStringLiteral("helpBtn"));
    const auto makeTool = [titleBar](const char *name) {
        auto *button = new QToolButton(titleBar);
        button->setObjectName(QString::fromLatin1(name));
        button->setCursor(Qt::ArrowCursor);
        return button;
    };
    d.min = makeTool("min");
    d.maxres = makeTool("maxres");
    d.close = makeTool("close");
    d.close->setText(QString());

    // Either a layout places the title bar's children, or they get fixed starting positions and
    // the title bar has no layout. titledView_setTitleWidget() depends on this, as it creates a
    // layout if there is none.
    if (laidOutTitleBar) {
        titleBar->setProperty("excludeSpecChildren",
                              QStringList{QStringLiteral("min"), QStringLiteral("maxres"), QStringLiteral("close")});
        auto *titleBarLayout = new QHBoxLayout(titleBar);
        titleBarLayout->setObjectName(QStringLiteral("titleBarLayout"));
        titleBarLayout->setSpacing(5);
        titleBarLayout->setContentsMargins(0, 0, 0, 0);
        titleBarLayout->addWidget(titleLabel);
        titleBarLayout->addWidget(d.helpBtn);
        titleBarLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        titleBarLayout->addWidget(d.min);
        titleBarLayout->addWidget(d.maxres);
        titleBarLayout->addWidget(d.close);
    } else {
        titleLabel->setGeometry(0, 0, 55, 16);
        d.helpBtn->setGeometry(70, 0, 38, 22);
        d.min->setGeometry(595, 0, 22, 21);
        d.maxres->setGeometry(622, 0, 22, 21);
        d.close->setGeometry(649, 0, 22, 21);
    }
    d.mainLayout->addWidget(titleBar);

    d.hline = new QWidget(host);
    d.hline->setObjectName(QStringLiteral("hline"));
    d.hline->setMinimumSize(0, 1);
    d.hline->setMaximumSize(16777215, 1);
    d.mainLayout->addWidget(d.hline);

    d.content = new QFrame(host);
    d.content->setObjectName(QStringLiteral("content"));
    d.content->setFrameShape(QFrame::NoFrame);
    d.content->setFrameShadow(QFrame::Raised);
    d.content->setProperty("excludeChildren", QStringLiteral("All"));
    d.mainLayout->addWidget(d.content);
    // Index 2 is the content area, after the title bar at 0 and the line at 1. It alone has a
    // stretch factor, so it takes the spare height.
    d.mainLayout->setStretch(2, 1);

    host->setWindowTitle(QCoreApplication::translate(context, "Dialog"));
    titleLabel->setText(QCoreApplication::translate(context, "DialogView"));
    d.helpBtn->setText(QString());
    d.min->setText(QString());
    d.maxres->setText(QString());
    // Qt matches slots to children by object name, so this has to come after all names are set.
    QMetaObject::connectSlotsByName(host);
}

// Needs the widgets from titledView_setupForm() and a view whose init() has run, because the
// controller created there is used without a null check. The Qt title bar is hidden and the
// d.hasMinButton and d.hasMaxResButton flags go to the native window's buttons instead.
void titledView_construct(QWidget *host, VEXToplevelWidget *view, VEXTitledViewData &d)
{
    d.titleBar->hide();

    VEXCustomMacWindow *controller = view->customMacWindow();
    controller->setMinButtonHidden(!d.hasMinButton);
    controller->setMaxButtonHidden(!d.hasMaxResButton);

    d.helpBtn->setVisible(d.hasHelpButton);
    d.helpBtn->installEventFilter(host);
    // VEXUiApp::notify() reads this property: moving the mouse over the help button then does not
    // hide a visible tip.
    d.helpBtn->setProperty("ignoreHideToolTip", true);

    // The cast holds because titledView_setupForm() creates the title bar with exactly this type.
    auto *titleBar = static_cast<VEXTransparentForMouseEvents<QFrame> *>(d.titleBar);
    titleBar->setMoveExcludeChecker([view](QWidget *child) { return view->moveExcludeChild(child); });

    QObject::connect(d.content, &QWidget::windowTitleChanged, host, &QWidget::setWindowTitle);

    // The name is cleared before the handler is connected, so clearing it does not rename the
    // host. From then on a name given to the content area is passed on to the host: naming it
    // "LoginPage" names the host "LoginPage" and turns the content area back into "content".
    d.content->setObjectName(QString());
    QFrame *content = d.content;
    QObject::connect(
        content, &QObject::objectNameChanged, host,
        [host, content](const QString &name) {
            // Setting the name back below emits the signal again; this check ends that second
            // round.
            if (name == QLatin1String("content"))
                return;
            host->setObjectName(name);
            content->setObjectName(QStringLiteral("content"));
        },
        Qt::DirectConnection);
}

// Puts w into the content area and takes ownership of it; the widget held before is deleted. A
// null w just empties the area.
void titledView_setWidget(QWidget *host, VEXTitledViewData &d, QWidget *w)
{
    if (d.widget) {
        if (QLayout *layout = d.content->layout())
            layout->removeWidget(d.widget);
        QWidget *old = d.widget;
        // Cleared before the delete, so that code reached from the old widget's destruction does
        // not find a dying widget in d.
        d.widget = nullptr;
        old->setParent(nullptr);
        delete old;
    }
    d.widget = w;
    if (!w)
        return;
    w->setParent(d.content);
    QObject::connect(w, &QWidget::windowTitleChanged, host, &QWidget::setWindowTitle);
    // The connection reports later changes only, so the title the widget already has is copied
    // once.
    host->setWindowTitle(w->windowTitle());
    QLayout *layout = d.content->layout();
    if (!layout) {
        auto *box = new QHBoxLayout(d.content);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        layout = box;
    }
    layout->addWidget(w);
}

// Replaces the widget in the title bar, deleting the previous one. With a layout function the
// caller places the widget itself, given the title bar's current size; without one it is appended
// to the title bar's layout.
void titledView_setTitleWidget(VEXTitledViewData &d, QWidget *w, std::function<void(QWidget *, const QSize &)> &&layout)
{
    if (d.titleWidget) {
        if (QLayout *l = d.titleBar->layout())
            l->removeWidget(d.titleWidget);
        QWidget *old = d.titleWidget;
        d.titleWidget = nullptr;
        old->setParent(nullptr);
        delete old;
    }
    d.titleWidget = w;
    // Stored even when w is null, so an earlier function does not outlive the widget it was meant
    // for.
    d.titleLayout = std::move(layout);
    if (!w)
        return;
    w->setParent(d.titleBar);
    if (d.titleLayout) {
        d.titleLayout(w, d.titleBar->size());
    } else {
        QLayout *l = d.titleBar->layout();
        if (!l) {
            auto *box = new QHBoxLayout(d.titleBar);
            box->setContentsMargins(0, 0, 0, 0);
            box->setSpacing(0);
            l = box;
        }
        l->addWidget(w);
    }
    // Goes to the bottom of the stacking order, so that it does not cover the label and buttons
    // where they overlap.
    w->lower();
    w->setAttribute(Qt::WA_NativeWindow, false);
}

void titledView_setCaptionBarHeight(VEXTitledViewData &d, int h)
{
    d.captionBarHeight = h;
    // Zero or less hides the label and all buttons whatever their flags say. A positive height
    // brings back only the buttons whose flags are set, and resizes nothing.
    if (h < 1) {
        d.titleLabel->hide();
        d.helpBtn->hide();
        d.min->hide();
        d.maxres->hide();
        d.close->hide();
        return;
    }
    d.titleLabel->show();
    d.helpBtn->setVisible(d.hasHelpButton);
    d.min->setVisible(d.hasMinButton);
    d.maxres->setVisible(d.hasMaxResButton);
    d.close->setVisible(d.hasCloseButton);
}

void titledView_setCaptionHeight(VEXTitledViewData &d, int h)
{
    d.captionHeight = h;
    if (h > 0) {
        d.titleBar->setFixedHeight(h);
    } else {
        // Undoes an earlier setFixedHeight(), which had pinned both limits; 16777215 is Qt's
        // largest widget size, so the layout is free again.
        d.titleBar->setMinimumHeight(0);
        d.titleBar->setMaximumHeight(16777215);
    }
}

void titledView_setHasCaption(QWidget *host, VEXTitledViewData &d, bool b)
{
    d.hasCaption = b;
    const Qt::WindowFlags flags = host->windowFlags();
    Qt::WindowFlags wanted = flags;
    wanted.setFlag(Qt::FramelessWindowHint, !b);
    // setWindowFlags() hides a visible window, so it is called only when the frameless flag really
    // changes.
    if (wanted != flags)
        host->setWindowFlags(wanted);
}

void titledView_setHasHLine(VEXTitledViewData &d, bool b)
{
    d.hasHLine = b;
    d.hline->setVisible(b);
}

void titledView_setHasHelpButton(VEXTitledViewData &d, bool b)
{
    d.hasHelpButton = b;
    d.helpBtn->setVisible(b);
}

int titledView_titleBarHeight(const VEXTitledViewData &d)
{
    return d.hasCaption ? d.titleBar->height() : 0;
}

// Resizes host to the content layout's minimum plus the caption. With a layout minimum of 300x200,
// a minimum argument of 400x100 and a caption height of 30, the result is 400x230. Nothing happens
// while the content area has no layout.
void titledView_sizeToContent(QWidget *host, const VEXTitledViewData &d, const QSize &minimum)
{
    QLayout *layout = d.content->layout();
    if (!layout)
        return;
    QSize size = layout->minimumSize();
    // A negative width or height, as in a default QSize, means no lower limit.
    if (minimum.width() >= 0 && minimum.height() >= 0)
        size = size.expandedTo(minimum);
    if (d.hasCaption)
        size.setHeight(size.height() + d.captionHeight);
    host->resize(size);
}

void titledView_setHeightForFixedWidth(QWidget *host, const VEXTitledViewData &d)
{
    // The host's minimum width serves as the fixed width, so it must be set before this call.
    host->setFixedHeight(d.mainLayout->minimumHeightForWidth(host->minimumWidth()));
}

void titledView_addMacTopMargin(VEXTitledViewData &d)
{
    QMargins margins = d.mainLayout->contentsMargins();
    // Adds to the present margin, so each call moves the contents down by another 20 pixels.
    margins.setTop(margins.top() + 20);
    d.mainLayout->setContentsMargins(margins);
}

void titledView_flushMaxFullScreenStateStyle(VEXTitledViewData &d)
{
    vex_flush_style(d.maxres);
}

// Watches the content area, the host and the title bar buttons. Only key events on the three
// window buttons are swallowed; the other cases act and then let the event continue.
bool titledView_eventFilter(QWidget *host, VEXTitledViewData &d, QObject *object, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (object == d.content && type == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        // Layouts and other plain objects are children too, and the cast is valid for widgets
        // only.
        if (child && child->isWidgetType())
            static_cast<QWidget *>(child)->setCursor(Qt::ArrowCursor);
    } else if (object == host && type == QEvent::WindowActivate) {
        // If the window has ended up outside the screens, restoring its own saved geometry lets
        // Qt's restore logic move it back onto one.
        if (!vex_is_visible_in_some_screen(host->geometry()))
            host->QWidget::restoreGeometry(host->QWidget::saveGeometry());
    } else if ((object == d.min || object == d.maxres || object == d.close) &&
               (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        return true;
    } else if (object == d.helpBtn && type == QEvent::Enter) {
        // The tip is anchored one pixel left of the button and helpToolTipOffset below the top of
        // the host. A button at global x 500 in a host at y 200 with offset 40 gives (499, 240).
        const int x = d.helpBtn->mapToGlobal(QPoint(0, 0)).x() - 1;
        const int y = host->mapToGlobal(QPoint(0, 0)).y() + d.helpToolTipOffset;
        QToolTip::showText(QPoint(x, y), d.helpToolTip, host);
    }
    return false;
}

// Returns true for Escape whether or not the window closes, with the event's accept flag already
// decided. With closing disabled the event is ignored, so Qt can offer it to the parent widget.
bool titledView_keyPress(QWidget *host, const VEXTitledViewData &d, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    if (d.escapeCloseEnabled) {
        host->close();
        event->accept();
    } else {
        event->ignore();
    }
    return true;
}

bool titledView_keyRelease(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    // Ignored so that the release, like an unused Escape press, can travel on to the parent.
    event->ignore();
    return true;
}

int titledView_visibleButtonWidth(QWidget *w)
{
    return w && w->isVisible() ? w->width() : 0;
}

} // namespace vex::ui
