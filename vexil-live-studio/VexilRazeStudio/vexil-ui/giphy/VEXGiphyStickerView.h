#pragma once
// The GIF sticker window of the side bar (main thread): the recent stickers, Giphy's
// trending stickers and the results of a search, as animated tiles; a click fetches the
// sticker's original file into the sticker cache and offers it to the main window.
// The list requests run on a worker thread of the view (its request handler); the lists
// are filled to the window's size and page on as they are scrolled to their end. The
// search words and the recent stickers live in "sticker.json". Closing only hides it.
#include "GiphyData.h"
#include "GiphyWebHandler.h"
#include "VEXSearchPopupMenu.h"

#include <VEXSideBarDialogView.h>

#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>

class FlowLayout;
class MovieLabel;
class QButtonGroup;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ScrollAreaWithNoDataTip;
class VEXSearchLineEdit;
class VEXToastMsgFrame;

// One search answer, handled in a later pass of the event loop than its arrival.
class AddStickerEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 1);
    explicit AddStickerEvent(const ResponData &data) : QEvent(kType), answer(data) {}
    ResponData answer;
};

class VEXGiphyStickerView : public VEXSideBarDialogView
{
    Q_OBJECT
public:
    enum Tab { RecentTab = 1, TrendingTab = 2 };

    VEXGiphyStickerView(DialogInfo info, QWidget *parent);
    ~VEXGiphyStickerView() override;

    static quint64 ConvertPointer(void *pointer) { return quint64(quintptr(pointer)); }
    // The request URL of a page in the application's language.
    static QString GetRequestUrl(const QString &endpoint, int limit, int offset, const QString &keyword = {});
    // How many tiles fill an area of this size with these margins (rows rounded).
    static int GetItemCountToFillContent(const QSize &size, int left, int top, int &rows, int &columns);
    // The requests (limit, offset) that bring a list from what it holds to the wanted total.
    static QList<QPair<int, int>> splitRequests(int have, int total);

    QList<MovieLabel *> tiles() const { return m_trendingTiles; }
    QList<MovieLabel *> recentTiles() const { return m_recentTiles; }
    QList<MovieLabel *> searchTiles() const { return m_searchTiles; }
    ScrollAreaWithNoDataTip *recentList() const { return m_recentList; }
    ScrollAreaWithNoDataTip *trendingList() const { return m_trendingList; }
    ScrollAreaWithNoDataTip *searchList() const { return m_searchList; }
    QString errorText() const;
    bool retryPageVisible() const;
    QString retryText() const;
    VEXSearchLineEdit *searchField() const { return m_searchField; }
    VEXSearchPopupMenu *searchPopup() const { return m_popup; }
    QStringList popupWords() const;
    bool searchShown() const { return m_searchPageShown; }
    void showTab(Tab tab);
    Tab currentTab() const { return Tab(m_tab); }
    int limit() const { return m_limit; }

