/*
 * Draws a speech bubble with a hint text and a close button, sized to the text and placed beside
 * another widget. The constructor builds the children and their style once; text, colour and align
 * widget are set separately, and none of these setters resizes or moves the bubble. calculatePos
 * does that: it measures the text, resizes the frame and then calls aligin. A change of size leads
 * through resizeEvent to updateBackground, which renders body and arrow into an image that
 * paintEvent merely copies.
 */
#include "ResolutionTipFrame.h"
#include "resolution-tips-constants.h"
#include "resolution-tips-log.h"

#include <rir-app-text.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kArrowRoom = 17;    // body's right edge is this far from the bubble's
constexpr int kArrowTipInset = 9; // arrow tip's distance from the right edge
constexpr int kTextBoxWidth = 205;
constexpr int kTextBoxHeight = 800;
constexpr int kVerticalPadding = 25;
constexpr int kAlignOverlap = 2;
constexpr int kRepositionDelayMs = 200;
} // namespace

// The close button's pictures live in this folder's resource file.
static void initTipFrameResources()
{
    // The macro declares an external function, so it cannot be used inside a namespace; this is
    // why the helper is a static function and not part of the unnamed namespace above.
    Q_INIT_RESOURCE(resolution_tips);
}

ResolutionTipFrame::ResolutionTipFrame(QWidget *parent) : QFrame(parent), m_color(QStringLiteral("#666666"))
{
    initTipFrameResources();
    setObjectName(QStringLiteral("ResolutionTipFrame"));
    // Mouse tracking is not inherited by children, so the frame and each child switch it on for
    // themselves.
    setMouseTracking(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The height comes from the text measure, not from the label's own hint.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    m_content = new QLabel(this);
    // The style sheet below selects by object name, so this constant and kTipCloseButton have to
    // match its #ContentLabel and #CloseBtn selectors.
    m_content->setObjectName(QString::fromLatin1(resolution_constants::kTipContentLabel));
    m_content->setWordWrap(true);
    m_content->setTextFormat(Qt::PlainText);
    m_content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_content->setMouseTracking(true);
    m_content->setText(QString::fromUtf8(Str("Resolution.ButtonTips")));

    auto *buttonFrame = new QFrame(this);
    buttonFrame->setObjectName(QStringLiteral("ButtonFrame"));
    buttonFrame->setMouseTracking(true);
    auto *buttonLayout = new QVBoxLayout(buttonFrame);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(0);
    m_closeButton = new QPushButton(buttonFrame);
    m_closeButton->setObjectName(QString::fromLatin1(resolution_constants::kTipCloseButton));
    m_closeButton->setFixedSize(20, 20);
    m_closeButton->setMouseTracking(true);
    buttonLayout->addWidget(m_closeButton, 0, Qt::AlignRight | Qt::AlignTop);

    layout->addWidget(m_content);
    layout->addWidget(buttonFrame);

    // The label's padding leaves the room the height formula adds; the right
    // padding keeps the close button clear of the arrow.
    setStyleSheet(QStringLiteral(
                      "#ContentLabel { color: #ffffff; font-size: 12px; padding: 12px 0px 12px 12px; }"
                      "#ButtonFrame { padding: 4px %1px 0px 0px; }"
                      "#CloseBtn { border: none; background: transparent; "
                      "image: url(\":/resource/images/ResolutionTips/btn-tip-close-normal.svg\"); }"
                      "#CloseBtn:hover { image: url(\":/resource/images/ResolutionTips/btn-tip-close-over.svg\"); }"
                      "#CloseBtn:pressed { image: url(\":/resource/images/ResolutionTips/btn-tip-close-click.svg\"); }")
                      .arg(kArrowRoom + 4));
    // 205 + 20 + 34 + 8 gives a width of 267, which calculatePos keeps; the height of 40 holds
    // only until the text is measured.
    resize(kTextBoxWidth + 20 + 2 * kArrowRoom + 8, 40);

    // The connection is made by hand. The slot's name also fits connectSlotsByName, and calling
    // that too would run the slot twice per click.
    connect(m_closeButton, &QPushButton::clicked, this, &ResolutionTipFrame::on_CloseBtn_clicked);
}

// The bubble keeps its old height until updateUI, calculatePos or delayCalculate is called.
void ResolutionTipFrame::setText(const QString &text)
{
    m_content->setText(text);
}

QString ResolutionTipFrame::text() const
{
    return m_content->text();
}

void ResolutionTipFrame::setBackgroundColor(const QColor &color)
{
    m_color = color;
}

void ResolutionTipFrame::setAliginWidget(QWidget *widget)
{
    m_alignWidget = widget;
}

void ResolutionTipFrame::updateUI()
{
    calculatePos();
}

void ResolutionTipFrame::calculatePos()
{
    m_content->ensurePolished(); // the style sheet sets the font
    const QFontMetrics metrics(m_content->font());
    const QChar c = QLatin1Char('c');
    const int boxWidth = kTextBoxWidth - metrics.leftBearing(c) - metrics.rightBearing(c);
    const QRect bounds = metrics.boundingRect(
        QRect(0, 0, boxWidth, kTextBoxHeight),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextIncludeTrailingSpaces, m_content->text());
    // QRect::bottom() is top + height - 1, so the difference is one less than the text height. The
    // 25 makes up for it: 12 above, 12 below and 1. A 30 pixel text without leading gives 29 + 25
    // = 54.
    resize(width(), bounds.bottom() - bounds.top() + metrics.leading() + kVerticalPadding);
    aligin();
}

// Does nothing without a parent or once the align widget is destroyed, as the QPointer is then
// null.
void ResolutionTipFrame::aligin()
{
    if (!parentWidget() || !m_alignWidget)
        return;
    // With a bubble 60 high and a widget 20 high, y is -20: the bubble starts 20 above the widget
    // and ends 20 below it.
    const int y = -((height() - m_alignWidget->height()) / 2);
    move(m_alignWidget->mapToGlobal(QPoint(kAlignOverlap - frameGeometry().width(), y)));
}

void ResolutionTipFrame::delayCalculate()
{
    if (!m_positionTimer) {
        m_positionTimer = new QTimer(this);
        m_positionTimer->setSingleShot(true);
        m_positionTimer->setInterval(kRepositionDelayMs);
        connect(m_positionTimer, &QTimer::timeout, this, &ResolutionTipFrame::calculatePos, Qt::QueuedConnection);
    }
    m_positionTimer->start();
}

// Calls do not cancel each other: each has its own timer, and the one that fires last decides the
// visibility. A bubble destroyed meanwhile is the timer's context, so nothing runs then.
void ResolutionTipFrame::delayShow(bool visible, int delayMs)
{
    QTimer::singleShot(delayMs, this, [this, visible] {
        RESOLUTION_LOG_INFO("delayShow");
        setVisible(visible);
        if (visible)
            calculatePos();
    });
}

void ResolutionTipFrame::on_CloseBtn_clicked()
{
    close();
}

void ResolutionTipFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    updateBackground();
}

void ResolutionTipFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.drawImage(0, 0, m_background);
}

void ResolutionTipFrame::updateBackground()
{
    const int w = width();
    const int h = height();
    QPainterPath path;
    path.addRoundedRect(QRectF(1, 1, w - 18, h - 2), 3, 3, Qt::AbsoluteSize);

    // The arrow's base lies at w - 17, on the body's right edge, so the union is one outline. At
    // width 267 the base is at 250 and the tip at 258.
    const QPointF tip(w - kArrowTipInset, h / 2.0);
    QPainterPath arrow(tip);
    arrow.lineTo(tip.x() - 2, tip.y() - 2);
    arrow.lineTo(tip.x() - 8, tip.y() - 7.5);
    arrow.lineTo(tip.x() - 8, tip.y() + 7.5);
    arrow.lineTo(tip.x() - 2, tip.y() + 2);
    arrow.closeSubpath();
    path = path.united(arrow);

    // An image with a zero side would be null and could not be painted on, hence at least 1x1.
    QImage image(qMax(w, 1), qMax(h, 1), QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(path);
    painter.fillPath(path, m_color);
    // Painting ends before the image is assigned, because copying a QImage that is still being
    // painted on makes a deep copy.
    painter.end();

    m_outline = path;
    m_background = image;
}
