#include "VEXChannelLoginView.h"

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
