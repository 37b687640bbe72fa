// The banner carousel of the launch wizard: the gateway's banner document, the
// image downloads into the per-user cache, paging, swipes and clicks.
#include "VEXLaunchWizardView.h"

#include "ui_VEXLaunchWizardView.h"
#include "widzard-constants.h"
#include "widzard-log.h"

#include <vex-deployment.h>
#include <vex-frontend-paths.h>
#include <vex-json.h>
#include <vex-net-url-values.h>
#include <vex-network-info.h>
#include <vex-path.h>
#include <vex-performance.h>
#include <vex-rsm-downloader.h>
#include <vex-ui-css.h>

#include <QButtonGroup>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QStackedWidget>
#include <QTimer>
#include <QWheelEvent>

#include <random>

using namespace vex::widzard;

namespace {

// One page of the carousel. The scroll area, the stacked widget and each banner label take this
// fixed size, so a page fills the viewport exactly and moveWidget() can slide by one label width,
// 520.
const QSize kBannerSize(520, 130);

// Only web pages leave the program from a banner: its link comes from the server.
bool isWebLink(const QUrl &url)
{
    // An empty host is refused even with a web scheme, and a file or mailto link fails on its
    // scheme. onWidgetClicked() asks this before it hands a link to the desktop.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

// The gateway host fills the placeholder of the address pattern; a development server changes only
// the host, the rest of the pattern is the same.
QString VEXLaunchWizardView::bannerJsonUrl()
{
    // The same server pair as every other sync request.
    const QString gateway = vex_deployment_value(vex_is_dev_server() ? QStringLiteral("hosts.gatewayDev")
                                                                     : QStringLiteral("hosts.gateway"));
    return VEXNetUrlValues::VEX_BANNER_ACT.arg(gateway);
}

// Builds the empty carousel: a scroll area without bars whose content is a row of labels laid edge
// to edge. It must run before updateBannerView(), because initBannerView() does nothing without
// m_bannerLayout and createBanner() registers its page buttons in m_buttonGroup.
void VEXLaunchWizardView::createBannerScrollView()
{
    WIDZARD_STATS("createBannerScrollView");
    m_bannerScrollArea = new QScrollArea(this);
    m_bannerScrollArea->setObjectName(QStringLiteral("bannerScrollArea"));
    m_bannerScrollArea->setWidgetResizable(true);
    m_bannerScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bannerScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bannerScrollArea->setFrameShape(QFrame::NoFrame);
    m_bannerScrollArea->setFixedSize(kBannerSize);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setContentsMargins(0, 0, 0, 0);
    m_bannerLayout = new QHBoxLayout(contents);
    // With no margins and no spacing, the second page begins exactly 520 pixels from the first; a
    // gap would shift the offsets that moveWidget() scrolls to.
    m_bannerLayout->setContentsMargins(0, 0, 0, 0);
    m_bannerLayout->setSpacing(0);
    m_bannerScrollArea->setWidget(contents);
    maskWidget(m_bannerScrollArea);
    ui->stackedWidget->addWidget(m_bannerScrollArea);
    ui->stackedWidget->setFixedSize(kBannerSize);
    m_buttonGroup = new QButtonGroup(this);
}

// Begins a round of fetching: document, then images, then the view. The constructor and hideView()
// call it, and the retry timer, a failed round and a returning network run it again as a slot.
void VEXLaunchWizardView::startUpdateBanner()
{
    WIDZARD_STATS("startUpdateBanner");
    static int loadingCount = 0;
    // The test reads the counter before raising it: 0 and 1 pass, the third call and later ones
    // return here, until hideView() sets the counter back to 0.
    if (m_updateCount++ > 1)
        return;
    // The timer doubles as the mark that the connections exist. Connecting on each call would run
    // this function several times for a single signal.
    if (!m_updateTimer) {
        m_updateTimer = new QTimer(this);
        m_updateTimer->setInterval(kBannerRetryMs);
        connect(m_updateTimer, &QTimer::timeout, this, &VEXLaunchWizardView::startUpdateBanner, Qt::QueuedConnection);
        // Queued, because loadBannerSources() emits the failure itself: the next round begins only
        // after that function has returned.
        connect(this, &VEXLaunchWizardView::loadBannerFailed, this, &VEXLaunchWizardView::startUpdateBanner,
                Qt::QueuedConnection);
        connect(
            vex::NetworkState::instance(), &vex::NetworkState::stateChanged, this,
            [this] {
                if (vex::NetworkState::instance()->isAvailable())
                    startUpdateBanner();
            },
            Qt::QueuedConnection);
    }
    if (m_allBannersLoaded) {
        m_updateTimer->stop();
        return;
    }
    if (m_bannerLoading) {
        if (loadingCount++ > 8)
            m_bannerLoading = false;
        return;
    }
    // Set before the request so that a retry arriving meanwhile starts no second download. It is
    // cleared in loadBannerSources() when there are no banners, or in finishedDownloadBanner()
    // once the images are done.
    m_bannerLoading = true;
    getBannerJson();
    m_updateTimer->start();
}

// Downloads the banner document past the cache, signed with the HMAC key, and reports through
// bannerJsonDownloaded(), whose queued slot is loadBannerSources().
void VEXLaunchWizardView::getBannerJson()
{
    const vex::rsm::UrlAndHowSave descriptor;
    descriptor.url(QUrl(bannerJsonUrl()))
        .fileName(vex::rsm::FileName::FromUrl)
        .noCache(true)
        .hmacKey(VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8());
    // The answer may come after the window is gone; the guarded pointer is then null and the
    // callback leaves without touching it.
    QPointer<VEXLaunchWizardView> self(this);
    vex::rsm::getDownloader()->download(descriptor, vex::QObjectPtr<QObject>(this),
                                        [self](const vex::rsm::DownloadResult &result) {
                                            if (!self)
                                                return;
                                            if (result.state == vex::rsm::State::Ok)
                                                WIDZARD_LOG_INFO(" request new banner json OK");
                                            else if (result.statusCode <= 0 && !result.timeout)
                                                // No answer: the downloader has named the offline server.
                                                WIDZARD_LOG_INFO(" request new banner json failed: no answer");
                                            else
                                                WIDZARD_LOG_ERROR(" request new banner json failed");
                                            // A result without a file keeps the path of an earlier
                                            // document, so that one can still be read.
                                            if (result.pathFrom != vex::rsm::PathFrom::Invalid)
                                                self->m_bannerJsonPath = result.urlAndHowSave.savedFilePath();
                                            // Emitted after a failure as well: loadBannerSources()
                                            // is the place that ends a round without banners and
                                            // asks for a retry.
                                            emit self->bannerJsonDownloaded();
                                        });
}

// Turns the saved document into m_bannerPaths (image URL to local file) and m_bannerLinks (local
// file to click target), then downloads the images. Both maps are rebuilt from nothing on each
// run.
void VEXLaunchWizardView::loadBannerSources()
{
    if (m_bannerParsing)
        return;
    m_bannerParsing = true;
    m_bannerPaths.clear();
    m_bannerLinks.clear();
    std::list<vex::rsm::UrlAndHowSave> downloads;
    // The parsing sits in a lambda so that its early returns still reach the code below, which
    // resets m_bannerParsing and settles the state of the round.
    [&] {
        if (m_bannerJsonPath.isEmpty() || !QFile::exists(m_bannerJsonPath)) {
            WIDZARD_LOG_INFO("banner json not exists!");
            return;
        }
        const QByteArray bytes = vex_read_data(m_bannerJsonPath);
        if (bytes.isEmpty())
            return;
        QJsonObject document;
        vex_parse_json(document, bytes);
        const QJsonObject lists =
            document.value(QLatin1String(kBannerRoot)).toObject().value(QLatin1String(kBannerList)).toObject();
        const QString country = vex_get_current_country_short_str().toUpper();
        // A country that is missing or has an empty list gets the list of the fallback country; if
        // that is empty too, the round ends without banners.
        QJsonArray banners = lists.value(country).toArray();
        if (banners.isEmpty() && country != QLatin1String(kFallbackCountry))
            banners = lists.value(QLatin1String(kFallbackCountry)).toArray();
        if (banners.isEmpty())
            return;
        const QString folder = vex_get_app_user_data_dir_path_pn(QLatin1String(kBannerCacheFolder), true);
        int n = 0;
        for (const QJsonValue &value : banners) {
            const QJsonObject banner = value.toObject();
            const QString url = banner.value(QLatin1String(kBannerUrl)).toString();
            if (url.isEmpty())
                continue;
            // The number keeps files of equal name apart: two URLs ending in a.png become 1_a.png
            // and 2_a.png. Entries without a URL are skipped before counting and use up no number.
            ++n;
            // The URL's last segment, fully decoded, holds no slash: the file stays in the folder.
            const QString path = QStringLiteral("%1/%2_%3").arg(folder).arg(n).arg(QUrl(url).fileName());
            m_bannerPaths.insert(url, path);
            const vex::rsm::UrlAndHowSave download;
            download.keyPrefix(url).url(QUrl(url)).filePath(path);
            downloads.push_back(download);
            m_bannerLinks.insert(path, banner.value(QLatin1String(kBannerLink)).toString());
        }
    }();
    if (!m_bannerPaths.isEmpty()) {
        QPointer<VEXLaunchWizardView> self(this);
        vex::rsm::getDownloader()->download(downloads, vex::QObjectPtr<QObject>(this),
                                            [self](const std::list<vex::rsm::DownloadResult> &results) {
                                                if (self)
                                                    emit self->bannerImageLoadFinished(results);
                                            });
    }
    m_bannerParsing = false;
    if (m_bannerPaths.isEmpty()) {
        m_bannerLoading = false;
        WIDZARD_LOG_INFO("empty for json loaded");
    }
    // After an empty result the loading flag has just been cleared, and the signal asks
    // startUpdateBanner() for another round. While the flag is set nothing is sent, since the
    // images are still to come.
    if (!m_bannerLoading && !m_allBannersLoaded)
        emit loadBannerFailed();
}

// Closes a round: drops the banners whose image failed, rebuilds the view from the rest and goes
// back to the first page.
void VEXLaunchWizardView::finishedDownloadBanner(const std::list<vex::rsm::DownloadResult> &results)
{
    int failed = 0;
    for (const vex::rsm::DownloadResult &result : results) {
        if (result.state == vex::rsm::State::Ok)
            continue;
        const QString url = result.urlAndHowSave.url().toString();
        WIDZARD_LOG_ERROR("downlaod banner failed,url is %s", qUtf8Printable(url));
        // A failed download may have saved nothing: the banner goes by its address.
        m_bannerPaths.remove(url);
        ++failed;
    }
    // A single failed image leaves this false, so a later round fetches the whole set again,
    // though the banners that did arrive are shown now.
    m_allBannersLoaded = failed == 0;
    m_bannerLoading = false;
    updateBannerView();
    setCurrentIndex(0, false);
    if (m_bannerScrollArea)
        m_bannerScrollArea->horizontalScrollBar()->setValue(0);
}

// Fills the carousel from m_bannerPaths in random order, or with the one built-in picture while
// there are none. The constructor uses that case to have something to show before the first
// download.
void VEXLaunchWizardView::updateBannerView()
{
    WIDZARD_STATS("updateBannerView");
    QStringList paths = m_bannerPaths.values();
    if (paths.isEmpty())
        paths.append(QLatin1String(kDefaultBanner));
    std::minstd_rand random(std::minstd_rand::result_type(QDateTime::currentSecsSinceEpoch()));
    std::shuffle(paths.begin(), paths.end(), random);
    initBannerView(paths);
    delayCheckButtonsState();
}

// Labels already in the row are given new pictures, and only the shortfall is created: with one
// label present and three paths, the first path reuses it and two labels are added.
void VEXLaunchWizardView::initBannerView(const QStringList &paths)
{
    if (paths.isEmpty() || !m_bannerLayout)
        return;
    int reusable = m_bannerLayout->count();
    for (int i = 0; i < paths.size(); ++i) {
        if (reusable > 0) {
            updateBannerPath(i, paths.at(i));
            --reusable;
        } else {
            createBanner(paths.at(i), -1);
        }
    }
}

// Adds a label and the page button that belongs to it. A position of -1 appends, which is how
// insertWidget() treats a negative index.
void VEXLaunchWizardView::createBanner(const QString &path, int position)
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("bannerContentLabel"));
    label->setScaledContents(true);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label->setOpenExternalLinks(true);
    label->setMouseTracking(true);
    label->setFixedSize(kBannerSize);
    // The filter on the label is what brings its clicks, swipes and hover to eventFilter().
    label->installEventFilter(this);
    m_bannerLayout->insertWidget(position, label);

