#include "VEXGiphyStickerView.h"

#include "GiphyDownloader.h"
#include "giphy-constants.h"
#include "giphy-log.h"

#include <RIRApp.h>
#include <RIRBasic.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>

#include <rir/config-file.h>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace cfg = vex::config::giphy;

namespace {
constexpr int kPageSize = 24;
constexpr int kTileSize = 78;
constexpr int kColumns = 3;
constexpr int kRequestTimeoutMs = 10000;
constexpr int kToastMs = 5000;

const QStringList kSupportedLanguages = {
    QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("pt"), QStringLiteral("id"), QStringLiteral("fr"),
    QStringLiteral("ar"), QStringLiteral("tr"), QStringLiteral("th"), QStringLiteral("vi"), QStringLiteral("de"),
    QStringLiteral("it"), QStringLiteral("ja"), QStringLiteral("ru"), QStringLiteral("ko"), QStringLiteral("pl"),
    QStringLiteral("nl"), QStringLiteral("ro"), QStringLiteral("hu"), QStringLiteral("sv"), QStringLiteral("cs"),
    QStringLiteral("hi"), QStringLiteral("bn"), QStringLiteral("da"), QStringLiteral("fa"), QStringLiteral("tl"),
    QStringLiteral("fi"), QStringLiteral("he"), QStringLiteral("ms"), QStringLiteral("no"), QStringLiteral("uk")};

QString languageCode()
{
    const auto *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    const QString locale = app ? QString::fromUtf8(app->GetLocale()) : QString();
    if (locale == QLatin1String("zh-CN") || locale == QLatin1String("zh-TW"))
        return locale;
    const QString two = locale.left(2);
    return kSupportedLanguages.contains(two) ? two : QStringLiteral("en");
}

int sizeValue(const QJsonValue &value)
{
    bool ok = false;
    const int number = value.toString().toInt(&ok, 10);
    return ok ? number : 0;
}

// The requester key of a tile's original download (the tile's own key is its preview's).
quint64 originalKey(const QPushButton *tile)
{
    return quint64(quintptr(tile)) + 1;
}
} // namespace

VEXGiphyStickerView::VEXGiphyStickerView(DialogInfo info, QWidget *parent) : VEXSideBarDialogView(info, parent)
{
    setObjectName(QStringLiteral("VEXGiphyStickerView"));
    qRegisterMetaType<GiphyData>("GiphyData");
    qRegisterMetaType<DownloadTaskData>("DownloadTaskData");
    qRegisterMetaType<TaskResponData>("TaskResponData");
    setWindowTitle(QTStr("main.giphy.title"));
    setHasMaxResButton(true);

    auto *layout = new QVBoxLayout(content());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *head = new QFrame(content());
    head->setObjectName(QStringLiteral("frame_head"));
    head->setFixedHeight(40);
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(15, 0, 5, 0);
    auto *recent = new QPushButton(QTStr("main.giphy.tab.recent"), head);
    recent->setObjectName(QStringLiteral("btn_recent"));
    auto *trending = new QPushButton(QTStr("main.giphy.tab.trending"), head);
    trending->setObjectName(QStringLiteral("btn_trending"));
    m_tabs = new QButtonGroup(this);
    for (QPushButton *button : {recent, trending}) {
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        headLayout->addWidget(button);
    }
    m_tabs->addButton(recent, 1);
    m_tabs->addButton(trending, 2);
    headLayout->addStretch(1);
    layout->addWidget(head);

    m_trendingList = new QScrollArea(content());
    m_trendingList->setObjectName(QStringLiteral("trendingScrollList"));
    m_trendingList->setWidgetResizable(true);
    m_trendingList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *tiles = new QWidget(m_trendingList);
    m_grid = new QGridLayout(tiles);
    m_grid->setContentsMargins(14, 10, 14, 10);
    m_grid->setSpacing(6);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_trendingList->setWidget(tiles);
    layout->addWidget(m_trendingList, 1);

    m_retryPage = new QLabel(content());
    m_retryPage->setObjectName(QStringLiteral("retryPage"));
    m_retryPage->setAlignment(Qt::AlignCenter);
    m_retryPage->setWordWrap(true);
    m_retryPage->hide();
    layout->addWidget(m_retryPage);
    m_retryButton = new QPushButton(QTStr("main.giphy.list.retry"), content());
    m_retryButton->setObjectName(QStringLiteral("retryButton"));
    m_retryButton->hide();
    layout->addWidget(m_retryButton, 0, Qt::AlignHCenter);
    connect(m_retryButton, &QPushButton::clicked, this, [this] {
        VEX_UI_STEP(MAIN_GIPHY_STICKER_MODULE, "retry button", "Click");
        QueryTrending();
    });

    m_toast = new QLabel(this);
    m_toast->setObjectName(QStringLiteral("errorToast"));
    m_toast->setWordWrap(true);
    m_toast->hide();
    m_toastTimer = new QTimer(this);
    m_toastTimer->setSingleShot(true);
    connect(m_toastTimer, &QTimer::timeout, m_toast, &QLabel::hide);

    m_network = new QNetworkAccessManager(this);
    connect(GiphyDownloader::instance(), &GiphyDownloader::downloadResult, this, &VEXGiphyStickerView::onDownloadResult,
            Qt::QueuedConnection);
}

