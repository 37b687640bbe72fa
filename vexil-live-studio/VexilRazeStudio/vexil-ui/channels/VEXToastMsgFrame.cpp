#include "VEXToastMsgFrame.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kShowMs = 5000;
}

VEXToastMsgFrame::VEXToastMsgFrame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("VEXToastMsgFrame"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 10, 15, 10);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("toastMsgLabel"));
    m_text->setWordWrap(true);
    layout->addWidget(m_text);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(kShowMs);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void VEXToastMsgFrame::SetMessage(const QString &text)
{
    m_text->setText(text);
}

QString VEXToastMsgFrame::message() const
{
    return m_text->text();
}

void VEXToastMsgFrame::SetShowWidth(int width)
{
    setFixedWidth(width);
    adjustSize();
}

void VEXToastMsgFrame::ShowToast()
{
    adjustSize();
    show();
    raise();
    m_hideTimer.start();
}