    auto *pointer = new QPushButton;
    pointer->setObjectName(QStringLiteral("wizardBannerPointer"));
    // The group's size before the insertion serves as id, so the buttons are numbered 0, 1, 2 and
    // so on, matching the page index.
    m_buttonGroup->addButton(pointer, int(m_buttonGroup->buttons().size()));
    ui->banerPointLayout->addWidget(pointer, 0, Qt::AlignCenter);

    updateBannerPath(m_bannerLayout->indexOf(label), path);
}

void VEXLaunchWizardView::updateBannerPath(int position, const QString &path)
{
    QLayoutItem *item = m_bannerLayout->itemAt(position);
    auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    if (!label)
        return;
    label->setPixmap(QPixmap(path));
    // Paging rotates the items of the layout, so a label's page number is kept on the label
    // itself; itemAt() searches by this property and not by position.
    label->setProperty("index", position);
    const QString link = m_bannerLinks.value(path);
    if (!link.isEmpty()) {
        label->setCursor(Qt::PointingHandCursor);
        label->setProperty("url", link);
    }
}

// The current page is not stored: it is the lowest id whose button is enabled, as
// setCurrentIndex() leaves just one enabled. With no enabled button it is 0 if there are banners,
// otherwise -1.
int VEXLaunchWizardView::currentIndex() const
{
    const int count = int(m_buttonGroup ? m_buttonGroup->buttons().size() : 0);
    for (int id = 0; id < count; ++id) {
        QAbstractButton *button = m_buttonGroup->button(id);
        if (button && button->isEnabled())
            return id;
    }
    return m_bannerPaths.isEmpty() ? -1 : 0;
}

