/*
 * Lays two overlays over a scrolled sticker list: one message page, made at construction and used
 * for both the empty and the retry state, and a loading layer made at its first use. The overlays
 * sit outside the layouts, so they are sized by hand when they are shown and when the area is
 * resized.
 */
#include "ScrollAreaWithNoDataTip.h"

#include "NoDataPage.h"

#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

ScrollAreaWithNoDataTip::ScrollAreaWithNoDataTip(QWidget *parent) : VEXFloatScrollBarScrollArea(parent)
{
    setAttribute(Qt::WA_NativeWindow);
    setCursor(Qt::ArrowCursor);
    m_page = new NoDataPage(this);
    m_page->setObjectName(QStringLiteral("pageNoData"));
    m_page->hide();
    connect(m_page, &NoDataPage::retryClicked, this, &ScrollAreaWithNoDataTip::retryClicked);
}

void ScrollAreaWithNoDataTip::showPage(int type, bool visible)
{
    // The type is set even when hiding, so SetNoDataPageVisible(false) also takes down a retry
    // page and leaves the type at NoData.
    m_page->SetPageType(NoDataPage::PageType(type));
    m_page->setVisible(visible);
    UpdateNodataPageGeometry();
}

void ScrollAreaWithNoDataTip::ShowNoDataPage()
{
    showPage(NoDataPage::NoData, true);
}

void ScrollAreaWithNoDataTip::SetNoDataPageVisible(bool visible)
{
    showPage(NoDataPage::NoData, visible);
}

void ScrollAreaWithNoDataTip::HideNoDataPage()
{
    m_page->hide();
}

bool ScrollAreaWithNoDataTip::IsNoDataPageVisible() const
{
    // False too while a parent is hidden, as for a list in the tab that is not shown.
    return m_page->isVisible();
}

void ScrollAreaWithNoDataTip::SetShowRetryPage()
{
    showPage(NoDataPage::Retry, true);
}

void ScrollAreaWithNoDataTip::SetRetryPageVisible(bool visible)
{
    showPage(NoDataPage::Retry, visible);
}

void ScrollAreaWithNoDataTip::HideRetryPage()
{
    m_page->hide();
}

void ScrollAreaWithNoDataTip::SetNoDataTipText(const QString &text)
{
    m_page->SetNoDataTipText(text);
}

void ScrollAreaWithNoDataTip::SetRetryTipText(const QString &text)
{
    // Both states share one label, so the text set last is shown whatever the page type.
    m_page->SetNoDataTipText(text);
}

void ScrollAreaWithNoDataTip::ShowLoading()
{
    // The layer is kept after the first call, so later calls find the icon again by its object
    // name.
    if (!m_loadingLayer) {
        m_loadingLayer = new QFrame(this);
        m_loadingLayer->setObjectName(QStringLiteral("scrollAreaLoadingLayer"));
        m_loadingLayer->setMouseTracking(true);
        auto *layout = new QVBoxLayout(m_loadingLayer);
        auto *icon = new QLabel(m_loadingLayer);
        icon->setObjectName(QStringLiteral("scrollAreaLoadingIcon"));
        icon->setFixedSize(24, 24);
        layout->addWidget(icon, 0, Qt::AlignCenter);
    }
    UpdateLayerGeometry();
    if (auto *icon = m_loadingLayer->findChild<QLabel *>(QStringLiteral("scrollAreaLoadingIcon")))
        m_loadingEvent.startLoadingTimer(icon, 100);
    m_loadingLayer->show();
    m_loadingLayer->raise();
}

void ScrollAreaWithNoDataTip::HideLoading()
{
    if (m_loadingLayer)
        m_loadingLayer->hide();
    m_loadingEvent.stopLoadingTimer();
}

void ScrollAreaWithNoDataTip::SetLoadingVisible(bool visible)
{
    if (visible)
        ShowLoading();
    else
        HideLoading();
}

bool ScrollAreaWithNoDataTip::IsLoadingVisible() const
{
    return m_loadingLayer && m_loadingLayer->isVisible();
}

void ScrollAreaWithNoDataTip::UpdateNodataPageGeometry()
{
    if (!m_page)
        return;
    m_page->move(0, 0);
    m_page->resize(width(), height());
    m_page->raise();
    m_page->update();
}

void ScrollAreaWithNoDataTip::UpdateLayerGeometry()
{
    if (!m_loadingLayer)
        return;
    // Leaves one pixel free at the left, right and bottom: an area of 300 by 400 gives a layer of
    // 298 by 399 at x 1.
    m_loadingLayer->setGeometry(1, 0, width() - 2, height() - 1);
}

void ScrollAreaWithNoDataTip::resizeEvent(QResizeEvent *event)
{
    if (m_page)
        UpdateNodataPageGeometry();
    if (m_loadingLayer)
        UpdateLayerGeometry();
    VEXFloatScrollBarScrollArea::resizeEvent(event);
}
