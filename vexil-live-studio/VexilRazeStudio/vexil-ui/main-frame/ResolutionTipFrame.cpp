#include "ResolutionTipFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kGap = 8;
}

ResolutionTipFrame::ResolutionTipFrame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ResolutionTipFrame"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 8, 8);
    layout->setSpacing(8);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("TipsLabel"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setMaximumWidth(260);
    m_close = new QPushButton(QStringLiteral("×"), this);
    m_close->setObjectName(QStringLiteral("CloseBtn"));
    m_close->setFixedSize(16, 16);
    m_close->setFlat(true);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_close, 0, Qt::AlignTop);
    setStyleSheet(QStringLiteral("ResolutionTipFrame { background: #effc35; border-radius: 4px; }"
                                 "#TipsLabel { color: #111111; font-size: 12px; }"
                                 "#CloseBtn { color: #111111; border: none; }"));
    connect(m_close, &QPushButton::clicked, this, &ResolutionTipFrame::on_CloseBtn_clicked);
}

void ResolutionTipFrame::setText(const QString &text)
{
    m_text->setText(text);
    adjustSize();
    updateUI();
}

QString ResolutionTipFrame::text() const
{
    return m_text->text();
}

void ResolutionTipFrame::setAliginWidget(QWidget *widget)
{
    m_alignWidget = widget;
    updateUI();
}

void ResolutionTipFrame::updateUI()
{
    if (!m_alignWidget)
        return;
    adjustSize();
    const QPoint anchor = m_alignWidget->mapToGlobal(QPoint(0, m_alignWidget->height() / 2));
    QPoint topLeft(anchor.x() - width() - kGap, anchor.y() - height() / 2);
    if (isWindow()) {
        move(topLeft);
    } else if (parentWidget()) {
        move(parentWidget()->mapFromGlobal(topLeft));
    }
}

void ResolutionTipFrame::on_CloseBtn_clicked()
{
    close();
}
