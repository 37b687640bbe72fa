#pragma once
// The GIF sticker window of the side bar (main thread): Giphy's trending
// stickers as tiles; a click fetches the sticker's original file into the
// sticker cache and offers it to the main window. Closing only hides it.
#include "GiphyData.h"

#include <VEXSideBarDialogView.h>

#include <QList>
#include <QPointer>
#include <QUrl>

class QButtonGroup;
class QGridLayout;
class QJsonObject;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QScrollArea;
class QTimer;

// One parsed answer of the sticker API.
struct ResponData
{
    QString keyword;
    QString url;
    QList<GiphyData> stickers;
    int status = 0;
    QString msg;
    QString responseId;
    int totalCount = 0;
    int count = 0;
    int offset = 0;
};

class VEXGiphyStickerView : public VEXSideBarDialogView
{
    Q_OBJECT
public:
    VEXGiphyStickerView(DialogInfo info, QWidget *parent);
    ~VEXGiphyStickerView() override;

    // The request URL of a page: the API base, "/v1/stickers/", the endpoint and the query.
    static QString GetRequestUrl(const QString &endpoint, int limit, int offset, const QString &keyword = {});
    // False when the body is not JSON or lacks "meta"."status".
    static bool DealResponData(const QByteArray &body, ResponData &out);
    static void GetImageInfo(const QJsonObject &images, GiphyData &data);

    QList<QPushButton *> tiles() const { return m_tiles; }
    QString errorText() const;
    bool retryPageVisible() const;

signals:
    void StickerApply(const QString &fileName, const GiphyData &data, const QVariant &extra);

public slots:
    void OnAppExit();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void QueryTrending();
    void requestFinished(QNetworkReply *reply);
    void addTiles(const QList<GiphyData> &stickers);
    void onDownloadResult(const TaskResponData &result);
    void ShowErrorToast(const QString &message);
    void ShowRetryPage(const QString &message);

    QNetworkAccessManager *m_network = nullptr;
    QButtonGroup *m_tabs = nullptr;
    QScrollArea *m_trendingList = nullptr;
    QGridLayout *m_grid = nullptr;
    QLabel *m_retryPage = nullptr;
    QPushButton *m_retryButton = nullptr;
    QLabel *m_toast = nullptr;
    QTimer *m_toastTimer = nullptr;
    QList<QPushButton *> m_tiles;
    QList<GiphyData> m_stickers;
    bool m_firstShow = true;
    bool m_requestInFlight = false;
    int m_pagination = 0;
};
