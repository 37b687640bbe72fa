// The business presets tab: the service configuration's streaming presets,
// their thumbnails and the messages the tab shows instead of rows.
#include "ResolutionGuidePage.h"
#include "B2BResolutionGuideItem.h"
#include "resolution-tips-log.h"

#include <VEXErrorHandler.h>
#include <VEXLoginDataHandler.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>
#include <vex-ui-pixmap.h>

#include <vex-async.h>
#include <vex-rsm-downloader.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLayoutItem>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kThumbnailSize = 34;
constexpr int kHeaderMargin = 30;

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// The downloaded picture of the preset at position n (counted from 1).
QString downloadName(int n)
{
    return QStringLiteral("%1_%2.png").arg(QStringLiteral("streamingPresetThumbnail")).arg(n);
}

// The round picture a row shows, as opposed to the downloaded one it is cut from. Both are
// numbered by the preset's position, counted from 1.
QString circularThumbnailPath(int n)
{
    return VEXLoginDataHandler::policyFolder() + QStringLiteral("images/streamingPresetThumbnail_%1.png").arg(n);
}

void removeFile(const QString &path)
{
    // A missing file is no failure; a warning is logged only when an existing one cannot be
    // removed.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        RESOLUTION_LOG_WARN("could not remove the old thumbnail %s", path.toUtf8().constData());
}
} // namespace

QString ResolutionGuidePage::getFilePath(const QString &name)
{
    return VEXLoginDataHandler::getFilePath(name);
}

bool ResolutionGuidePage::initializeB2BItem()
{
    // The header and the message stay hidden until the refresh started here has a result: rows
    // bring the header back, a failure brings the message.
    m_b2bHeader->hide();
    m_errorLabel->hide();
    on_updateButton_clicked();
    return true;
}

void ResolutionGuidePage::on_B2BTab_clicked()
{
    m_b2bTab->setChecked(true);
    m_stack->setCurrentIndex(0);
    vex_flush_style(m_serverName, "slected", true);
}

void ResolutionGuidePage::on_otherTab_clicked()
{
    m_otherTab->setChecked(true);
    m_stack->setCurrentIndex(1);
    vex_flush_style(m_serverName, "slected", false);
}

void ResolutionGuidePage::removePresetRows()
{
    // The message label stays as the first item.
    while (m_b2bLayout->count() > 1) {
        // Later items move down after each removal, so index 1 is taken again and again. takeAt
        // only detaches the item, which leaves both the row widget and its layout item to be
        // deleted here.
        QLayoutItem *item = m_b2bLayout->takeAt(1);
        delete item->widget();
        delete item;
    }
}

void ResolutionGuidePage::on_updateButton_clicked()
{
    // The tab comes to the front even when the refresh itself is then skipped.
    on_B2BTab_clicked();
    // Both phases block a new refresh. During the download the presets and their files are still
    // needed by handThumbnail, and a second run would replace them in the middle of that work.
    if (m_requesting || m_downloading) {
        RESOLUTION_LOG_INFO("The refresh serviceStreamingPreset request already exists, avoid duplicate request.");
        return;
    }
    removePresetRows();
    // This exit comes before m_requesting is set, so the button works again as soon as the network
    // is back.
    if (!vex_get_network_state()) {
        showB2BErrorLabel(B2BNoNetwork);
        return;
    }
    m_requesting = true;
    VEXLoginDataHandler::instance()->getOCB2BServiceResFromRemote(
        [this](const QJsonObject &config) { onPresetsReplied(config); },
        [this](const QJsonObject &, const VEXErrorHandler::RetData &error) { onPresetsFailed(error); }, this);
}

void ResolutionGuidePage::onPresetsReplied(const QJsonObject &config)
{
    QJsonObject block = config.value(QStringLiteral("serviceStreamingPreset")).toObject();
    if (block.isEmpty()) {
        RESOLUTION_LOG_WARN("There was no ResolutionGuidePage field value was retrieved from the api.");
        showB2BErrorLabel(B2BNoPresets);
    } else {
        // Starts the thumbnail download as well as filling m_presets. The rows are built without
        // waiting for the pictures, which are announced later by downloadThumbnailFinish.
        parseServiceStreamingPreset(block);
        if (m_presets.isEmpty()) {
            showB2BErrorLabel(B2BNoPresets);
        } else {
            UpdateB2BUI();
            updateItemsState();
        }
    }
    // Cleared last: when a download was started, m_downloading is already true, so there is no gap
    // in which another refresh could begin.
    m_requesting = false;
}

void ResolutionGuidePage::onPresetsFailed(const VEXErrorHandler::RetData &error)
{
    // Only the disabled service has a message of its own; every other code ends in the general
    // one.
    const int code = int(error.vexilCode);
    showB2BErrorLabel(code == kServiceDisabledCode ? B2BServiceDisabled : B2BRequestFailed);
    m_requesting = false;
    RESOLUTION_LOG_WARN("get serviceStreamingPreset error code is %d", code);
}

