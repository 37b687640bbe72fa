/*
 * Shows a text beside a button that puts this text on the clipboard, and adds a scroll bar that
 * reports by signal when it shows or hides. The stored text drives the label, the copied content
 * and the button's enabled state together.
 */
#include "VEXCopyLabel.h"

#include "vex-ui-css.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

VEXCopyLabel::VEXCopyLabel(QWidget *parent) : VEXCopyLabel(QString(), parent) {}

VEXCopyLabel::VEXCopyLabel(const QString &text, QWidget *parent) : QFrame(parent), m_text(text)
{
    setUp();
}

void VEXCopyLabel::setUp()
{
    vex_add_css(this, {QStringLiteral("VEXCopyLabel")});
    m_layout = new QHBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(m_spacing);

    m_textLabel = new QLabel(m_text, this);
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    m_textLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    m_copyButton = new QPushButton(QString(), this);
    m_copyButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_copyButton->setToolTip(tr("Copy.UserId.ToolTip"));
    m_copyButton->setObjectName(QStringLiteral("copyButton"));
    connect(m_copyButton, &QPushButton::clicked, this, &VEXCopyLabel::onCopyButtonClicked);
    // With no text there is nothing to copy, so the button starts disabled; setText keeps this
    // rule on each change.
    m_copyButton->setEnabled(!m_text.isEmpty());

    m_layout->addWidget(m_textLabel);
    m_layout->addWidget(m_copyButton);
    setLayout(m_layout);
}

void VEXCopyLabel::setText(const QString &value)
{
    m_text = value;
    m_copyButton->setEnabled(!m_text.isEmpty());
    m_textLabel->setText(m_text);
}

void VEXCopyLabel::setSpacing(int value)
{
    m_spacing = value;
    m_layout->setSpacing(value);
}

void VEXCopyLabel::setToolTip(const QString &tip)
{
    // The tip goes to the button and not to the frame, replacing the default set in setUp.
    m_copyButton->setToolTip(tip);
}

void VEXCopyLabel::onCopyButtonClicked()
{
    // An empty text must not wipe what the clipboard already holds.
    if (!m_text.isEmpty())
        QGuiApplication::clipboard()->setText(m_text, QClipboard::Clipboard);
}

VEXCommonScrollBar::VEXCommonScrollBar(QWidget *parent) : QScrollBar(parent) {}

VEXCommonScrollBar::~VEXCommonScrollBar() = default;

void VEXCommonScrollBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Sent after the base handler, so receivers run once that has finished.
    emit isShowScrollBar(true);
}

void VEXCommonScrollBar::hideEvent(QHideEvent *event)
{
    QScrollBar::hideEvent(event);
    emit isShowScrollBar(false);
}
