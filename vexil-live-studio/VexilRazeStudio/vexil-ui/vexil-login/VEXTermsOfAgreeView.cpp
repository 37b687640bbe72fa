#include "VEXTermsOfAgreeView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

VEXTermsOfAgreeView::VEXTermsOfAgreeView(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VEXTermsOfAgreeView"));
}

VEXTermsOfAgreeView::~VEXTermsOfAgreeView() = default;

void VEXTermsOfAgreeView::initUi(const QString &variant)
{
    m_variant = variant;
    auto *layout = new QVBoxLayout(this);
    m_text = new QLabel(tr("Please agree to the terms of service to continue."), this);
    m_text->setWordWrap(true);
    layout->addWidget(m_text);
    auto *buttons = new QHBoxLayout;
    auto *decline = new QPushButton(tr("Decline"), this);
    decline->setObjectName(QStringLiteral("declineButton"));
    auto *agree = new QPushButton(tr("Agree"), this);
    agree->setObjectName(QStringLiteral("agreeButton"));
    agree->setDefault(true);
    buttons->addWidget(decline);
    buttons->addWidget(agree);
    layout->addLayout(buttons);
    connect(agree, &QPushButton::clicked, this, [this] { done(1); });
    connect(decline, &QPushButton::clicked, this, [this] { done(0); });
    resize(420, 160);
}
