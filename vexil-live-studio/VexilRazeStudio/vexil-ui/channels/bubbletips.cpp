/*
 * Draws a tip above a point of its parent, with an arrow in a strip along the bottom edge. The
 * constructor sets up the text and the event filters and queues the sizing; moveTo stores the
 * anchor and queues the placing, the showing and the time-out. From then on eventFilter maps the
 * stored anchor to the screen again when a watched object moves or resizes. The close button, a
 * link, the timer and a dock change end in close, which also deletes the bubble.
 */
#include "bubbletips.h"

#include "channels-resources.h"
#include "ui_bubbletips.h"

#include <VEXCustomMacWindow.h>
#include <VEXDock.h>
#include <vex-async.h>
#include <vex-ui-css.h>
#include <vex-ui-pixmap.h>

#include <QDockWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimerEvent>

namespace {
constexpr int kWidth = 376;
constexpr int kTextWidth = 330;
constexpr int kTextPadding = 14 + 10;
constexpr int kArrowStrip = 10;
constexpr int kArrowWidth = 16;
constexpr int kArrowHeight = 9;
const char kArrowImage[] = ":/resource/images/audio-mixer/audio-control/icon-arrow_tooltip.svg";
// Links in the grey box: the program's link blue is too faint on it, so they wear the product's yellow,
// and their words stay on one line.
constexpr char kLinkColour[] = "#effc35";

QString readableLinks(const QString &text)
{
    // The two captures are the attributes and the words of a link; the lazy match stops at the
    // first closing tag, so two links in a text stay two matches.
    static const QRegularExpression anchor(QStringLiteral("<a\\s([^>]*)>(.*?)</a>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    QString result;
    qsizetype from = 0;
    for (auto it = anchor.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(from, match.capturedStart() - from);
        QString words = match.captured(2);
        // A link reading Learn more is joined by a non-breaking space. Words holding a nested tag
        // are left as they are, because the replacement would also hit the spaces between that
        // tag's attributes.
        if (!words.contains(QLatin1Char('<')))
            words.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
        result += QStringLiteral("<a %1 style=\"color:%2;\">%3</a>")
                      .arg(match.captured(1), QLatin1String(kLinkColour), words);
        from = match.capturedEnd();
    }
    return result + text.mid(from);
}
} // namespace

bubbletips::bubbletips(QWidget *parent, const QString &text, int arrowX, int durationMs, BubbleTips::TipsType)
    : QFrame(parent), ui(new Ui_bubbletips), anchorParent(parent), durationMs(durationMs), arrowX(arrowX)
{
    vex_channels_init_resources();
    ui->setupUi(this);
    installEventFilter(this);
    initEventFilter();

    vex_add_css(this, {QStringLiteral("VEXBubbleTips")});
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);

    connect(ui->label, &QLabel::linkActivated, this, &bubbletips::onLinkActivated);
    connect(ui->bubbleCloseButton, &QPushButton::clicked, this, &bubbletips::on_bubbleCloseButton_clicked);
    ui->label->setText(readableLinks(text));
    ui->label->setOpenExternalLinks(false);
    ui->label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);

    vex::QObjectPtr<bubbletips> self(this);
    // doMove subtracts height(), so the sizing is queued here, before moveTo can queue the call
    // that places the bubble.
    vex_async_call(self, [self] { self.get()->updateSize(); });
    generateArrow();
}

bubbletips::~bubbletips()
{
    if (!vex_get_app_exiting())
        VEXCustomMacWindow::removeCurrentWindowFromParentWindow(this);
    closeTimer.stop();
}

void bubbletips::updateSize()
{
    QTextDocument document;
    document.setDefaultFont(ui->label->font());
    document.setHtml(ui->label->text());
    document.setTextWidth(kTextWidth);
    // Text 40 high gives a background of 40 + 24 = 64 and a bubble of 64 + 10 = 74; the last 10
    // are the arrow's strip.
    ui->bubbleBg->setFixedSize(kWidth, int(document.size().height() + kTextPadding));
    setFixedSize(kWidth, ui->bubbleBg->height() + kArrowStrip);
}

void bubbletips::generateArrow()
{
    // Rendered at four times the 16 by 9 it is drawn at, in the same proportions, so paintEvent
    // scales it down.
    arrowPixmap = vex_shared_paint_svg(QString::fromLatin1(kArrowImage), QSize(64, 36));
}

