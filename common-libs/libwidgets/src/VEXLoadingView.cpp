#include "VEXLoadingView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QSvgRenderer>

VEXLoadingView::VEXLoadingView(QWidget *parent, QString pathImage) : QFrame(parent)
{
    if (pathImage.isEmpty())
        pathImage = QStringLiteral(":resource/images/loading/loading-%1.svg");
    for (int i = 1; i <= 8; ++i)
        frames[i - 1] = std::make_unique<QSvgRenderer>(pathImage.arg(i));
    timerId = startTimer(100, Qt::CoarseTimer);
    setFocusPolicy(Qt::NoFocus);
}

VEXLoadingView::~VEXLoadingView()
{
    if (autoResizeFrom)
        autoResizeFrom->removeEventFilter(this);
    if (timerId)
        killTimer(timerId);
}

VEXLoadingView *VEXLoadingView::newLoadingView(QWidget *parent, const GetViewRect &getViewRect)
{
    return newLoadingView(parent, -1, getViewRect, QString(), std::nullopt);
}

VEXLoadingView *VEXLoadingView::newLoadingView(QWidget *parent, int absoluteTop, const GetViewRect &getViewRect,
                                               const QString &pathImage, std::optional<QColor> bgColor)
{
    auto *view = new VEXLoadingView(parent, pathImage);
    view->bgColor = bgColor;
    view->absoluteTop = absoluteTop;
    view->getViewRect = getViewRect;
    view->raise();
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
    if (!create)
        return nullptr;
    return newLoadingView(loadingView, parent, absoluteTop, getViewRect);
}

VEXLoadingView *VEXLoadingView::newLoadingView(QWidget *parent, int absoluteTop, const QString &pathImage,
                                               const QSize &iconSize)
{
    auto *view = new VEXLoadingView(parent, pathImage);
    view->absoluteTop = absoluteTop;
    view->iconSize = iconSize;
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
    loadingView = nullptr;
    view->hide();
    delete view;
}

QSize VEXLoadingView::minimumViewSize() const
{
    return QSize(static_cast<int>(iconSize.width() * scale),
                 static_cast<int>((iconSize.height() + absoluteTop + 1) * scale));
}

QSize VEXLoadingView::calcSuggestedSize(const QSize &size) const
{
    return size.expandedTo(minimumViewSize());
}

void VEXLoadingView::setSuggestedGeometry(const QRect &geometry)
{
    QRect target = geometry;
    if (getViewRect) {
        QRect custom;
        if (getViewRect(custom, this))
            target = custom;
    }
    setGeometry(QRect(target.topLeft(), calcSuggestedSize(target.size())));
}

void VEXLoadingView::setSuggestedGeometry(const QPoint &pos, const QSize &size)
{
    setSuggestedGeometry(QRect(pos, size));
}

void VEXLoadingView::setAutoResizeFrom(QWidget *widget)
{
    if (widget == autoResizeFrom)
        return;
    if (autoResizeFrom)
        autoResizeFrom->removeEventFilter(this);
    autoResizeFrom = widget;
    if (autoResizeFrom) {
        autoResizeFrom->installEventFilter(this);
        setSuggestedGeometry(QRect(0, 0, autoResizeFrom->width(), autoResizeFrom->height()));
    }
}

void VEXLoadingView::updateViewGeometry()
{
    if (autoResizeFrom)
        setSuggestedGeometry(QRect(0, 0, autoResizeFrom->width(), autoResizeFrom->height()));
}

bool VEXLoadingView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == autoResizeFrom && event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent *>(event)->size();
        setSuggestedGeometry(QRect(0, 0, size.width(), size.height()));
    }
    return QFrame::eventFilter(watched, event);
}

void VEXLoadingView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == timerId) {
        frameIndex = (frameIndex + 1) % 8;
        update();
        return;
    }
    QFrame::timerEvent(event);
}

QRect VEXLoadingView::pictureRect() const
{
    const QSize size(static_cast<int>(iconSize.width() * scale), static_cast<int>(iconSize.height() * scale));
    const QRect area = rect();
    const QPoint centre((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2);
    QRect picture(QPoint(0, 0), size);
    picture.moveCenter(centre);
    if (absoluteTop >= 0)
        picture.moveTop(static_cast<int>(absoluteTop * scale));
    return picture;
}

void VEXLoadingView::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), bgColor.value_or(QColor(Qt::transparent)));
    QSvgRenderer *renderer = frames[frameIndex].get();
    if (renderer && renderer->isValid())
        renderer->render(&painter, pictureRect());
}

void VEXLoadingView::resizeEvent(QResizeEvent *event)
{
    scale = 1.0;
    QFrame::resizeEvent(event);
}

VEXLoadingButton::VEXLoadingButton(const QString &text, QWidget *parent)
    : QPushButton(parent), normalText(text), loadingText(text)
{
    content = new QWidget(this);
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->setAlignment(Qt::AlignCenter);
    label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-weight: normal;"));
    layout->addWidget(label);
    loadingView = new VEXLoadingView(nullptr);
    loadingView->setFixedSize(24, 24);
    loadingView->hide();
    layout->addWidget(loadingView);
    QPushButton::setText(QString());
}

void VEXLoadingButton::setLoading(bool on)
{
    loading = on;
    loadingView->setVisible(on);
    label->setText(on ? loadingText : normalText);
    setEnabled(!on);
}

void VEXLoadingButton::setNormalText(const QString &text)
{
    normalText = text;
    if (!loading)
        label->setText(text);
}

void VEXLoadingButton::setLoadingText(const QString &text)
{
    loadingText = text;
    if (loading)
        label->setText(text);
}

void VEXLoadingButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    content->setGeometry(0, 0, width(), height());
}
