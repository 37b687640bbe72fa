#pragma once
// The GIF sticker window of the side bar (main thread): the recent stickers, Giphy's
// trending stickers and the results of a search, as tiles; a click fetches the
// sticker's original file into the sticker cache and offers it to the main window.
// The list requests run on a worker thread of the view (its request handler). The
// search words and the recent stickers live in "sticker.json". Closing only hides it.
#include "GiphyData.h"
#include "GiphyWebHandler.h"

#include <VEXSideBarDialogView.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QUrl>

class QButtonGroup;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class VEXSearchLineEdit;

class VEXGiphyStickerView : public VEXSideBarDialogView
{
    Q_OBJECT
public:
    enum Tab { RecentTab = 1, TrendingTab = 2 };

    VEXGiphyStickerView(DialogInfo info, QWidget *parent);
    ~VEXGiphyStickerView() override;

    // The request URL of a page in the application's language.
    static QString GetRequestUrl(const QString &endpoint, int limit, int offset, const QString &keyword = {});

    QList<QPushButton *> tiles() const { return m_trending.tiles; }
    QList<QPushButton *> recentTiles() const { return m_recent.tiles; }
    QList<QPushButton *> searchTiles() const { return m_search.tiles; }
    QString errorText() const;
    bool retryPageVisible() const;
    QString retryText() const;
    VEXSearchLineEdit *searchField() const { return m_searchField; }
    QWidget *searchPopup() const { return m_popup; }
    QStringList popupWords() const;
    bool searchShown() const;
    void showTab(Tab tab);
    Tab currentTab() const { return m_tab; }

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

public slots:
    void OnAppExit();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One list of tiles with its page count.
    struct List
    {
        QScrollArea *area = nullptr;
        QGridLayout *grid = nullptr;
        QList<QPushButton *> tiles;
        QList<GiphyData> stickers;
        int pagination = 0;
        bool accepted = false;
    };

    void buildList(List &list, const char *name);
    void clearList(List &list);
    void QueryTrending();
    void QuerySearch(const QString &keyword);
    void CancelSearch();
    void OnFetchResult(const ResponData &data);
    void OnFetchError(const RequestTaskData &task, const RequestErrorInfo &error);
    void addTiles(List &list, const QList<GiphyData> &stickers);
    void RefreshRecent();
    void onDownloadResult(const TaskResponData &result);
    void ShowErrorToast(const QString &message);
    void ShowRetryPage(const QString &message);
    void HideRetryPage();
    void ShowPopup();
    void HidePopup();

    QThread m_handlerThread;
    GiphyWebHandler *m_handler = nullptr;
    QButtonGroup *m_tabs = nullptr;
    Tab m_tab = TrendingTab;
    VEXSearchLineEdit *m_searchField = nullptr;
    QPushButton *m_cancelSearch = nullptr;
    QStackedWidget *m_stack = nullptr;
    List m_recent;
    List m_trending;
    List m_search;
    QString m_keyword;
    bool m_searchAwaited = false; // a search request sent and not answered yet
    QFrame *m_popup = nullptr;
    QVBoxLayout *m_popupLayout = nullptr;
    QLabel *m_retryPage = nullptr;
    QPushButton *m_retryButton = nullptr;
    QLabel *m_toast = nullptr;
    QTimer *m_toastTimer = nullptr;
    QJsonObject m_stickerDocument;
    bool m_firstShow = true;
};
