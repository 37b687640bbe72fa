/*
 * Shows which phone is connected and lets the user ask for its release. The button only raises a
 * frontend event: the overlay neither hides itself nor clears its name, so hiding is left to its
 * owner.
 */
#include "VEXRemoteControlHistoryView.h"

#include "remote-control-constants.h"
#include "remote-control-log.h"
#include "ui_VEXRemoteControlHistoryView.h"

#include <main-window-text.h>

#include <liblog.h>
#include <vex-frontend-api.h>

VEXRemoteControlHistoryView::VEXRemoteControlHistoryView(QWidget *parent)
    : QFrame(parent), ui(new Ui_VEXRemoteControlHistoryView)
{
    ui->setupUi(this);
    ui->releaseBtn->setText(QTStr("remotecontrol.connect.status.disconnect"));
    connect(ui->releaseBtn, &QPushButton::clicked, this, [] {
        VEX_LOG_INFO(REMOTE_CONTROL_MODULE, "remote control release button clicked");
        vex_on_frontend_event(static_cast<vex_frontend_event>(remote_control::kReleaseEvent), {});
    });
}

VEXRemoteControlHistoryView::~VEXRemoteControlHistoryView()
{
    delete ui;
}

void VEXRemoteControlHistoryView::setName(const QString &name)
{
    // Kept apart from the translated sentence so that name() returns it bare; an empty name is
    // accepted.
    m_name = name;
    ui->nameLabel->setText(QTStr("remotecontrol.connect.connect.hint").arg(name));
}

QLabel *VEXRemoteControlHistoryView::nameLabel() const
{
    return ui->nameLabel;
}

QPushButton *VEXRemoteControlHistoryView::releaseButton() const
{
    return ui->releaseBtn;
}
