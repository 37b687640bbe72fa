/*
 * Draws a tip bubble with a small triangle that points at a target widget, and keeps it there
 * while the target moves, scrolls or hides. The target's place within a reference widget gives a
 * direction code, which decides the grid cells, the triangle's angle and the anchor point. Setters
 * collect the listened widgets, whose events arrive through one event filter and lead to
 * realigning, hiding or closing. A changed direction is applied through a queued signal. Layout
 * comes before alignment, because alignment measures the triangle that the layout has sized.
 */
#include "VEXGuideTipsFrame.h"
#include "GuideRegisterManager.h"
#include "guide-tips-constants.h"
#include "guide-tips-desktop.h"

#include <VEXCustomMacWindow.h>
#include <vex-async.h>
#include <vex-ui-css.h>

#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>

#include <cmath>

using namespace guide_tip_space;

namespace {

bool inside(const QRect &rect, const QPoint &point)
{
    // The rectangles include their edges.
    return point.x() >= rect.left() && point.x() <= rect.right() && point.y() >= rect.top() &&
           point.y() <= rect.bottom();
}

// Rounds a half up for positive sizes: 101 gives 51, where integer division gives 50.
int halfRounded(int value)
{
    return static_cast<int>(std::lround(value / 2.0));
}

} // namespace

VEXGuideTipsFrame::VEXGuideTipsFrame(QWidget *parent) : QFrame(parent)
{
    // Registers the compiled-in resources by hand, which Qt needs when they are linked from a
    // static library.
    Q_INIT_RESOURCE(guide_tips);
    setObjectName(QStringLiteral("VEXGuideTipsFrame"));
    QFont font = this->font();
    font.setPointSize(14);
    setFont(font);
    m_grid = new QGridLayout(this);
    m_grid->setObjectName(QStringLiteral("gridLayout"));
    m_grid->setSpacing(0);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_triangleFrame = new QFrame(this);
    m_triangleFrame->setObjectName(QStringLiteral("TrianleFrame"));
    m_triangleFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_triangleFrame->setFrameShape(QFrame::NoFrame);
    m_triangleLayout = new QHBoxLayout(m_triangleFrame);
    m_triangleLayout->setObjectName(QStringLiteral("TriaLayout"));
    m_triangleLayout->setSpacing(0);
    m_triangleLayout->setContentsMargins(0, 0, 0, 0);
    m_triangleLayout->setSizeConstraint(QLayout::SetMaximumSize);
    m_triangle = new QLabel(m_triangleFrame);
    m_triangle->setObjectName(QStringLiteral("TriangleLabel"));
    m_triangle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_triangle->setScaledContents(true);
    m_triangle->setAlignment(Qt::AlignCenter);
    m_triangleLayout->addWidget(m_triangle);
    m_content = new QFrame(this);
    m_content->setObjectName(QStringLiteral("contentFrame"));
    m_content->setFrameShape(QFrame::NoFrame);
    m_content->setFrameShadow(QFrame::Raised);
    m_content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto *row = new QHBoxLayout(m_content);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    m_icon = new QLabel(m_content);
    m_icon->setObjectName(QStringLiteral("Icon"));
    m_icon->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_textLabel = new QLabel(m_content);
    m_textLabel->setObjectName(QStringLiteral("TextLabel"));
    m_textLabel->setTextFormat(Qt::RichText);
    m_textLabel->setWordWrap(true);
    // checkTextLayout measures the text with this label's font, so the font set here also decides
    // the bubble's size.
    m_textLabel->setFont(font);
    m_textLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_textLabel, 0, Qt::AlignTop);
    // Only a starting arrangement: updateLayout takes both frames out of the grid and places them
    // by direction.
    m_grid->addWidget(m_content, 0, 0, Qt::AlignVCenter);
    m_grid->addWidget(m_triangleFrame, 0, 1);
    // The form's placeholder texts ("icon" stays unseen: the badge's text is transparent).
    setWindowTitle(QCoreApplication::translate("VEXGuideTipsFrame", "Frame"));
    m_icon->setText(QCoreApplication::translate("VEXGuideTipsFrame", "icon"));
    m_textLabel->setText(QCoreApplication::translate("VEXGuideTipsFrame", "text"));
    m_triangle->setText(QString());

    if (parent && !vex_guide_translucent_windows_shown()) {
        // A desktop without compositing paints a translucent window's clear pixels black:
        // the tip is drawn inside its widget's window instead, above the other widgets.
        m_inWindow = true;
        // From here the parent is the whole window, no longer the widget passed in, so the tip is
        // not clipped to that widget's area.
        setParent(parent->window(), Qt::Widget);
        // A native child window of its own, raised over the window's other native children
        // (the mixer's, the preview's), drawn from the window's own picture around it.
        setAttribute(Qt::WA_DontCreateNativeAncestors);
        // Comes after the attribute above, so that making the tip native leaves its ancestors as
        // they are.
        setAttribute(Qt::WA_NativeWindow);
        // No fill of its own: the window's widgets show around the bubble.
        setAttribute(Qt::WA_NoSystemBackground);
    } else {
        // A tool window is this system's child window: it stays above its parent and,
        // unlike a dialog, takes no activation and closes no open menu when it shows.
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // A closed tip is gone for good, while a hidden one stays alive and can be shown again by a
    // listened event. The handlers below choose between close and hide on this ground.
    setAttribute(Qt::WA_DeleteOnClose);
    // The frame filters its own events too; eventFilter tells them from those of the listened
    // widgets by the watched object.
    installEventFilter(this);
    vex_add_css(this, {QStringLiteral("VEXGuideTipsframe")});
    // Queued, so the relayout runs after the event that asked for it has been handled.
    connect(this, &VEXGuideTipsFrame::needToUpdate, this, &VEXGuideTipsFrame::updateUI, Qt::QueuedConnection);
}