void bubbletips::followDock(QObject *object)
{
    if (auto *dock = qobject_cast<QDockWidget *>(object))
        connect(dock, &QDockWidget::topLevelChanged, this, &bubbletips::onTopLevelChanged, Qt::UniqueConnection);
}

void bubbletips::initEventFilter()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    QWidget *window = parent->window();
    window->installEventFilter(this);
    followDock(window);
    // The window is already watched, so the walk stops below it; when the parent is itself the
    // window, the loop does nothing.
    for (QObject *object = parent; object && object != window; object = object->parent()) {
        followDock(object);
        object->installEventFilter(this);
        watchedObjects.insert(object);
    }
    watchedObjects.insert(window);
}

void bubbletips::uninitEventFilter()
{
    for (QObject *object : std::as_const(watchedObjects))
        object->removeEventFilter(this);
    watchedObjects.clear();
}

void bubbletips::addListenDockTitleWidget(VEXDockTitle *title)
{
    dockTitle = title;
    if (title)
        title->installEventFilter(this);
}

void bubbletips::moveTo(const QPoint &pos)
{
    if (!anchorParent)
        return;
    anchorPos = pos;
    const QPoint global = anchorParent->mapToGlobal(pos);
    vex::QObjectPtr<bubbletips> self(this);
    vex_async_call(self, [self, global] {
        bubbletips *bubble = self.get();
        bubble->doMove(global);
        bubble->show();
        // A duration of -1 starts no timer, and the bubble stays until something else closes it.
        if (bubble->durationMs != -1)
            bubble->closeTimer.start(bubble->durationMs, bubble);
    });
}

void bubbletips::doMove(const QPoint &globalPos)
{
    if (globalPos.isNull())
        return;
    // For an anchor at (500, 300) and a height of 74 the top left corner goes to (500, 226).
    move(globalPos.x(), globalPos.y() - height());
    update();
}

void bubbletips::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (arrowPixmap.isNull())
        return;
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(arrowX, height() - kArrowStrip, kArrowWidth, kArrowHeight), arrowPixmap);
}

void bubbletips::showEvent(QShowEvent *event)
{
    // The anchor is mapped again once the bubble is shown, since the parent may have moved after
    // moveTo worked out its point.
    vex::QObjectPtr<bubbletips> self(this);
    vex_async_call(self, [self] {
        bubbletips *bubble = self.get();
        if (bubble->anchorParent)
            bubble->doMove(bubble->anchorParent->mapToGlobal(bubble->anchorPos));
    });
    VEXCustomMacWindow::addCurrentWindowToParentWindow(this);
    QFrame::showEvent(event);
}

bool bubbletips::eventFilter(QObject *watched, QEvent *event)
{
    if (!anchorParent)
        return QObject::eventFilter(watched, event);
    if (!watched || !event)
        return false;
    // close deletes through deleteLater, so the bubble still exists for the base call at the end.
    if (dockTitle && watched == dockTitle.data() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        close();
    else if ((watched == anchorParent.data() || watchedObjects.contains(watched)) &&
             (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        doMove(anchorParent->mapToGlobal(anchorPos));
    return QObject::eventFilter(watched, event);
}

void bubbletips::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != closeTimer.timerId()) {
        QFrame::timerEvent(event);
        return;
    }
    // A basic timer repeats until it is stopped.
    closeTimer.stop();
    close();
}

void bubbletips::on_bubbleCloseButton_clicked()
{
    closeTimer.stop();
    close();
}

void bubbletips::onLinkActivated(const QString &link)
{
    closeTimer.stop();
    close();
    // The bubble still exists here, since its deletion waits for the event loop, so the signal can
    // be sent after closing.
    emit clickTextLink(link);
}

void bubbletips::onTopLevelChanged(bool)
{
    close();
}

bubbletips *vex_show_bubble_tips(QWidget *parent, const QPoint &pos, const QString &text, int arrowX, int durationMs,
                                 BubbleTips::TipsType type)
{
    if (!parent || parent->visibleRegion().isEmpty())
        return nullptr;
    QPointer<bubbletips> bubble = new bubbletips(parent, text, arrowX, durationMs, type);
    // Showing is queued, so the caller can connect to clickTextLink on the returned bubble before
    // it appears.
    bubble->moveTo(pos);
    return bubble.data();
}
