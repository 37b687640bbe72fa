#include "ResolutionGuidePage.h"
#include "ResolutionGuideItem.h"
#include "resolution-tips-log.h"

#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <vex-frontend-api.h>
#include <vex-ui-modal.h>

#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>

namespace {
constexpr int kPlatformOutputGuideAnalog = 8;
constexpr char kShoppingLive[] = "Orbin Vudizara RAZE";
constexpr int kShoppingLiveBitrate = 2500;
constexpr int kSpaceCheckDelayMs = 500;

std::atomic<int> g_shown{0};
QPointer<ResolutionGuidePage> g_page;

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

QLabel *plainLabel(const char *name, const QString &content, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
} // namespace

ResolutionGuidePage::ResolutionGuidePage(QWidget *parent) : VEXDialogView(parent)
{
    setObjectName(QString::fromLatin1(resolution_constants::kPageObjectName));
    setWindowTitle(text("ResolutionGuide.MainTitle"));
    setFixedWidth(720);
    setMinimumHeight(488);
    setMaximumHeight(2250);
    resize(720, 488);
    buildForm();
    connect(
        this, &ResolutionGuidePage::sigSetResolutionFailed, this,
        [this] {
            showAlertOnSetResolutionFailed();
            close();
        },
        Qt::QueuedConnection);
}

ResolutionGuidePage::~ResolutionGuidePage()
{
    emit visibilityChanged(false);
}

void ResolutionGuidePage::buildForm()
{
    auto *outer = new QVBoxLayout(content());
    outer->setContentsMargins(0, 0, 0, 0);
    auto *contentFrame = new QFrame(content());
    contentFrame->setObjectName(QStringLiteral("ContentFrame"));
    m_contentLayout = new QVBoxLayout(contentFrame);
    m_contentLayout->setObjectName(QStringLiteral("ContentFrameLayout"));
    outer->addWidget(contentFrame);

    m_contentLayout->addWidget(plainLabel("MainTitleLabel", text("ResolutionGuide.MainTitle"), contentFrame));
    m_contentLayout->addWidget(plainLabel("SubtitleLabel", text("ResolutionGuide.NewSubTitle"), contentFrame));
    auto *tabFrame = new QFrame(contentFrame);
    tabFrame->setObjectName(QStringLiteral("TabFrame"));
    tabFrame->hide();
    m_contentLayout->addWidget(tabFrame);

    m_stack = new QStackedWidget(contentFrame);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *b2bPage = new QWidget(m_stack);
    b2bPage->setObjectName(QStringLiteral("B2BPage"));
    auto *commonPage = new QWidget(m_stack);
    commonPage->setObjectName(QStringLiteral("commonPage"));
    m_stack->addWidget(b2bPage);
    m_stack->addWidget(commonPage);
    m_contentLayout->addWidget(m_stack, 1);

    auto *commonLayout = new QVBoxLayout(commonPage);
    commonLayout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QFrame(commonPage);
    header->setObjectName(QStringLiteral("HeaderFrame"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(plainLabel("IconCaption", text("ResolutionGuide.Icon"), header));
    headerLayout->addWidget(plainLabel("ApplyCaption", text("ResolutionGuide.ApplyCol"), header));
    headerLayout->addWidget(plainLabel("DescriptionCaption", text("ResolutionGuide.DescriptionCol"), header), 1);
    commonLayout->addWidget(header);

    auto *scroll = new QScrollArea(commonPage);
    scroll->setObjectName(QStringLiteral("ContentScrollArea"));
    scroll->setWidgetResizable(true);
    auto *scrollWidget = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(scrollWidget);
    m_rowsLayout->setObjectName(QStringLiteral("ScrollWidgetLayOut"));
    m_rowsLayout->setSpacing(2);
    auto *other = new QFrame(scrollWidget);
    other->setObjectName(QStringLiteral("OtherInforFrame"));
    auto *otherLayout = new QVBoxLayout(other);
    otherLayout->addWidget(plainLabel("OtherLabel", text("ResolutionGuide.Other"), other));
    otherLayout->addWidget(plainLabel("ResolutionOtherTipsLabel", text("ResolutionGuide.Tip"), other));
    m_rowsLayout->addWidget(other);
    scroll->setWidget(scrollWidget);
    commonLayout->addWidget(scroll, 1);

    auto *closeButton = new QPushButton(text("Close"), contentFrame);
    closeButton->setObjectName(QStringLiteral("CloseBtn"));
    m_contentLayout->addWidget(closeButton, 0, Qt::AlignRight);
    connect(closeButton, &QPushButton::clicked, this, &ResolutionGuidePage::on_CloseBtn_clicked);
}

void ResolutionGuidePage::initialize()
{
    for (const QVariant &entry : getResolutionsList()) {
        auto *row = new ResolutionGuideItem(this);
        m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
        row->initialize(entry.toMap());
        connect(row, &ResolutionGuideItem::sigResolutionSelected, this, &ResolutionGuidePage::onUserSelectedResolution);
    }
    if (VEXPlatformApi *platforms = VEXPlatformApi::instance())
        connect(platforms, &VEXPlatformApi::outputStateChanged, this, &ResolutionGuidePage::updateItemsState);
    m_stack->setCurrentIndex(1);
    updateItemsState();
}

ResolutionGuidePage *ResolutionGuidePage::createInstance(QWidget *parent)
{
    if (g_page)
        g_page->close();
    auto *page = new ResolutionGuidePage(parent ? parent : vex_get_main_view().data());
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->initialize();
    g_page = page;
    return page;
}

ResolutionGuidePage *ResolutionGuidePage::currentPage()
{
    return g_page.data();
}

void ResolutionGuidePage::setVisibleOfGuide(QWidget *parent, Completion completion, AcceptTest acceptTest, bool show)
{
    ++g_shown;
    ResolutionGuidePage *page = createInstance(parent);
    if (!show) {
        page->reject();
        return;
    }
    page->setCloseCallback(std::move(completion));
    page->setAcceptCallback(std::move(acceptTest));
    page->exec();
}

bool ResolutionGuidePage::isAcceptToChangeResolution(const QString &platformName, const QString &resolution)
{
    const QString message = text("ResolutionGuide.QuestionContent").arg(platformName, resolution);
    const VEXAlertView::NamedButtons buttons{{QDialogButtonBox::Yes, text("ResolutionGuide.ApplyNowBtn")},
                                             {QDialogButtonBox::Cancel, text("Cancel")}};
    return VEXAlertView::question(vex_get_main_view().data(), text("Confirm"), message, buttons) ==
           QDialogButtonBox::Yes;
}

int ResolutionGuidePage::shownCount()
{
    return g_shown.load();
}

void ResolutionGuidePage::onUserSelectedResolution(const QString &selection)
{
    VEXChannelDataAPI *channels = VEXChannelDataAPI::getInstance();
    if ((channels && channels->isLivingOrRecording()) || rir_video_active()) {
        RESOLUTION_LOG_INFO("a resolution was chosen while an output runs; ignored");
        return;
    }
    RESOLUTION_LOG_INFO("ResolutionGuidePage: user select resolution %s", selection.toUtf8().constData());
    const QStringList parts = selection.split(QLatin1Char(':'));
    const QString name = parts.value(0);
    const QString resolutionText = parts.value(1);

    bool vertical = false;
    const QString question = text("ResolutionGuide.QuestionContent").arg(name, resolutionText);
    if (vex_is_dual_output_on()) {
        const VEXAlertView::NamedButtons buttons{{QDialogButtonBox::Ok, text("ResolutionGuide.ApplyNowBtn")},
                                                 {QDialogButtonBox::Cancel, text("Cancel")}};
        if (VEXAlertView::dualOutputApplyResolutionWarn(
                vex_get_main_view().data(), text("Confirm"), question, buttons, text("ResolutionGuide.HorizontalApply"),
                text("ResolutionGuide.VerticalApply"), vertical) == QDialogButtonBox::Cancel)
            return;
    } else if (!m_accept || !m_accept(name, resolutionText)) {
        // Without a question to ask, nothing changes unasked.
        return;
    }

    Resolution resolution = parserStringOfResolution(resolutionText);
    if (name.contains(QLatin1String(kShoppingLive), Qt::CaseInsensitive))
        resolution.bitrate = kShoppingLiveBitrate;
    const bool preset = m_business && parts.size() == 4;
    if (preset) {
        static const QRegularExpression leadingDigits(QStringLiteral("^(\\d+)"));
        const QRegularExpressionMatch match = leadingDigits.match(parts.at(2));
        if (match.hasMatch())
            resolution.bitrate = match.captured(1).toInt();
        resolution.keyFrameInterval = parts.at(3).toInt();
    }

    bool applied = setResolution(resolution.width, resolution.height, resolution.fps, true, vertical);
    if (applied && resolution.bitrate >= 1)
        applied = setVideoBitrateAndKeyFrameInterval(resolution.bitrate, resolution.keyFrameInterval);
    if (!applied) {
        emit sigSetResolutionFailed();
        return;
    }
    emit resolutionUpdated();
    if (m_close)
        m_close();
    QVariantMap record{{QStringLiteral("platform"), name}};
    if (preset)
        record = {{QStringLiteral("platform"), QStringLiteral("OCP")}, {QStringLiteral("outputParam"), name}};
    vex_send_analog(AnalogType(kPlatformOutputGuideAnalog), record);
    accept();
}

void ResolutionGuidePage::on_CloseBtn_clicked()
{
    RESOLUTION_LOG_INFO(" ResolutionGuide close button Clicked");
    close();
}

void ResolutionGuidePage::updateItemsState()
{
    if (!mainWindow())
        return;
    const bool enabled = getCurrentOutputState() == 0 && !rir_video_active();
    for (ResolutionGuideItem *row : findChildren<ResolutionGuideItem *>())
        row->setLinkEnanled(enabled);
    if (!m_cannotTip.created)
        m_cannotTip = createCannotTipForWidget(this, QSize(660, 0), QPoint(30, -90));
    m_cannotTip.updateUI(true);
    QTimer::singleShot(kSpaceCheckDelayMs, this, [this] {
        RESOLUTION_LOG_INFO("singleShot updateItemsState");
        updateSpace(m_cannotTip.label && m_cannotTip.label->isVisibleTo(this));
    });
}

void ResolutionGuidePage::updateSpace(bool add)
{
    if (add && !m_spacer && m_cannotTip.label) {
        m_spacer = new QSpacerItem(m_cannotTip.label->width(), m_cannotTip.label->height() + 10, QSizePolicy::Fixed,
                                   QSizePolicy::Fixed);
        m_contentLayout->addSpacerItem(m_spacer);
    } else if (!add && m_spacer) {
        m_contentLayout->removeItem(m_spacer);
        delete m_spacer;
        m_spacer = nullptr;
    }
}

void ResolutionGuidePage::showEvent(QShowEvent *event)
{
    VEXDialogView::showEvent(event);
    emit visibilityChanged(true);
}

void ResolutionGuidePage::hideEvent(QHideEvent *event)
{
    VEXDialogView::hideEvent(event);
    emit visibilityChanged(false);
}

void ResolutionGuidePage::closeEvent(QCloseEvent *event)
{
    // Closing ends a modal run as accepted.
    accept();
    event->accept();
}

void ResolutionGuidePage::resizeEvent(QResizeEvent *event)
{
    VEXDialogView::resizeEvent(event);
    m_cannotTip.updateGeometry();
}

void ResolutionGuidePage::showResolutionGuideCloseAfterChange(QWidget *dialog)
{
    RESOLUTION_LOG_INFO("%s Resolution button Clicked", dialog ? dialog->objectName().toUtf8().constData() : "");
    QPointer<QWidget> caller(dialog);
    setVisibleOfGuide(
        dialog,
        [caller] {
            if (!caller)
                return;
            caller->hide();
            caller->deleteLater();
            if (QPointer<QWidget> view = vex_get_main_view())
                view->activateWindow();
        },
        &ResolutionGuidePage::isAcceptToChangeResolution, true);
}