QLayoutItem *VEXLaunchWizardView::itemAt(int index) const
{
    if (!m_bannerLayout)
        return nullptr;
    for (int i = 0; i < m_bannerLayout->count(); ++i) {
        QLayoutItem *item = m_bannerLayout->itemAt(i);
        WIDZARD_LOG_DEBUG(" index order %d", i);
        if (item && item->widget() && item->widget()->property("index").toInt() == index) {
            WIDZARD_LOG_DEBUG(" act %d", index);
            return item;
        }
    }
    return nullptr;
}

QLayoutItem *VEXLaunchWizardView::currentItem() const
{
    const int index = currentIndex();
    WIDZARD_LOG_DEBUG(" current index %d", index);
    return itemAt(index);
}

// Marks a page by enabling its button and disabling the others, which currentIndex() reads back.
// Without a current item nothing changes. An animated call leaves the scrolling to moveWidget().
void VEXLaunchWizardView::setCurrentIndex(int index, bool animated)
{
    QLayoutItem *item = currentItem();
    if (!item)
        return;
    if (!animated && m_bannerScrollArea)
        m_bannerScrollArea->ensureWidgetVisible(item->widget(), 50, 50);
    const QList<QAbstractButton *> buttons = m_buttonGroup->buttons();
    for (QAbstractButton *button : buttons)
        button->setEnabled(m_buttonGroup->id(button) == index);
}

