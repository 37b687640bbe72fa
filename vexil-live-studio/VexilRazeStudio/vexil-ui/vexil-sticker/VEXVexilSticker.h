#pragma once
// The reaction sticker panel of the side bar (main thread): tabs All, Recent and
// one per group of the "reaction" category, a page of thumbnail tiles per tab, a
// click that downloads the package and hands the ready sticker to the main window,
// the retry pages, a loading overlay and toasts. Closing only hides it.
#include "VEXStickerDataHandler.h"

#include <GiphyData.h>

#include <VEXLoadingEvent.h>
#include <VEXSideBarDialogView.h>

#include <QJsonObject>
#include <QMap>
#include <QPointer>

#include <map>

class NoDataPage;
class QAbstractButton;
class QButtonGroup;
class QLayout;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class ScrollAreaWithNoDataTip;
class VEXThumbnailLabel;
class VEXToastMsgFrame;

class VEXVexilSticker : public VEXSideBarDialogView
{
    Q_OBJECT
public:
    enum RetryType { TimeOut = 0, NoNetwork = 1 };

    explicit VEXVexilSticker(QWidget *parent);
    ~VEXVexilSticker() override;

    // What tests and the main window look at.
    QString currentCategory() const { return m_currentCategory; }
    QList<QAbstractButton *> tabButtons() const;
    QList<VEXThumbnailLabel *> tiles(const QString &tabId) const;
    NoDataPage *networkPage() const;
    VEXToastMsgFrame *toast() const;
    QWidget *loadingOverlay() const { return m_loadingOverlay; }
    QWidget *tabBar() const { return m_tabBar; }
    bool isCollapsed() const { return m_collapsed; }
    void SwitchToCategory(const QString &id);
    // Makes one tile of a page; queued by the page loader.
    Q_INVOKABLE void LoadStickerAsync(const StickerData &data, QWidget *parent, QLayout *layout);

signals:
    void StickerApplied(const StickerHandleResult &result);
    // The side-bar button shows the panel open (true) or closed.
    void sideBarButtonStyle(bool shown);

public slots:
    void OnDownloadItemResult(const vex::rsm::Item &item, bool success, bool timeout);
    void OnDownloadJsonFailed(bool timeout);
    void OnAppExit();
    void HandleStickerData();
    void OnCategoryBtnClicked(QAbstractButton *button);
    void OnBtnMoreClicked();
    void OnHandleStickerDataFinished();
    void OnNetworkAccessibleChanged(bool accessible);
    void OnRetryOnTimeOut();
    void OnRetryOnNoNetwork();
    void HideLoading();
    void OnThumbnailResult(const TaskResponData &result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void InitCategory();
    void AdjustCategoryTab();
    void SelectTab(const QString &id);
    void CleanPage(const QString &id);
    QLayout *GetFlowlayout(const QString &id) const;
    ScrollAreaWithNoDataTip *scrollArea(const QString &id) const;
    void LoadViewPage(const QString &id, QLayout *layout);
    bool LoadStickers(QLayout *layout, ScrollAreaWithNoDataTip *area, const QString &pageId,
                      const QList<vex::rsm::Item> &items);
    void OnTileClicked(VEXThumbnailLabel *tile);
    void DownloadResource(const StickerData &data, VEXThumbnailLabel *tile);
    void ApplySticker(const vex::rsm::Item &item, VEXThumbnailLabel *tile);
    void FinishApply(const vex::rsm::Item &item, const StickerHandleResult &result, QPointer<VEXThumbnailLabel> tile,
                     qint64 started);
    void ResetTile(VEXThumbnailLabel *tile);
    void UpdateRecentList(const vex::rsm::Item &item);
    void ShowNoNetworkPage(const QString &text, RetryType type);
    void UpdateNodataPageGeometry();
    void DownloadCategoryJson();
    void ShowLoading(QWidget *area);
    void ShowToast(const QString &text);
    void switchToStartTab();
    bool hasTabs() const;

    QWidget *m_form = nullptr;
    QWidget *m_tabBar = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    QButtonGroup *m_tabGroup = nullptr;
    QPushButton *m_moreButton = nullptr;
    VEXToastMsgFrame *m_toast = nullptr;
    QStackedWidget *m_pageStack = nullptr;
    QPointer<VEXThumbnailLabel> m_selectedTile;
    QMap<QString, QPointer<VEXThumbnailLabel>> m_pendingDownloads;
    std::map<QString, QWidget *> m_pages;
    // Each fill of a page has its number; tiles of an older fill are dropped.
    QMap<QString, int> m_pageFills;
    QString m_currentCategory;
    bool m_collapsed = true;
    bool m_recentDirty = false;
    bool m_dataReady = false;
    bool m_shown = false;
    QTimer *m_animationTimer = nullptr;
    QJsonObject m_downloadCache;
    VEXLoadingEvent m_loadingEvent;
    QWidget *m_loadingOverlay = nullptr;
    QPointer<NoDataPage> m_networkPage;
    // A tile's picture came from its server since the panel was made.
    bool m_thumbnailReached = false;
};
