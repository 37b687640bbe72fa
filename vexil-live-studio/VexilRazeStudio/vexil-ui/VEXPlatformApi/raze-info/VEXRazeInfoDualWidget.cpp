#include "VEXRazeInfoDualWidget.h"
#include "raze-info-constants.h"

#include <VEXChannelDataAPI.h>
#include <vex-async.h>
#include <vex-ui-css.h>
#include <vex_channel_const.h>

#include <rir/rir-vertical.h>

#include <QHBoxLayout>
#include <QLabel>

VEXRazeInfoDualWidget::VEXRazeInfoDualWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setAlignment(Qt::AlignLeft);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QString::fromLatin1(raze_info_constants::kDualTitle));
    m_imageLabel = new QLabel(this);
    m_imageLabel->setObjectName(QString::fromLatin1(raze_info_constants::kDualImage));
    m_imageLabel->hide();
    layout->addWidget(m_imageLabel);
    layout->addWidget(m_titleLabel);
    connect(VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::sigSetChannelDualOutput, this,
            &VEXRazeInfoDualWidget::onPlatformDualChanged, Qt::QueuedConnection);
}

void VEXRazeInfoDualWidget::setText(const QString &text)
{
    m_titleLabel->setText(text);
}

QString VEXRazeInfoDualWidget::text() const
{
    return m_titleLabel->text();
}

void VEXRazeInfoDualWidget::setUUID(const QString &uuid)
{
    m_uuid = uuid;
    const int side = VEXChannelDataAPI::getInstance()->getValueOfChannel<int>(uuid, channel_data::g_channelDualOutput,
                                                                              channel_data::NoSet);
    setUIIconStyle(channel_data::ChannelDualOutput(side));
}

void VEXRazeInfoDualWidget::setUIIconStyle(channel_data::ChannelDualOutput side)
{
    if (!vex_is_dual_output_on())
        side = channel_data::NoSet;
    switch (side) {
    case channel_data::VerticalOutput:
        vex_flush_style(this, "dualModel", QStringLiteral("v"));
        m_imageLabel->show();
        break;
    case channel_data::HorizontalOutput:
        vex_flush_style(this, "dualModel", QStringLiteral("h"));
        m_imageLabel->show();
        break;
    case channel_data::NoSet:
        vex_flush_style(this, "dualModel", QStringLiteral("no"));
        m_imageLabel->hide();
        break;
    default:
        m_imageLabel->hide();
        break;
    }
}

void VEXRazeInfoDualWidget::onPlatformDualChanged(const QString &uuid, channel_data::ChannelDualOutput side)
{
    if (vex_get_app_exiting() || uuid != m_uuid)
        return;
    setUIIconStyle(side);
}