// The two arrows share this slot and sender() tells them apart: the left one pages back, any other
// sender pages forward.
void VEXLaunchWizardView::changeBannerView()
{
    pageBanner(sender() == ui->leftButton);
}

void VEXLaunchWizardView::wheelChangeBannerView(bool bPre)
{
    pageBanner(bPre);
}

void VEXLaunchWizardView::pageBanner(bool previous)
{
    const int count = m_bannerLayout ? m_bannerLayout->count() : 0;
    if (count == 0)
        return;
    // The slide has to come before the index changes, because moveWidget() looks up the banner
    // still on show through currentIndex().
    moveWidget(previous);
    int index = currentIndex() + (previous ? -1 : 1);
    // Paging wraps around: with three banners, forward from 2 gives 3 and becomes 0, back from 0
    // gives -1 and becomes 2.
    if (index < 0)
        index = count - 1;
    else if (index >= count)
        index = 0;
    setCurrentIndex(index, true);
}

// Makes an endless row by rotating the layout items around the visible one. From A B C with A on
// show, a step forward scrolls to B; a step back reorders to C A B and scrolls to C.
void VEXLaunchWizardView::moveWidget(bool bPre)
{
    // A step forward ends with the new banner in second place. Moving the first item to the end, A
    // B C to B C A, brings it to offset 0, where both directions expect it.
    if (m_lastMoveNext) {
        if (QLayoutItem *first = m_bannerLayout->takeAt(0))
            m_bannerLayout->addItem(first);
    }
    QLayoutItem *current = currentItem();
    if (!current)
        return;
    const int width = current->geometry().width();
    QScrollBar *bar = m_bannerScrollArea->horizontalScrollBar();
    QScroller *scroller = QScroller::scroller(m_bannerScrollArea->viewport());
    if (bPre) {
        // Offset 520 is where the current banner lies once the last item has been put before it,
        // so the slide back to 0 starts from the picture already on show.
        bar->setValue(width);
        if (QLayoutItem *last = m_bannerLayout->takeAt(m_bannerLayout->count() - 1))
            m_bannerLayout->insertItem(0, last);
        scroller->scrollTo(QPointF(0, 0), kSlideMs);
        m_lastMoveNext = false;
    } else {
        bar->setValue(0);
        scroller->scrollTo(QPointF(width, 0), kSlideMs);
        m_lastMoveNext = true;
    }
}