VEXGuideTipsFrame::~VEXGuideTipsFrame()
{
    removeParentWidgetOnMac(this);
}

void VEXGuideTipsFrame::setText(const QString &text)
{
    m_text = text;
    // The text is the bundle's translation and may carry its own markup (a bold word).
    m_textLabel->setText(QString::fromLatin1(g_tipTextHtml).arg(text));
}

// The parent is listened to as well, because its resize can move the widget without resizing it.
void VEXGuideTipsFrame::setAliginWidget(QWidget *widget)
{
    m_aliginWidget = widget;
    if (!widget)
        return;
    addListenedWidget(widget);
    addListenedWidget(widget->parentWidget());
}

void VEXGuideTipsFrame::setBackgroundWidget(QWidget *widget)
{
    m_backgroundWidget = widget;
    if (!widget)
        return;
    addListenedWidget(widget);
    addListenedWidget(widget->parentWidget());
}

void VEXGuideTipsFrame::addListenedWidget(QWidget *widget)
{
    if (!widget)
        return;
    // A widget can arrive twice, for example as target and as reference. Skipping the repeat keeps
    // a dock from being connected a second time.
    for (const QPointer<QWidget> &listened : m_listenedWidgets) {
        if (listened == widget)
            return;
    }
    m_listenedWidgets.append(widget);
    widget->installEventFilter(this);
    if (auto *dock = qobject_cast<QDockWidget *>(widget)) {
        // One flag serves all listened docks: the dock added or changed last decides it.
        m_isFloat = dock->isFloating();
        connect(dock, &QDockWidget::topLevelChanged, this, &VEXGuideTipsFrame::onDockStateChanged,
                Qt::QueuedConnection);
    }
}

void VEXGuideTipsFrame::addListenedWidgets(const QList<QPointer<QWidget>> &widgets)
{
    for (const QPointer<QWidget> &widget : widgets)
        addListenedWidget(widget.data());
}

// A tip of DockType closes as soon as a listened dock floats or docks again; other types only note
// the new state for later positioning.
void VEXGuideTipsFrame::onDockStateChanged(bool isFloating)
{
    if (m_watchType == static_cast<int>(WatchType::DockType)) {
        close();
        return;
    }
    m_isFloat = isFloating;
}