QList<B2BResolutionPara> ResolutionGuidePage::parseServiceStreamingPreset(QJsonObject &block)
{
    const QJsonArray services = block.value(QStringLiteral("services")).toArray();
    // An empty list is a list without presets: the earlier ones go too.
    m_downloads.clear();
    m_presets.clear();
    // Returns before m_downloading is set, since no callback would come to clear it.
    if (services.isEmpty()) {
        RESOLUTION_LOG_ERROR("API return ServiceStreamingPreset is null");
        return {};
    }
    QDir().mkpath(QDir::cleanPath(getFilePath(QString())));
    QDir().mkpath(VEXLoginDataHandler::policyFolder() + QStringLiteral("images"));
    // Counts every entry, and each entry appends exactly one preset, so the preset at index i
    // belongs to the files numbered i + 1. handThumbnail relies on this; skipping an entry here
    // would shift the pictures.
    int n = 0;
    for (const QJsonValue &value : services) {
        ++n;
        const QJsonObject service = value.toObject();
        const QJsonObject recommended = service.value(QStringLiteral("recommended")).toObject();
        B2BResolutionPara para;
        para.presetName = service.value(QStringLiteral("name")).toString();
        // A bitrate of 6000 reads "6000 Kbps", and 1920x1080 with a rate of 60 reads "1920x1080 /
        // 60FPS" below. toInteger gives 0 for a missing number and also for one with a fraction.
        para.bitrate = QStringLiteral("%1 Kbps").arg(recommended.value(QStringLiteral("videoBitrate")).toInteger(0));
        para.keyFrameInterval = QString::number(recommended.value(QStringLiteral("keyint")).toInteger(0));
        para.resolution = recommended.value(QStringLiteral("resolution")).toString() + QStringLiteral(" / ") +
                          QString::number(recommended.value(QStringLiteral("fps")).toInteger(0)) +
                          QStringLiteral("FPS");

        const QString address = service.value(QStringLiteral("streamingPresetThumbnail")).toString();
        const QString downloaded = getFilePath(downloadName(n));
        // The old pictures go before the download starts. File names depend on position and not on
        // content, so after a failed download a leftover file would show another preset's picture.
        removeFile(downloaded);
        vex::rsm::UrlAndHowSave descriptor;
        descriptor.keyPrefix(address).url(QUrl(address)).filePath(downloaded);
        m_downloads.push_back(descriptor);

        para.thumbnailPath = circularThumbnailPath(n);
        removeFile(para.thumbnailPath);
        m_presets.append(para);
    }

    m_downloading = true;
    const vex::QObjectPtr<ResolutionGuidePage> self(this);
    vex::rsm::getDownloader()->download(
        m_downloads, vex::QObjectPtr<QObject>(this), [self](const std::list<vex::rsm::DownloadResult> &results) {
            for (const vex::rsm::DownloadResult &result : results) {
                // A failed picture is just logged. Its file is then missing, and handThumbnail
                // passes over that preset while the others get theirs.
                if (result.pathFrom == vex::rsm::PathFrom::Invalid)
                    RESOLUTION_LOG_ERROR("downlaod banner failed,url is %s",
                                         result.urlAndHowSave.url().toString().toUtf8().constData());
            }
            // The files are processed through a call queued on the page. m_downloading falls after
            // handThumbnail, so that no refresh can change m_presets while it is being walked.
            vex_async_call(self, [self] {
                self->handThumbnail();
                self->m_downloading = false;
            });
        });
    return m_presets;
}

void ResolutionGuidePage::handThumbnail()
{
    for (int i = 0; i < m_presets.size(); ++i) {
        const QString downloaded = getFilePath(downloadName(i + 1));
        if (!QFileInfo::exists(downloaded))
            continue;
        // Cut at three times the shown size, so that the disc stays sharp on dense screens.
        QPixmap picture = QPixmap::fromImage(
            VEXLoginDataHandler::scaleAndCrop(QImage(downloaded), QSize(kThumbnailSize, kThumbnailSize)));
        bool saved = false;
        // A file that exists but cannot be decoded gives a null picture; nothing is saved for it,
        // and the log line says false.
        if (!picture.isNull()) {
            vex_shared_circle_mask_image(picture);
            saved = picture.save(m_presets.at(i).thumbnailPath, "PNG");
        }
        RESOLUTION_LOG_INFO("save tagIcon is %s", saved ? "true" : "false");
    }
    // Emitted once after the whole loop, even if no picture was saved.
    emit downloadThumbnailFinish();
}

void ResolutionGuidePage::UpdateB2BUI()
{
    m_b2bHeader->setContentsMargins(kHeaderMargin, kHeaderMargin, 0, 0);
    m_b2bHeader->show();
    m_errorLabel->hide();
    m_b2bLayout->setContentsMargins(0, 0, 0, kHeaderMargin);
    m_b2bLayout->setAlignment(Qt::AlignTop);
    // The loop works on copies, so the platform name set below reaches the row but not m_presets.
    // Rows are appended, which relies on removePresetRows having run earlier in the same refresh.
    for (B2BResolutionPara para : m_presets) {
        auto *row = new B2BResolutionGuideItem(this);
        m_b2bLayout->addWidget(row);
        para.platformName = m_serverName->text();
        row->initialize(para, this);
        connect(row, &B2BResolutionGuideItem::sigResolutionSelected, this,
                &ResolutionGuidePage::onUserSelectedResolution);
    }
}

void ResolutionGuidePage::showB2BErrorLabel(int kind)
{
    // Undoes the layout that UpdateB2BUI sets: without header and margins, the centred alignment
    // puts the message in the middle of the tab.
    m_b2bHeader->hide();
    m_b2bHeader->setContentsMargins(0, 0, 0, 0);
    m_b2bLayout->setContentsMargins(0, 0, 0, 0);
    m_b2bLayout->setAlignment(Qt::AlignCenter);
    switch (kind) {
    case B2BNoNetwork:
        m_errorLabel->setText(text("ResolutionGuide.B2BNetworkError"));
        break;
    case B2BServiceDisabled:
        m_errorLabel->setText(text("Ocb2b.Service.Disable.Status"));
        break;
    // Covers both an empty preset list and a failed request; the text is the same and names the
    // service.
    default:
        m_errorLabel->setText(text("ResolutionGuide.B2BEmptyList").arg(m_serverName->text()));
        break;
    }
    m_errorLabel->show();
}
