/*
 * Shows an animated loading picture over another widget, and offers a push button that uses it
 * while busy. The factory functions create the view as a child, set its options, and make it
 * follow the parent's size through an event filter. A timer steps through eight SVG frames, and
 * painting centres the current one or puts it at a fixed top offset. The overloads that take a
 * pointer by reference treat it as the one slot for a view: they delete the view already there
 * before storing the new one. The button swaps its text and disables itself while loading.
 */
#include "VEXLoadingView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QSvgRenderer>

// The path must contain %1, which is replaced by the frame numbers 1 to 8; frame 1 lands in slot
// 0.
VEXLoadingView::VEXLoadingView(QWidget *parent, QString pathImage) : QFrame(parent)
{
    if (pathImage.isEmpty())
        pathImage = QStringLiteral(":resource/images/loading/loading-%1.svg");
    for (int i = 1; i <= 8; ++i)
        m_frames[i - 1] = std::make_unique<QSvgRenderer>(pathImage.arg(i));
    // One step every 100 ms, so the eight frames take about 0.8 seconds per round.
    m_timerId = startTimer(100, Qt::CoarseTimer);
    setFocusPolicy(Qt::NoFocus);
}

VEXLoadingView::~VEXLoadingView()
{
    if (m_autoResizeFrom)
        m_autoResizeFrom->removeEventFilter(this);
    if (m_timerId)
        killTimer(m_timerId);
}

VEXLoadingView *VEXLoadingView::newLoadingView(QWidget *parent, const GetViewRect &getViewRect)
{
    // A top offset of -1 means no fixed offset: the picture is centred vertically.
    return newLoadingView(parent, -1, getViewRect, QString(), std::nullopt);
}

VEXLoadingView *VEXLoadingView::newLoadingView(QWidget *parent, int absoluteTop, const GetViewRect &getViewRect,
                                               const QString &pathImage, std::optional<QColor> bgColor)
{
    auto *view = new VEXLoadingView(parent, pathImage);
    view->m_bgColor = bgColor;
    view->m_absoluteTop = absoluteTop;
    view->m_getViewRect = getViewRect;
    view->raise();
    // Sets the geometry at once, using the rectangle callback and the top offset, so both must be
    // stored before this call.
    view->setAutoResizeFrom(parent);
    view->show();
    return view;
}

VEXLoadingView *VEXLoadingView::newLoadingView(VEXLoadingView *&loadingView, QWidget *parent,
                                               const GetViewRect &getViewRect)
{
    return newLoadingView(loadingView, parent, -1, getViewRect);
}

VEXLoadingView *VEXLoadingView::newLoadingView(VEXLoadingView *&loadingView, QWidget *parent, int absoluteTop,
                                               const GetViewRect &getViewRect)
{
    deleteLoadingView(loadingView);
    loadingView = newLoadingView(parent, absoluteTop, getViewRect, QString(), std::nullopt);
    return loadingView;
}

VEXLoadingView *VEXLoadingView::newLoadingView(VEXLoadingView *&loadingView, bool create, QWidget *parent,
                                               int absoluteTop, const GetViewRect &getViewRect)
{
    // Returns null without touching loadingView, so a view already held there stays on screen.
    if (!create)
        return nullptr;
    return newLoadingView(loadingView, parent, absoluteTop, getViewRect);
}

VEXLoadingView *VEXLoadingView::newLoadingView(QWidget *parent, int absoluteTop, const QString &pathImage,
                                               const QSize &iconSize)
{
    auto *view = new VEXLoadingView(parent, pathImage);
    view->m_absoluteTop = absoluteTop;
    view->m_iconSize = iconSize;
    view->raise();
    view->setAutoResizeFrom(parent);
    view->show();
    return view;
}

void VEXLoadingView::deleteLoadingView(VEXLoadingView *&loadingView)
{
    if (!loadingView)
        return;
    VEXLoadingView *view = loadingView;
    // The caller's pointer is cleared before the view is hidden and destroyed, so code that runs
    // meanwhile finds null and not a dying object.
    loadingView = nullptr;
    view->hide();
    delete view;
}

// The extra 1 cancels the -1 of a centred view: an icon 48 high needs 48 with no offset, and 69
// with an offset of 20 (at scale 1).
QSize VEXLoadingView::minimumViewSize() const
{
    return QSize(static_cast<int>(m_iconSize.width() * m_scale),
                 static_cast<int>((m_iconSize.height() + m_absoluteTop + 1) * m_scale));
}

QSize VEXLoadingView::calcSuggestedSize(const QSize &size) const
{
    return size.expandedTo(minimumViewSize());
}

