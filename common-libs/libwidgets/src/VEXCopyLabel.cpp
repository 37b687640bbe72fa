#include "VEXCopyLabel.h"

#include "vex-ui-css.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

VEXCopyLabel::VEXCopyLabel(QWidget *parent) : VEXCopyLabel(QString(), parent) {}

VEXCopyLabel::VEXCopyLabel(const QString &text, QWidget *parent) : QFrame(parent), text(text)
{
    setUp();
}

void VEXCopyLabel::setUp()
{
    vex_add_css(this, {QStringLiteral("VEXCopyLabel")});
    layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);

    textLabel = new QLabel(text, this);
    textLabel->setObjectName(QStringLiteral("textLabel"));
    textLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    copyButton = new QPushButton(QString(), this);
    copyButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    copyButton->setToolTip(tr("Copy.UserId.ToolTip"));
    copyButton->setObjectName(QStringLiteral("copyButton"));
    connect(copyButton, &QPushButton::clicked, this, &VEXCopyLabel::onCopyButtonClicked);
    copyButton->setEnabled(!text.isEmpty());

    layout->addWidget(textLabel);
    layout->addWidget(copyButton);
    setLayout(layout);
}

void VEXCopyLabel::setText(const QString &value)
{
    text = value;
    copyButton->setEnabled(!text.isEmpty());
    textLabel->setText(text);
}

void VEXCopyLabel::setSpacing(int value)
{
    spacing = value;
    layout->setSpacing(value);
}

void VEXCopyLabel::setToolTip(const QString &tip)
{
    copyButton->setToolTip(tip);
}

void VEXCopyLabel::onCopyButtonClicked()
{
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

VEXCommonScrollBar::VEXCommonScrollBar(QWidget *parent) : QScrollBar(parent) {}

VEXCommonScrollBar::~VEXCommonScrollBar() = default;

void VEXCommonScrollBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit isShowScrollBar(true);
}

void VEXCommonScrollBar::hideEvent(QHideEvent *event)
{
    QScrollBar::hideEvent(event);
    emit isShowScrollBar(false);
}
