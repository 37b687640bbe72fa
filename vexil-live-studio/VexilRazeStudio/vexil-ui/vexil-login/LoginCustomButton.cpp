#include "LoginCustomButton.h"

#include <QGridLayout>
#include <QLabel>

LoginCustomButton::LoginCustomButton(QWidget *parent) : QPushButton(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LoginCustomButton"));
    resize(270, 45);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFlat(true);
    auto *layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("gridLayout"));
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picButtonLabel"));
    m_picture->setMinimumSize(36, 36);
    m_picture->setMaximumHeight(45);
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_picture, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->setContentsMargins(11, 0, 0, 0);
    m_picture->setScaledContents(true);
}

LoginCustomButton::~LoginCustomButton() = default;

void LoginCustomButton::setButtonPicture(const QString &path)
{
    m_picture->setStyleSheet(
        QStringLiteral("image: url(\"%1\");min-width:30px;max-width:30px;min-height:30px;max-height:30px;").arg(path));
}
