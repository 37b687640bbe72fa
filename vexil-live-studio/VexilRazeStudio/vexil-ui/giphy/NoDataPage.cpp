/*
 * Builds the page that covers a sticker list when there is nothing to show or the network failed.
 * The constructor creates the icon, text and retry button once; SetPageType then switches the look
 * through a style property and shows or hides the button, while the text is set separately and
 * stays until replaced.
 */
#include "NoDataPage.h"

#include <main-window-text.h>
#include <vex-ui-css.h>

#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

NoDataPage::NoDataPage(QWidget *parent) : QFrame(parent)
{
    setAttribute(Qt::WA_NativeWindow);
    setCursor(Qt::ArrowCursor);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(18);
    inner->setAlignment(Qt::AlignHCenter);
    // Two expanding spacers, here and after the button, share the spare height and keep the group
    // centred.
    inner->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("iconNoData"));
    m_icon->setProperty("pageType", 0);
    inner->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("textNoData"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(false);
    inner->addWidget(m_text, 0, Qt::AlignHCenter);
    m_retry = new QPushButton(QTStr("Retry"), this);
    m_retry->setObjectName(QStringLiteral("networkErrorRetryBtn"));
    m_retry->setFocusPolicy(Qt::NoFocus);
    m_retry->hide();
    inner->addWidget(m_retry, 0, Qt::AlignHCenter);
    inner->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    outer->addLayout(inner);
    auto *bottom = new QLabel(this);
    bottom->setObjectName(QStringLiteral("noDataPageBottomSpace"));
    outer->addWidget(bottom, 0, Qt::AlignHCenter);
    connect(m_retry, &QPushButton::clicked, this, &NoDataPage::retryClicked);
}

void NoDataPage::SetPageType(PageType type)
{
    m_type = type;
    m_icon->setProperty("pageType", int(type));
    // A style sheet does not re-evaluate property selectors by itself, so the icon needs a refresh
    // after pageType changes.
    vex_flush_style(m_icon);
    m_retry->setVisible(type == Retry);
}

void NoDataPage::SetNoDataTipText(const QString &text)
{
    m_text->setText(text);
    m_text->adjustSize();
}

QString NoDataPage::tipText() const
{
    return m_text->text();
}
