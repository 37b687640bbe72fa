#include "VEXChannelLoginView.h"

#include <RIRStudioAPI.h>

#include <QCoreApplication>

VEXChannelLoginView::VEXChannelLoginView(QJsonObject &description, QWidget *parent)
    : QDialog(parent), m_description(&description)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VEXChannelLoginView"));
    resize(400, 300);
    setWindowTitle(QCoreApplication::translate("VEXChannelLoginView", "Dialog"));
}

VEXChannelLoginView::~VEXChannelLoginView() = default;

bool vex_run_channel_login_view(QJsonObject &description, QWidget *parent)
{
    VEXChannelLoginView view(description, parent);
    return view.exec() == 1;
}

void vex_install_channel_login_view()
{
    RIRStudioAPI::SetChannelLoginRunner(vex_run_channel_login_view);
}