VEXGiphyStickerView::~VEXGiphyStickerView() = default;

QString VEXGiphyStickerView::GetRequestUrl(const QString &endpoint, int limit, int offset, const QString &keyword)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("api_key"), vex_deployment_value(QStringLiteral("keys.giphyApiKey")));
    query.addQueryItem(QStringLiteral("limit"), QString::number(limit));
    query.addQueryItem(QStringLiteral("rating"), QStringLiteral("G"));
    query.addQueryItem(QStringLiteral("offset"), QString::number(offset));
    query.addQueryItem(QStringLiteral("lang"), languageCode());
    if (endpoint == QLatin1String("search"))
        query.addQueryItem(QStringLiteral("q"), keyword);
    QUrl url(vex_deployment_value(QStringLiteral("hosts.giphyApi")) + QStringLiteral("/v1/stickers/") + endpoint);
    url.setQuery(query);
    return QString::fromUtf8(url.toEncoded());
}

void VEXGiphyStickerView::GetImageInfo(const QJsonObject &images, GiphyData &data)
{
    QJsonObject preview = images.value(QStringLiteral("fixed_width_downsampled")).toObject();
    if (preview.isEmpty())
        preview = images.value(QStringLiteral("preview_gif")).toObject();
    if (preview.isEmpty())
        preview = images.value(QStringLiteral("fixed_width_still")).toObject();
    data.previewUrl = preview.value(QStringLiteral("url")).toString();
    data.previewSize =
        QSize(sizeValue(preview.value(QStringLiteral("width"))), sizeValue(preview.value(QStringLiteral("height"))));
    const QJsonObject original = images.value(QStringLiteral("original")).toObject();
    data.originalUrl = original.value(QStringLiteral("url")).toString();
    data.originalSize =
        QSize(sizeValue(original.value(QStringLiteral("width"))), sizeValue(original.value(QStringLiteral("height"))));
}

bool VEXGiphyStickerView::DealResponData(const QByteArray &body, ResponData &out)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return false;
    const QJsonObject root = document.object();
    if (!root.contains(QStringLiteral("meta")))
        return false;
    const QJsonObject meta = root.value(QStringLiteral("meta")).toObject();
    if (!meta.contains(QStringLiteral("status")))
        return false;
    out.status = meta.value(QStringLiteral("status")).toInt();
    out.msg = meta.value(QStringLiteral("msg")).toString();
    out.responseId = meta.value(QStringLiteral("response_id")).toString();
    if (out.status != 200)
        return true;
    if (root.contains(QStringLiteral("pagination"))) {
        const QJsonObject pagination = root.value(QStringLiteral("pagination")).toObject();
        out.totalCount = pagination.value(QStringLiteral("total_count")).toInt();
        out.count = pagination.value(QStringLiteral("count")).toInt();
        out.offset = pagination.value(QStringLiteral("offset")).toInt();
    }
    const QJsonValue data = root.value(QStringLiteral("data"));
    if (data.isArray()) {
        for (const QJsonValue &element : data.toArray()) {
            const QJsonObject sticker = element.toObject();
            GiphyData record;
            record.id = sticker.value(QStringLiteral("id")).toString();
            record.type = sticker.value(QStringLiteral("type")).toString();
            record.title = sticker.value(QStringLiteral("title")).toString();
            record.rating = sticker.value(QStringLiteral("rating")).toString();
            GetImageInfo(sticker.value(QStringLiteral("images")).toObject(), record);
            out.stickers.append(record);
        }
    }
    return true;
}

QString VEXGiphyStickerView::errorText() const
{
    return m_toast->isVisible() ? m_toast->text() : QString();
}

bool VEXGiphyStickerView::retryPageVisible() const
{
    return m_retryPage->isVisible();
}

void VEXGiphyStickerView::OnAppExit() {}

void VEXGiphyStickerView::showEvent(QShowEvent *event)
{
    VEX_LOG_INFO(MAIN_GIPHY_STICKER_MODULE, "VEXGiphyStickerView geometry: %d, %d, %dx%d", x(), y(), width(), height());
    VEXSideBarDialogView::showEvent(event);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    GiphyDownloader::instance()->Start();
    m_tabs->button(2)->setChecked(true);
    if (config_t *global = GetGlobalConfig()) {
        config_set_int(global, cfg::kSectionGiphyStickersConfig, cfg::kTabIndex, 2);
        config_save(global);
    }
    vex_async_call(this, [this] { QueryTrending(); });
}

void VEXGiphyStickerView::hideEvent(QHideEvent *event)
{
    VEXSideBarDialogView::hideEvent(event);
}

void VEXGiphyStickerView::closeEvent(QCloseEvent *event)
{
    hide();
    event->ignore();
}

