/*
 * Steps a picture label through numbered SVG files on a timer, with a text label beside it.
 * setSourceFirstFile stores the path pattern and start sets the timer going; each tick runs
 * nextFrame, which puts the next number into the pattern and paints the result. The pattern has to
 * be set before the timer starts, because each tick builds its path from it.
 */
#include "VEXAddingFrame.h"

#include <vex-ui-pixmap.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

VEXAddingFrame::VEXAddingFrame(QWidget *parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VEXAddingFrame"));
    resize(364, 73);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(5);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pix = new QLabel(this);
    pix->setObjectName(QStringLiteral("PixLabel"));
    pix->setScaledContents(true);
    pix->setAlignment(Qt::AlignCenter);
    layout->addWidget(pix);
    text = new QLabel(this);
    text->setObjectName(QStringLiteral("TextLabel"));
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(text);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The indexes follow the order of the addItem and addWidget calls above: spacer 1, picture 2,
    // text 4, spacer 1. Adding or moving an item means changing these too.
    layout->setStretch(0, 1);
    layout->setStretch(1, 2);
    layout->setStretch(2, 4);
    layout->setStretch(3, 1);
    retranslate();
    connect(&timer, &QTimer::timeout, this, &VEXAddingFrame::nextFrame);
    // Ends the ticks when the application quits, even if the frame itself is destroyed later.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, &timer, &QTimer::stop);
}

VEXAddingFrame::~VEXAddingFrame()
{
    timer.stop();
}

void VEXAddingFrame::setSourceFirstFile(const QString &value)
{
    // The frame number is kept, so a new pattern carries on from the old one: after picture 3 it
    // shows its own picture 4.
    pattern = value;
    nextFrame();
}

void VEXAddingFrame::setContent(const QString &value) const
{
    text->setVisible(!value.isEmpty());
    text->setText(value);
}

void VEXAddingFrame::start(int intervalMs)
{
    timer.start(intervalMs);
}

void VEXAddingFrame::stop()
{
    timer.stop();
}

void VEXAddingFrame::nextFrame()
{
    // Runs from 1 to 8: the initial 0 becomes 1, 7 becomes 8, and 8 is above 7, so it goes back to
    // 1.
    frame = frame > 7 ? 1 : frame + 1;
    pix->setPixmap(vex_shared_paint_svg(pattern.arg(frame), QSize(24, 24)));
}

void VEXAddingFrame::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void VEXAddingFrame::retranslate()
{
    setWindowTitle(QCoreApplication::translate("VEXAddingFrame", "Frame"));
    pix->setText(QCoreApplication::translate("VEXAddingFrame", "pix"));
    text->setText(QCoreApplication::translate("VEXAddingFrame", "Text"));
}
