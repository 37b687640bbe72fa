/*
 * Draws a busy picture by hand: a timer calls next(), which turns the loaded image by one step,
 * paints it into a new pixmap and gives that to the icon label. initialize() does the whole setup,
 * while setImage(), setTick() and start() let a caller do it in parts. The image, interval and
 * angle are kept between steps, so a new picture goes on from the current angle.
 */
#include "LoadingFrame.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
// The row is built without a parent; addLayout() in the constructor takes it over. The two
// expanding spacers share the spare width, which keeps the label in the middle.
QHBoxLayout *centredRow(const char *name, QLabel *label)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QLatin1String(name));
    row->setSpacing(0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(label);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}
} // namespace

LoadingFrame::LoadingFrame(QWidget *parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LoadingFrame"));
    resize(102, 44);
    setStyleSheet(QString());
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("LoadingIconLabel"));
    icon->setScaledContents(false);
    icon->setAlignment(Qt::AlignCenter);
    icon->setWordWrap(true);
    layout->addLayout(centredRow("horizontalLayout", icon));
    tip = new QLabel(this);
    tip->setObjectName(QStringLiteral("TipLabel"));
    tip->setScaledContents(true);
    tip->setAlignment(Qt::AlignCenter);
    tip->setWordWrap(true);
    layout->addLayout(centredRow("horizontalLayout_2", tip));
    retranslate();
    connect(&timer, &QTimer::timeout, this, &LoadingFrame::next);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(true);
}

LoadingFrame::~LoadingFrame()
{
    timer.stop();
}

void LoadingFrame::initialize(const QString &file, int value)
{
    setImage(file);
    interval = value;
    // The timer starts even if the image failed to load; next() then returns early at each tick
    // until setImage() brings a valid picture.
    timer.start(interval);
    next();
}

void LoadingFrame::setImage(const QString &file)
{
    image = QImage(file);
    if (image.isNull())
        qDebug() << " load error ";
}

void LoadingFrame::setTick(int mssecond)
{
    interval = mssecond;
}

void LoadingFrame::start()
{
    timer.start(interval);
}

void LoadingFrame::next()
{
    if (image.isNull())
        return;
    // Six steps make a turn: 300 + 60 is 360, which wraps to 0. At the default 300 ms a turn takes
    // 1.8 seconds.
    rotation = (rotation + 60) % 360;
    QPixmap pixmap(image.size());
    pixmap.fill(Qt::transparent);
    const QRect area = image.rect();
    const int cx = (area.left() + area.right()) / 2;
    const int cy = (area.top() + area.bottom()) / 2;
    QPainter painter(&pixmap);
    painter.translate(cx, cy);
    painter.rotate(rotation);
    // QRect's right edge is left + width - 1, so a 40 pixel image gives cx = 39 / 2 = 19. Shifting
    // back by 20 puts the picture's middle on the pivot, so it does not wobble as it turns.
    painter.translate(-cx - 1, -cy - 1);
    painter.drawImage(area, image);
    painter.end();
    icon->setPixmap(pixmap);
    // The new angle is drawn now, also while the caller keeps the event loop busy.
    QCoreApplication::processEvents();
}

void LoadingFrame::setTitleVisible(bool isVisible) const
{
    tip->setVisible(isVisible);
}

void LoadingFrame::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void LoadingFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::transparent);
    painter.setBrush(QColor(10, 10, 10, 150));
    painter.drawRoundedRect(QRect(0, 0, width(), height()), 2, 2, Qt::AbsoluteSize);
}

void LoadingFrame::retranslate()
{
    setWindowTitle(QCoreApplication::translate("LoadingFrame", "Frame"));
    icon->setText(QCoreApplication::translate("LoadingFrame", "Icon"));
    tip->setText(QCoreApplication::translate("LoadingFrame", "Loading"));
}
