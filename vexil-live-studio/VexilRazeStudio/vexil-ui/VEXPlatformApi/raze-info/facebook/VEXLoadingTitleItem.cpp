/*
 * Shows the loading text beside an image that a timer changes every 300 ms. The frame number lives
 * outside the objects, so a new row carries on where the last one stopped.
 */
#include "VEXLoadingTitleItem.h"

#include <rir-app-text.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QTimer>

namespace {

int &frameCounter()
{
    static int frame = 0;
    return frame;
}

} // namespace

VEXLoadingTitleItem::VEXLoadingTitleItem(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VEXLoadingTitleItem"));
    resize(439, 61);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(12, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_loadingLabel = new QLabel(this);
    m_loadingLabel->setObjectName(QStringLiteral("loadingLabel"));
    m_loadingLabel->setFixedSize(24, 24);
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_loadingLabel);
    layout->addItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_detailTitle = new QLabel(QString::fromUtf8(Str("RazeInfo.raze.loading.scheduled")), this);
    m_detailTitle->setObjectName(QStringLiteral("labelDetailTitle"));
    layout->addWidget(m_detailTitle);
    setWindowTitle(QString::fromUtf8(Str("Form")));
    m_timer = new QTimer(this);
    m_timer->setInterval(300);
    connect(m_timer, &QTimer::timeout, this, &VEXLoadingTitleItem::updateProgress);
    m_timer->start();
    // Sets the first image at once instead of leaving the label blank for 300 ms.
    updateProgress();
}

VEXLoadingTitleItem::~VEXLoadingTitleItem()
{
    m_timer->stop();
}

// Gives 0 until the first row has been created, and 1 to 8 after that.
int VEXLoadingTitleItem::currentFrame()
{
    return frameCounter();
}

void VEXLoadingTitleItem::updateProgress()
{
    int &frame = frameCounter();
    // Runs through 1 to 8 and starts over: 0 becomes 1, 7 becomes 8, 8 becomes 1. One row needs
    // 2.4 seconds for a round; two rows alive together step the same counter and halve that.
    frame = frame <= 7 ? frame + 1 : 1;
    m_loadingLabel->setStyleSheet(
        QStringLiteral("image: url(\":/resource/images/loading/loading-%1.svg\");").arg(frame));
}
