#include "LoginPasswordLineEdit.h"

#include <vex-ui-css.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

LoginPasswordLineEdit::LoginPasswordLineEdit(QWidget *parent) : VEXLineEdit(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LoginPasswordLineEdit"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->addSpacerItem(new QSpacerItem(341, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_stateButton = new QPushButton(this);
    m_stateButton->setObjectName(QStringLiteral("stateButton"));
    m_stateButton->setFlat(true);
    layout->addWidget(m_stateButton);
    layout->setContentsMargins(0, 0, 6, 0);
    setEchoMode(QLineEdit::Password);
    m_stateButton->setProperty("password", "true");
    m_stateButton->setCursor(Qt::ArrowCursor);
    m_stateButton->setFocusPolicy(Qt::ClickFocus);
    connect(m_stateButton, &QPushButton::clicked, this, &LoginPasswordLineEdit::on_stateButton_clicked);
}

LoginPasswordLineEdit::~LoginPasswordLineEdit() = default;

void LoginPasswordLineEdit::on_stateButton_clicked()
{
    if (m_hidden) {
        setEchoMode(QLineEdit::Normal);
        m_stateButton->setProperty("password", "false");
    } else {
        setEchoMode(QLineEdit::Password);
        m_stateButton->setProperty("password", "true");
    }
    vex_flush_style(m_stateButton);
    m_hidden = !m_hidden;
}