// The callback may replace the proposed rectangle by returning true; on false its output is
// ignored. The size is then raised to the minimum with the top left corner kept, so the view may
// reach past a small parent.
void VEXLoadingView::setSuggestedGeometry(const QRect &geometry)
{
    QRect target = geometry;
    if (m_getViewRect) {
        QRect custom;
        if (m_getViewRect(custom, this))
            target = custom;
    }
    setGeometry(QRect(target.topLeft(), calcSuggestedSize(target.size())));
}

void VEXLoadingView::setSuggestedGeometry(const QPoint &pos, const QSize &size)
{
    setSuggestedGeometry(QRect(pos, size));
}

// Moves the event filter from the old widget to the new one and fits the view straight away; null
// just stops the following. The geometry starts at (0, 0), which covers the watched widget when
// that is the parent.
void VEXLoadingView::setAutoResizeFrom(QWidget *widget)
{
    if (widget == m_autoResizeFrom)
        return;
    if (m_autoResizeFrom)
        m_autoResizeFrom->removeEventFilter(this);
    m_autoResizeFrom = widget;
    if (m_autoResizeFrom) {
        m_autoResizeFrom->installEventFilter(this);
        setSuggestedGeometry(QRect(0, 0, m_autoResizeFrom->width(), m_autoResizeFrom->height()));
    }
}

void VEXLoadingView::updateViewGeometry()
{
    if (m_autoResizeFrom)
        setSuggestedGeometry(QRect(0, 0, m_autoResizeFrom->width(), m_autoResizeFrom->height()));
}

bool VEXLoadingView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_autoResizeFrom && event->type() == QEvent::Resize) {
        // The event is only observed, so the watched widget still handles its own resize; the new
        // size comes from the event.
        const QSize size = static_cast<QResizeEvent *>(event)->size();
        setSuggestedGeometry(QRect(0, 0, size.width(), size.height()));
    }
    return QFrame::eventFilter(watched, event);
}

void VEXLoadingView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId) {
        m_frameIndex = (m_frameIndex + 1) % 8;
        update();
        return;
    }
    QFrame::timerEvent(event);
}

QRect VEXLoadingView::pictureRect() const
{
    const QSize size(static_cast<int>(m_iconSize.width() * m_scale), static_cast<int>(m_iconSize.height() * m_scale));
    const QRect area = rect();
    // QRect edges are inclusive: an area 100 wide has its centre at (0 + 99) / 2 = 49, and a
    // picture 24 wide then runs from 38 to 61.
    const QPoint centre((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2);
    QRect picture(QPoint(0, 0), size);
    picture.moveCenter(centre);
    if (m_absoluteTop >= 0)
        picture.moveTop(static_cast<int>(m_absoluteTop * m_scale));
    return picture;
}

void VEXLoadingView::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Without a background colour the fill is transparent and the widget below stays visible.
    painter.fillRect(rect(), m_bgColor.value_or(QColor(Qt::transparent)));
    QSvgRenderer *renderer = m_frames[m_frameIndex].get();
    if (renderer && renderer->isValid())
        renderer->render(&painter, pictureRect());
}

void VEXLoadingView::resizeEvent(QResizeEvent *event)
{
    m_scale = 1.0;
    QFrame::resizeEvent(event);
}

// Text and animation live in an inner widget that ignores the mouse, so presses reach the button.
VEXLoadingButton::VEXLoadingButton(const QString &text, QWidget *parent)
    : QPushButton(parent), m_normalText(text), m_loadingText(text)
{
    m_content = new QWidget(this);
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_content->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QHBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->setAlignment(Qt::AlignCenter);
    m_label = new QLabel(text);
    m_label->setStyleSheet(QStringLiteral("font-weight: normal;"));
    layout->addWidget(m_label);
    // Created without a parent; the layout adopts it below. It follows no other widget's size and
    // stays at a fixed 24 by 24.
    m_loadingView = new VEXLoadingView(nullptr);
    m_loadingView->setFixedSize(24, 24);
    m_loadingView->hide();
    layout->addWidget(m_loadingView);
    // The button's own text stays empty, or it would be painted beneath the label. Use
    // setNormalText() and setLoadingText() to change what is shown.
    QPushButton::setText(QString());
}

void VEXLoadingButton::setLoading(bool on)
{
    m_loading = on;
    m_loadingView->setVisible(on);
    m_label->setText(on ? m_loadingText : m_normalText);
    // Ending the loading state enables the button, even if it was disabled before loading began.
    setEnabled(!on);
}

// The text is stored in either state but shown at once only when not loading; otherwise
// setLoading(false) brings it up.
void VEXLoadingButton::setNormalText(const QString &text)
{
    m_normalText = text;
    if (!m_loading)
        m_label->setText(text);
}

void VEXLoadingButton::setLoadingText(const QString &text)
{
    m_loadingText = text;
    if (m_loading)
        m_label->setText(text);
}

void VEXLoadingButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // The inner widget is not in a layout of the button, so it has to be resized by hand.
    m_content->setGeometry(0, 0, width(), height());
}