// Polls the pointer while it is over the banner, so the arrows also go off when it leaves without
// an event reaching a watched widget.
void VEXLaunchWizardView::delayCheckButtonsState()
{
    if (!m_hoverTimer) {
        m_hoverTimer = new QTimer(this);
        m_hoverTimer->setInterval(kHoverPollMs);
        connect(m_hoverTimer, &QTimer::timeout, this, &VEXLaunchWizardView::checkBannerButtonsState);
    }
    // Started before the check, since the check stops the timer when the pointer is outside; the
    // other way round it would keep running until the next poll.
    m_hoverTimer->start();
    checkBannerButtonsState();
}

// The arrows work only with two or more downloaded banners, and light up only while the pointer is
// inside the banner frame. The built-in picture alone leaves them disabled.
void VEXLaunchWizardView::checkBannerButtonsState()
{
    const bool several = m_bannerPaths.size() > 1;
    ui->leftButton->setEnabled(several);
    ui->rightButton->setEnabled(several);
    const bool on = several && ui->bannerFrame->contentsRect().contains(ui->bannerFrame->mapFromGlobal(QCursor::pos()));
    updateGuideButtonState(on);
    if (m_bannerScrollArea)
        m_bannerScrollArea->setProperty("showHandCursor", !m_bannerPaths.isEmpty());
}

void VEXLaunchWizardView::updateGuideButtonState(bool on)
{
    for (QPushButton *arrow : {ui->leftButton, ui->rightButton}) {
        arrow->setProperty("isOn", on);
        // Qt does not evaluate style sheet rules again when a dynamic property changes, so the
        // style is refreshed by hand.
        vex_flush_style(arrow);
    }
    if (!on && m_hoverTimer)
        m_hoverTimer->stop();
}

// Receives the events of the banner labels, the banner frame, the schedule row and the window
// itself. Clicks go on as a signal, movement wakes the hover poll, and a wheel event ends here
// whether or not it turned a page.
bool VEXLaunchWizardView::eventFilter(QObject *obj, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        emit mouseClicked(obj);
        WIDZARD_LOG_DEBUG(" clicked obj %s win %s", qUtf8Printable(obj->objectName()),
                          obj->isWidgetType() && static_cast<QWidget *>(obj)->isWindow() ? "true" : "false");
        break;
    case QEvent::MouseMove:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
        delayCheckButtonsState();
        break;
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Only a label showing the current page reacts, so a banner sliding out does not page
        // again. Wheels that report no pixel delta turn no page; a negative horizontal delta pages
        // back.
        if (obj->property("index").toInt() == currentIndex() && !wheel->pixelDelta().isNull())
            wheelChangeBannerView(wheel->pixelDelta().x() < 0);
        return true;
    }
    default:
        break;
    }
    return VEXWindow::eventFilter(obj, event);
}

// Runs for each press the filter sees, so objects that are not labels, and labels without a link,
// are passed over. The link is the one updateBannerPath() stored on the label.
void VEXLaunchWizardView::onWidgetClicked(QObject *obj)
{
    auto *label = qobject_cast<QLabel *>(obj);
    if (!label)
        return;
    const QString link = label->property("url").toString();
    if (link.isEmpty())
        return;
    const QUrl url(link);
    if (!isWebLink(url)) {
        WIDZARD_LOG_INFO("banner link of scheme %s is not opened", qUtf8Printable(url.scheme()));
        return;
    }
    QDesktopServices::openUrl(url);
    WIDZARD_LOG_DEBUG(" index clicked %d", label->property("index").toInt());
}