// True for a DockType tip unless its target is a dock that a main window holds outside the left
// area. A target that is no dock, or a dock whose parent is no main window, counts as left.
bool VEXGuideTipsFrame::isLeftDock() const
{
    if (m_watchType != static_cast<int>(WatchType::DockType))
        return false;
    auto *dock = qobject_cast<QDockWidget *>(m_aliginWidget.data());
    if (!dock)
        return true;
    auto *main = qobject_cast<QMainWindow *>(dock->parentWidget());
    return !main || main->dockWidgetArea(dock) == Qt::LeftDockWidgetArea;
}

// Returns the direction code and sets m_triangleAngle with it, so the two belong together. Codes 0
// and 4 put the bubble above the target and 6 does too, with the triangle at the right; 3 and 5
// put it below, with the triangle at the left or right; 1 puts it to the right of the target and 2
// to the left.
int VEXGuideTipsFrame::calculatePositon()
{
    QWidget *reference = m_backgroundWidget ? m_backgroundWidget.data() : parentWidget();
    if (m_isFloat || !reference) {
        m_triangleAngle = 180;
        return 4;
    }
    const int w = reference->width();
    const int h = reference->height();
    const QWidget *aligned = m_aliginWidget ? m_aliginWidget.data() : static_cast<QWidget *>(this);
    const QPoint centre((aligned->width() - 1) / 2, (aligned->height() - 1) / 2);
    // Going through global coordinates lets the target and the reference lie in different branches
    // of the widget tree.
    const QPoint p = reference->mapFromGlobal(aligned->mapToGlobal(centre));
    const int hw = halfRounded(w);
    const int hh = halfRounded(h);
    const QRect leftStrip(QPoint(0, 0), QPoint(100, h));
    const QRect rightStrip(QPoint(w - 100, 0), QPoint(w - 1, h - 1));
    // Leaves out the upper and lower 100 pixels. In a reference of 1000 by 600 this spans x 900 to
    // 999 and y 100 to 499: a centre at (950, 300) gives code 2, while (950, 50) falls through to
    // the top right area and gives 5.
    const QRect rightMiddle(QPoint(w - 100, 100), QPoint(w - 1, h - 101));
    const QRect topLeft(QPoint(0, 0), QPoint((w - 1) / 2, (h - 1) / 2));
    const QRect bottomLeft(QPoint(0, h / 2), QSize(hw, hh));
    const QRect topRight(QPoint(w / 2, 0), QSize(hw, hh));
    const QRect bottomRight(QPoint((w - 1) / 2, (h - 1) / 2), QSize(hw, hh));
    if (inside(leftStrip, p) || inside(rightStrip, p))
        m_nearSideEdge = true;
    const bool dockLeft = isLeftDock();
    // The left half is tested first, and a left dock is answered before the top and bottom split,
    // so its bubble opens to the right wherever the dock's centre lies in that half.
    if (inside(topLeft, p) || inside(bottomLeft, p)) {
        if (dockLeft) {
            m_triangleAngle = -90;
            m_nearSideEdge = true;
            return 1;
        }
        const bool top = inside(topLeft, p);
        m_triangleAngle = top ? 0 : 180;
        return top ? 3 : 4;
    }
    if (inside(rightMiddle, p)) {
        m_triangleAngle = 90;
        m_nearSideEdge = true;
        return 2;
    }
    if (inside(topRight, p)) {
        m_triangleAngle = 0;
        return 5;
    }
    m_triangleAngle = 180;
    // A centre outside the areas, such as one scrolled beyond the reference, gives 0, which is
    // laid out and aligned like 4.
    return inside(bottomRight, p) ? 6 : 0;
}

// An unchanged direction asks for no relayout, so callers that must follow a moved target call
// aliginTo themselves.
void VEXGuideTipsFrame::checkPosition()
{
    const int direction = calculatePositon();
    if (direction != m_direction) {
        m_direction = direction;
        emit needToUpdate();
    }
}

// Sets the code without computing an angle. A later checkPosition replaces it when its own result
// differs.
void VEXGuideTipsFrame::setMyDirection(int direction)
{
    if (direction != m_direction) {
        m_direction = direction;
        emit needToUpdate();
    }
}

