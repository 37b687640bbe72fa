#include "main-frame-resources.h"
#include "VEXLivingMsgView.h"

#include "vex-safe-links.h"
#include "main-frame-constants.h"

#include <RIRApp.h>
#include <main-window-text.h>

#include <vex-frontend-api.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <rir/config-file.h>

#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace cfg = vex::config::mainframe;

namespace {
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

VEXLivingMsgItem::VEXLivingMsgItem(const QString &message, qint64 time, int type, QWidget *parent)
    : QWidget(parent), m_message(message), m_time(time), m_type(type)
{
    setObjectName(QStringLiteral("VEXLivingMsgItem"));
    resize(260, 79);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(0, 0, 0, 0);
    label_icon = new QLabel(this);
    label_icon->setObjectName(QStringLiteral("label_icon"));
    layout->addWidget(label_icon, 0, Qt::AlignTop | Qt::AlignRight);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(10);
    label_msg = new QLabel(this);
    label_msg->setObjectName(QStringLiteral("label_msg"));
    label_msg->setWordWrap(true);
    label_msg->setTextFormat(Qt::RichText);
    label_msg->setAlignment(Qt::AlignTop);
    vex::mainframe::routeLinksSafely(label_msg);
    label_time = new QLabel(this);
    label_time->setObjectName(QStringLiteral("label_time"));
    label_time->setAlignment(Qt::AlignTop);
    texts->addWidget(label_msg);
    texts->addWidget(label_time);
    layout->addLayout(texts, 1);

    repolish(label_msg);
    label_time->setText(QTStr("chat.note.time.justnow"));
    label_icon->setProperty("type", type);
    vex_flush_style(label_icon);
    adjustSize();
}

void VEXLivingMsgItem::setMsgInfo(const QString &message)
{
    m_message = message;
    label_msg->setText(message);
    label_msg->adjustSize();
    label_msg->setWordWrap(true);
    label_msg->setAlignment(Qt::AlignTop);
}

void VEXLivingMsgItem::setToastIcon(int type)
{
    label_icon->setProperty("type", type);
    vex_flush_style(label_icon);
}

QString VEXLivingMsgItem::ageText(qint64 age)
{
    constexpr qint64 minute = 60000;
    constexpr qint64 hour = 60 * minute;
    if (age <= -minute)
        return QString();
    if (age < minute)
        return QStringLiteral("%1").arg(QTStr("chat.note.time.justnow"));
    if (age < 2 * minute)
        return QStringLiteral("%1").arg(QTStr("chat.note.time.1minute"));
    if (age < hour)
        return QStringLiteral("%1 %2").arg(age / minute).arg(QTStr("chat.note.time.minutesago"));
    if (age < 2 * hour)
        return QStringLiteral("%1").arg(QTStr("chat.note.time.1hour"));
    return QStringLiteral("%1 %2").arg(age / minute / 60).arg(QTStr("chat.note.time.hoursago"));
}

void VEXLivingMsgItem::updateTimeView(qint64 now)
{
    label_time->setText(ageText(now - m_time));
}

VEXLivingMsgView::VEXLivingMsgView(DialogInfo info, QWidget *parent) : VEXSideBarDialogView(info, parent)
{
    vex_init_main_frame_resources();
    setObjectName(QStringLiteral("VEXLivingMsgView"));
    vex_set_css(this, {QStringLiteral("VEXLivingMsgView")});

    auto *layout = new QVBoxLayout(content());
    layout->setSpacing(0);
    layout->setContentsMargins(4, 0, 0, 4);
    stackedWidget = new QStackedWidget(content());
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(stackedWidget);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addStretch(1);
    auto *empty = new QVBoxLayout;
    empty->setSpacing(20);
    auto *icon = new QLabel(page);
    icon->setObjectName(QStringLiteral("labelNoMsgIcon"));
    auto *text = new QLabel(QTStr("Raze.toast.no.message"), page);
    text->setObjectName(QStringLiteral("label_NoMsgInfo"));
    empty->addWidget(icon, 0, Qt::AlignHCenter);
    empty->addWidget(text, 0, Qt::AlignHCenter);
    pageLayout->addLayout(empty);
    pageLayout->addStretch(1);
    stackedWidget->addWidget(page);

    auto *page2 = new QWidget;
    page2->setObjectName(QStringLiteral("page_2"));
    auto *page2Layout = new QVBoxLayout(page2);
    page2Layout->setContentsMargins(0, 0, 0, 0);
    auto *scrollArea = new QScrollArea(page2);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    livingMsgMainLayout = new QVBoxLayout(contents);
    livingMsgMainLayout->setObjectName(QStringLiteral("livingMsgMainLayout"));
    livingMsgMainLayout->setSpacing(20);
    livingMsgMainLayout->setContentsMargins(15, 20, 19, 15);
    livingMsgMainLayout->addStretch(1);
    scrollArea->setWidget(contents);
    page2Layout->addWidget(scrollArea);
    stackedWidget->addWidget(page2);

    setHasMinButton(true);
    setHasMaxResButton(true);
    setCaptionButtonMargin(9);
    stackedWidget->setCurrentIndex(0);
    livingMsgMainLayout->setAlignment(Qt::AlignTop);
    setWindowTitle(QTStr("Alert.Title"));
    connect(&m_timer, &QTimer::timeout, this, &VEXLivingMsgView::refresh);
    m_timer.start(1000);
    setMinimumSize(calcSize(QSize(300, 360)));
}

VEXLivingMsgView::~VEXLivingMsgView()
{
    m_timer.stop();
}

void VEXLivingMsgView::addMsgItem(const QString &message, qint64 time, int type)
{
    auto *item = new VEXLivingMsgItem(message, time, type);
    item->setMsgInfo(message);
    m_items.append(item);
    livingMsgMainLayout->insertWidget(0, item);
}

void VEXLivingMsgView::clearMsgView()
{
    for (VEXLivingMsgItem *item : std::as_const(m_items)) {
        item->setParent(nullptr);
        delete item;
    }
    m_items.clear();
    stackedWidget->setCurrentIndex(0);
    update();
}

void VEXLivingMsgView::setShow(bool visible)
{
    if (!visible) {
        hide();
        return;
    }
    config_t *config = GetGlobalConfig();
    if (config && config_get_bool(config, cfg::kSectionLivingMsgView, cfg::kMaximizedState))
        showMaximized();
    else
        show();
    // Shown again, the window kept its old place in the stacking: under the main window when it had
    // been opened at start, so the button lit up and nothing showed. Shown means in front.
    raise();
}

void VEXLivingMsgView::initializeView()
{
    stackedWidget->setCurrentIndex(m_items.isEmpty() ? 0 : 1);
}

QString VEXLivingMsgView::getInfoWithUrl(const QString &message, const QString &url, const QString &linkText) const
{
    return vex::mainframe::messageWithLink(message, url, linkText);
}

int VEXLivingMsgView::currentPage() const
{
    return stackedWidget->currentIndex();
}

void VEXLivingMsgView::refresh()
{
    initializeView();
    m_now = QDateTime::currentMSecsSinceEpoch();
    for (VEXLivingMsgItem *item : std::as_const(m_items))
        item->updateTimeView(m_now);
}

void VEXLivingMsgView::showEvent(QShowEvent *event)
{
    emit shownChanged(true);
    vex_window_right_margin_fit(this);
    VEXSideBarDialogView::showEvent(event);
}

void VEXLivingMsgView::hideEvent(QHideEvent *event)
{
    emit shownChanged(false);
    emit hideSignal();
    VEXSideBarDialogView::hideEvent(event);
}

void VEXLivingMsgView::closeEvent(QCloseEvent *event)
{
    hide();
    event->ignore();
}