void VEXGiphyStickerView::QueryTrending()
{
    if (m_requestInFlight)
        return;
    m_retryPage->hide();
    m_retryButton->hide();
    m_requestInFlight = true;
    const QString url = GetRequestUrl(QStringLiteral("trending"), kPageSize, m_pagination);
    QNetworkRequest request(QUrl::fromEncoded(url.toUtf8(), QUrl::TolerantMode));
    request.setTransferTimeout(kRequestTimeoutMs);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { requestFinished(reply); });
}

void VEXGiphyStickerView::requestFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    m_requestInFlight = false;
    if (vex_get_app_exiting())
        return;
    const QNetworkReply::NetworkError code = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (code == QNetworkReply::OperationCanceledError || code == QNetworkReply::TimeoutError) {
        VEX_LOG_ERROR(MAIN_GIPHY_STICKER_MODULE, "Request time out.");
        ShowRetryPage(QTStr("main.giphy.network.request.timeout"));
        return;
    }
    if (code != QNetworkReply::NoError) {
        VEX_LOG_ERROR(MAIN_GIPHY_STICKER_MODULE, "http response failed! url = %s, error info = %s",
                      reply->url().toEncoded().constData(), qUtf8Printable(reply->errorString()));
        if (code == QNetworkReply::ConnectionRefusedError || code == QNetworkReply::RemoteHostClosedError ||
            code == QNetworkReply::HostNotFoundError)
            ShowRetryPage(QTStr("main.giphy.network.toast.error"));
        else
            ShowErrorToast(QTStr("main.giphy.network.unknownError"));
        return;
    }
    if (status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308) {
        VEX_LOG_ERROR(MAIN_GIPHY_STICKER_MODULE, "Request was redirected.");
        ShowErrorToast(QTStr("main.giphy.network.unknownError"));
        return;
    }
    ResponData answer;
    if (!DealResponData(reply->readAll(), answer)) {
        VEX_LOG_ERROR(MAIN_GIPHY_STICKER_MODULE, "parse sticker list json data error.");
        ShowErrorToast(QTStr("main.giphy.network.unknownError"));
        return;
    }
    if (answer.status != 200) {
        VEX_LOG_INFO(MAIN_GIPHY_STICKER_MODULE, "sticker list answered status %d", answer.status);
        return;
    }
    m_pagination = answer.offset + answer.count;
    addTiles(answer.stickers);
    if (m_tiles.isEmpty())
        ShowRetryPage(QTStr("main.giphy.list.noData"));
}

void VEXGiphyStickerView::addTiles(const QList<GiphyData> &stickers)
{
    for (const GiphyData &data : stickers) {
        auto *tile = new QPushButton(m_grid->parentWidget());
        tile->setObjectName(QStringLiteral("giphyTile"));
        tile->setFixedSize(kTileSize, kTileSize);
        tile->setIconSize(QSize(kTileSize - 4, kTileSize - 4));
        tile->setToolTip(data.title);
        tile->setCursor(Qt::PointingHandCursor);
        const int index = int(m_tiles.size());
        m_grid->addWidget(tile, index / kColumns, index % kColumns);
        m_tiles.append(tile);
        m_stickers.append(data);
        connect(tile, &QPushButton::clicked, this, [this, tile, data] {
            VEX_UI_STEP(MAIN_GIPHY_STICKER_MODULE, "giphy sticker tile", "Click");
            DownloadTaskData task;
            task.itemId = data.id;
            task.url = data.originalUrl;
            task.fileType = Original;
            task.size = data.originalSize;
            task.requester = originalKey(tile);
            task.needRetry = false;
            GiphyDownloader::instance()->Get(task);
        });
        DownloadTaskData preview;
        preview.itemId = data.id;
        preview.url = data.previewUrl;
        preview.fileType = Thumbnail;
        preview.size = data.previewSize;
        preview.requester = quint64(quintptr(tile));
        preview.needRetry = true;
        GiphyDownloader::instance()->Get(preview);
    }
}

void VEXGiphyStickerView::onDownloadResult(const TaskResponData &result)
{
    for (int i = 0; i < m_tiles.size(); ++i) {
        QPushButton *tile = m_tiles.at(i);
        const bool previewOfTile = result.taskData.requester == quint64(quintptr(tile));
        const bool originalOfTile = result.taskData.requester == originalKey(tile);
        if (!previewOfTile && !originalOfTile)
            continue;
        if (result.resultCode != 0) {
            ShowErrorToast(vex_get_network_state() ? QTStr("main.giphy.network.download.faild")
                                                   : QTStr("main.giphy.network.toast.error"));
            return;
        }
        if (previewOfTile) {
            const QPixmap picture(result.filePath);
            if (!picture.isNull())
                tile->setIcon(QIcon(picture));
            return;
        }
        emit StickerApply(result.filePath, m_stickers.at(i), QVariant());
        return;
    }
}

void VEXGiphyStickerView::ShowErrorToast(const QString &message)
{
    m_toast->setText(message);
    m_toast->setFixedWidth(width() - 20);
    m_toast->adjustSize();
    m_toast->move(10, 50);
    m_toast->show();
    m_toast->raise();
    m_toastTimer->start(kToastMs);
}

void VEXGiphyStickerView::ShowRetryPage(const QString &message)
{
    m_retryPage->setText(message);
    m_retryPage->show();
    m_retryButton->show();
}