void VEXGuideTipsFrame::updateLayout()
{
    const int m = m_triangleMargin;
    // The triangle sits 5 pixels further in from the bubble's side unless the target is near a
    // side edge.
    const int mPrime = m_nearSideEdge ? m : m + 5;
    QSize triangle(16, 10);
    // The directions use different cells and stretches, so the old ones are cleared first;
    // otherwise the 1 to 10 column stretch of code 1 would still act after a change to code 3.
    m_grid->removeWidget(m_content);
    m_grid->removeWidget(m_triangleFrame);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnStretch(1, 0);
    switch (m_direction) {
    case 0:
    case 4:
        m_grid->addWidget(m_content, 0, 0);
        m_grid->addWidget(m_triangleFrame, 1, 0, Qt::AlignLeft);
        m_triangleLayout->setContentsMargins(mPrime, 0, 0, 0);
        m_triangleLayout->setAlignment(Qt::AlignRight);
        m_triangleLayout->setAlignment(m_triangle, Qt::AlignRight | Qt::AlignTop);
        break;
    case 1:
        // A triangle beside the bubble swaps its sides, 10 wide and 16 high.
        triangle = QSize(10, 16);
        m_grid->addWidget(m_triangleFrame, 0, 0);
        m_grid->addWidget(m_content, 0, 1);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 10);
        m_triangleLayout->setContentsMargins(m, 0, 0, 0);
        m_triangleLayout->setAlignment(Qt::AlignRight);
        m_triangleLayout->setAlignment(m_triangle, Qt::AlignRight | Qt::AlignVCenter);
        break;
    case 2:
        triangle = QSize(10, 16);
        m_grid->addWidget(m_content, 0, 0);
        m_grid->addWidget(m_triangleFrame, 0, 1);
        m_grid->setColumnStretch(0, 10);
        m_grid->setColumnStretch(1, 1);
        m_triangleLayout->setContentsMargins(0, 0, 0, 0);
        m_triangleLayout->setAlignment(Qt::AlignLeft);
        m_triangleLayout->setAlignment(m_triangle, Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case 3:
        m_grid->addWidget(m_triangleFrame, 0, 0, Qt::AlignLeft);
        m_grid->addWidget(m_content, 1, 0);
        m_triangleLayout->setContentsMargins(mPrime, 0, 0, 0);
        m_triangleLayout->setAlignment(Qt::AlignRight);
        m_triangleLayout->setAlignment(m_triangle, Qt::AlignRight | Qt::AlignBottom);
        break;
    case 5:
        m_grid->addWidget(m_triangleFrame, 0, 0, Qt::AlignRight);
        m_grid->addWidget(m_content, 1, 0);
        m_triangleLayout->setContentsMargins(0, 0, mPrime, 0);
        m_triangleLayout->setAlignment(m_triangle, Qt::AlignRight | Qt::AlignBottom);
        break;
    case 6:
        m_grid->addWidget(m_content, 0, 0);
        m_grid->addWidget(m_triangleFrame, 1, 0, Qt::AlignRight);
        m_triangleLayout->setContentsMargins(0, 0, mPrime, 0);
        m_triangleLayout->setAlignment(Qt::AlignLeft);
        m_triangleLayout->setAlignment(m_triangle, Qt::AlignLeft | Qt::AlignTop);
        break;
    default:
        m_grid->addWidget(m_content, 0, 0);
        m_grid->addWidget(m_triangleFrame, 1, 0);
        break;
    }
    // aliginTo and refreshTriangleImage read this size, so they have to run after this method.
    m_triangle->setMinimumSize(triangle);
    m_triangle->setFixedSize(triangle);
    m_triangleFrame->setMaximumHeight(triangle.height());
}

