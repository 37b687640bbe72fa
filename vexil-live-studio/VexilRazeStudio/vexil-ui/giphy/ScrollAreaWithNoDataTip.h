#pragma once
// A sticker list's scroll area (main thread) with its overlay page for an empty
// list or a network failure, a loading layer with a spinner, and the count of
// items its owner has asked for so far.
#include <VEXLoadingEvent.h>
#include <VEXScrollAreaContent.h>

class NoDataPage;
class QFrame;

class ScrollAreaWithNoDataTip : public VEXFloatScrollBarScrollArea
{
    Q_OBJECT
public:
    explicit ScrollAreaWithNoDataTip(QWidget *parent);

    void ShowNoDataPage();
    void SetNoDataPageVisible(bool visible);
    void HideNoDataPage();
    bool IsNoDataPageVisible() const;
    void SetShowRetryPage();
    void SetRetryPageVisible(bool visible);
    void HideRetryPage();
    void SetNoDataTipText(const QString &text);
    void SetRetryTipText(const QString &text);

    void ShowLoading();
    void HideLoading();
    void SetLoadingVisible(bool visible);
    bool IsLoadingVisible() const;

    void UpdateNodataPageGeometry();
    void UpdateLayerGeometry();

    void SetPagintion(int count) { m_pagination = count; }
    int GetPagination() const { return m_pagination; }
    void ResetPagination() { m_pagination = 0; }

    NoDataPage *page() const { return m_page; }

signals:
    void retryClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPage(int type, bool visible);

    NoDataPage *m_page = nullptr;
    QFrame *m_loadingLayer = nullptr;
    VEXLoadingEvent m_loadingEvent;
    int m_pagination = 0;
};