    // The history file.
    static QString stickerJsonPath();
    bool CreateJsonFile() const;
    void InitStickerJson();
    bool LoadArrayData(const QString &key, QJsonArray &array) const;
    bool WriteSearchHistoryToFile(const QString &keyword, bool remove);
    bool WriteRecentStickerDataToFile(const GiphyData &data, bool remove);
    void DeleteHistoryItem(const QString &keyword);
    void SaveStickerJsonData() const;
    static GiphyData recentRecord(const QJsonObject &entry);

signals:
    void StickerApply(const QString &fileName, const GiphyData &data, const QVariant &extra);
    // Shown or hidden: the main frame marks the side-bar button.
    void sideBarButtonStyle(bool shown);

public slots:
    void OnTabClicked(int index);
    void requestRespon(const ResponData &data);
    void OnFetchError(const RequestTaskData &task, const RequestErrorInfo &errorInfo);
    void OnSearchTigger(const QString &keyword);
    void OnSearchMenuRequested(bool show);
    void on_btn_cancel_clicked();
    void OriginalDownload(const GiphyData &data, const QString &fileName, const QVariant &extra);
    void OriginalDownLoadFailed();
    void OnNetworkAccessibleChanged(bool accessible);
    void OnLoadingVisible(const RequestTaskData &task, bool visible);
    void OnAppExit();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildForm();
    void Init();
    void AddHistorySearchItem(const QString &keyword);
    void InitMenuList();
    void UpdateMenuList();
    void InitRecentList();
    void InitTrendingList();
    void InitSearchResultList();
    ScrollAreaWithNoDataTip *makeList(const char *name, const char *content, FlowLayout *&layout);
    void ShowTabList(int id);
    void ShowRecentTab();
    void ShowTrendingTab();
    void ShowPageWidget(ScrollAreaWithNoDataTip *list);
    void ClickRecentTab();
    void ClickTrendingTab();
    void WriteTabIndexToConfig(int id);
    void StartWebHandler();
    void StartDownloader();
    void QueryTrending(int limit, int offset);
    void QuerySearch(const QString &keyword, int limit, int offset);
    void UpdateLimit();
    void AutoFillContent();
    void AutoFillTrendingList(bool extraRow);
    void AutoFillSearchList(int offset);
    void ClearTrendingList();
    void ClearRecentList();
    void ClearSearchList();
    void UpdateRecentList();
    void AddRecentStickerList(const QJsonArray &array);
    void AddSearchItem(const GiphyData &data);
    void SetSearchData(const ResponData &data);
    void ShowSearchPage();
    QRect GetSearchListGeometry() const;
    bool SearchResultListShowing() const;
    void retryRencentList();
    void retryTrendingList();
    void retrySearchList();
    void ShowRetryPage();
    bool GetOtherNetworkErrorString(int networkError, QString &message);
    bool IsNetworkAccessible() const;
    void ShowErrorToast(const QString &message);
    void UpdateErrorToastPos();
    void HideErrorToast();
    void OnSearchButton();
    void OnRecentTileApplied(const GiphyData &data, const QString &fileName, const QVariant &extra);
    MovieLabel *makeTile(bool recent);
    // Trending tiles are made one per pass of the event loop, in the order their pages arrived.
    void queueTrendingTiles(const QList<GiphyData> &stickers);
    void CreateMovieLabels();

    // The form.
    QFrame *m_searchWidget = nullptr;
    VEXSearchLineEdit *m_searchField = nullptr;
    QPushButton *m_cancel = nullptr;
    QFrame *m_head = nullptr;
    QLabel *m_logo = nullptr;
    QPushButton *m_btnRecent = nullptr;
    QPushButton *m_btnTrending = nullptr;
    QWidget *m_container = nullptr;
    QVBoxLayout *m_containerLayout = nullptr;
    QButtonGroup *m_tabs = nullptr;

    ScrollAreaWithNoDataTip *m_recentList = nullptr;
    ScrollAreaWithNoDataTip *m_trendingList = nullptr;
    ScrollAreaWithNoDataTip *m_searchList = nullptr;
    FlowLayout *m_recentLayout = nullptr;
    FlowLayout *m_trendingLayout = nullptr;
    FlowLayout *m_searchLayout = nullptr;
    QList<ScrollAreaWithNoDataTip *> m_tabLists;
    QPointer<VEXSearchPopupMenu> m_popup;
    VEXToastMsgFrame *m_toast = nullptr;

    QThread m_thread;
    QPointer<GiphyWebHandler> m_handler;
    QTimer m_resizeTimer;
    QTimer m_searchTimer;
    QTimer m_searchNextTimer;
    QTimer m_trendingNextTimer;

    QList<MovieLabel *> m_recentTiles;
    QList<MovieLabel *> m_trendingTiles;
    QList<MovieLabel *> m_searchTiles;
    QList<GiphyData> m_pendingTrending;
    QJsonObject m_stickerDocument;
    QString m_keyword;

    int m_tab = -1;
    bool m_networkReachable = true;
    bool m_searchPageShown = false;
    bool m_recentNeedsRefresh = false;
    bool m_trendingNeedsRefresh = false;
    bool m_firstShow = true;
    bool m_searchActive = false;
    int m_limit = 24;
    int m_lastSearchOffset = -1;
    bool m_blockAdding = false;
    bool m_defaultPlaceholder = true;
    // The last accepted trending offset; kept by the view, which lives as long as the process.
    int m_lastTrendingOffset = -1;
};