// Paints the triangle pointing up and turns it by m_triangleAngle: 0 up, 180 down, -90 left, 90
// right. The canvas is a square of the label's longer side, so a quarter turn still fits. With a
// side of 16 the outline runs through (6, 5), (8, 2) and (10, 5) to the lower corners, which gives
// a blunted tip.
void VEXGuideTipsFrame::refreshTriangleImage()
{
    const int s = qMax(m_triangle->width(), m_triangle->height());
    if (s < 1)
        return;
    QImage image(s, s, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainterPath path;
    path.moveTo(s / 2 - 2, 2 * (s / 9) + 3);
    path.lineTo(s / 2, s / 9 + 1);
    path.lineTo(s / 2 + 2, 2 * (s / 9) + 3);
    path.lineTo(s, s);
    path.lineTo(0, s);
    path.closeSubpath();
    {
        // The inner block ends the painter before the image is converted to a pixmap.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(s / 2.0, s / 2.0);
        painter.rotate(m_triangleAngle);
        painter.translate(-s / 2.0, -s / 2.0);
        painter.setClipPath(path);
        painter.fillPath(path, m_backgroundColor);
    }
    // Stretches the square to the label without keeping its proportions, 16 by 16 to 16 by 10 for
    // an upright triangle.
    m_triangle->setPixmap(QPixmap::fromImage(image).scaled(m_triangle->size()));
}

// Sizes the frame from the text wrapped at 221 pixels, and leaves it alone when the label already
// has the measured size.
void VEXGuideTipsFrame::checkTextLayout()
{
    const QRect measured =
        QFontMetrics(m_textLabel->font())
            .boundingRect(QRect(0, 0, 221, 1024),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextIncludeTrailingSpaces, m_text);
    const int bw = measured.width();
    const int bh = measured.height();
    if (m_textLabel->size() == QSize(bw, bh))
        return;
    int width = bw + 59;
    // Adds one pixel for each started 20 of text height, then 23 fixed: a text 45 high gives 45 +
    // 3 + 23 = 71, before the triangle's share.
    int height = bh + static_cast<int>(std::ceil(bh / 20.0)) + 23;
    if (m_direction == 1 || m_direction == 2)
        width += m_triangleFrame->width();
    else
        height += m_triangleFrame->height();
    resize(width, height);
}

// Moves the tip so that a point on the triangle meets an anchor on the target. It reads the
// current direction and triangle size, so updateLayout must have run for that direction.
void VEXGuideTipsFrame::aliginTo()
{
    if (!m_aliginWidget)
        return;
    checkTextLayout();
    const QSize frame = m_aliginWidget->frameSize();
    const int fw = frame.width();
    const int fh = frame.height();
    // A WidgetType target is treated as 20 pixels high, which keeps the tip near its top. For a
    // target 300 high, a tip at the side points 10 pixels below the upper edge instead of 150.
    const int href = m_watchType == static_cast<int>(WatchType::WidgetType) ? 20 : fh;
    const int tw = m_triangle->width();
    const int th = m_triangle->height();
    QPoint anchor;
    QPoint tip;
    switch (m_direction) {
    case 0:
    case 4:
    case 6:
        anchor = QPoint(fw / 2, 0);
        tip = QPoint(tw / 2, th);
        break;
    case 1:
        anchor = QPoint(fw, href / 2);
        tip = QPoint(0, th / 2);
        break;
    case 2:
        anchor = QPoint(0, href / 2);
        // The matched point lies 6 pixels beyond the triangle's right edge, which leaves that gap
        // to the target.
        tip = QPoint(tw + 6, th / 2);
        break;
    case 3:
        anchor = QPoint(fw / 2, href);
        // The negative offset leaves 4 pixels between the anchor and the triangle's top.
        tip = QPoint(tw / 2, -4);
        break;
    case 5:
        anchor = QPoint(fw / 2, href);
        tip = QPoint(tw / 2, 0);
        break;
    default:
        return;
    }
    // Only the difference of two global points is added, so this holds for a window and for a
    // child widget alike. With the tip at (400, 200), an anchor at (500, 300) and a triangle point
    // at (420, 260), it moves to (480, 240).
    move(pos() + m_aliginWidget->mapToGlobal(anchor) - m_triangle->mapToGlobal(tip));
}

void VEXGuideTipsFrame::updateUI()
{
    updateLayout();
    aliginTo();
    refreshTriangleImage();
    // Qt may apply the changed layout to the child widgets only on a later event, so the alignment
    // done above is repeated after a delay.
    delayAligin();
}

// Starting a running timer restarts it, so a burst of calls ends in one realignment, after the
// last of them. The timer is a child of the frame and goes with it.
void VEXGuideTipsFrame::delayAligin()
{
    if (!m_alignTimer) {
        m_alignTimer = new QTimer(this);
        m_alignTimer->setSingleShot(true);
        m_alignTimer->setInterval(kRealignDelayMs);
        connect(m_alignTimer, &QTimer::timeout, this, &VEXGuideTipsFrame::aliginTo, Qt::QueuedConnection);
    }
    m_alignTimer->start();
}

// Shows the frame before measuring. Its own show event also passes through eventFilter, which
// queues an update or has the tip closed when the target is out of view.
void VEXGuideTipsFrame::locate()
{
    show();
    checkPosition();
    updateLayout();
    aliginTo();
    refreshTriangleImage();
    delayAligin();
    // Hidden, not closed: a later show event of a listened widget can bring the tip back.
    if (!m_aliginWidget || !m_aliginWidget->isVisible())
        hide();
}

// Decides by the centre alone: a target scrolled halfway out counts as in view while its centre
// lies inside the area. Without a scroll area above it, a target counts as in view; a null one
// does not.
bool VEXGuideTipsFrame::isWidgetInView(QWidget *widget)
{
    if (!widget)
        return false;
    QScrollArea *area = nullptr;
    // Starts at the parent, so a target that is itself a scroll area is not tested against itself,
    // and stops at the nearest area, so outer ones are not looked at.
    for (QWidget *up = widget->parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea *>(up);
    if (!area)
        return true;
    const QPoint centre = widget->contentsRect().center();
    return inside(area->contentsRect(), area->mapFrom(area->window(), widget->mapTo(area->window(), centre)));
}

// Static because the manager detaches its cover through it as well. During application exit it
// does nothing.
void VEXGuideTipsFrame::removeParentWidgetOnMac(QWidget *widget)
{
    if (!vex_get_app_exiting())
        VEXCustomMacWindow::removeCurrentWindowFromParentWindow(widget);
}

// Returns false throughout, so a click that closes the tips still reaches the widget it was meant
// for.
bool VEXGuideTipsFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        if (event->type() == QEvent::Show) {
            if (m_inWindow)
                raise();
            if (isWidgetInView(m_aliginWidget)) {
                emit needToUpdate();
                VEXCustomMacWindow::addCurrentWindowToParentWindow(this);
            } else {
                // The close is handed to vex_async_call instead of being run inside the show event
                // it answers.
                vex_async_call(this, [this] { close(); });
            }
        } else if (event->type() == QEvent::MouseButtonPress) {
            // closeAll removes the tips with deleteLater, so this frame outlives the press it is
            // handling.
            GuideRegisterManager::instance()->closeAll();
        }
        return false;
    }
    onListenedEvent(event);
    return false;
}

void VEXGuideTipsFrame::onListenedEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        GuideRegisterManager::instance()->closeAll();
        break;
    case QEvent::MouseMove:
    case QEvent::Resize:
    case QEvent::Show:
        // A target scrolled out of view or already destroyed ends the tip for good; scrolling back
        // does not restore it.
        if (!isWidgetInView(m_aliginWidget)) {
            close();
            break;
        }
        if (isHidden())
            show();
        // While the dock floats, the direction is kept and only the position follows.
        if (!m_isFloat)
            checkPosition();
        // Runs even when the direction is unchanged, since the target may have moved. After a
        // change it still uses the old layout, and the queued updateUI aligns again.
        aliginTo();
        break;
    case QEvent::Hide:
        hide();
        break;
    case QEvent::Close:
        close();
        break;
    // A press on a listened window's title bar or border closes this tip alone, while a press in
    // its contents goes to the manager and concerns them all.
    case QEvent::NonClientAreaMouseButtonPress:
        close();
        break;
    default:
        break;
    }
}
