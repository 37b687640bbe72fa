#include "VEXOCB2bBrowserSettings.h"

#include "VEXOCB2bBroSettingsItem.h"
#include "VEXOCB2bBroSettingsManager.h"
#include "ocb2b-docks-log.h"
#include "ocb2b-docks-pages.h"
#include "ocb2b-docks-resources.h"

#include <VEXDialogButtonBox.h>
#include <VEXErrorHandler.h>
#include <VEXLoginDataHandler.h>
#include <VEXLoginUserInfo.h>
#include <list-items.h>
#include <main-window-text.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>

#include <vex-async.h>

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kServiceDisabledCode = 26001;

QVBoxLayout *column(QWidget *parent, const char *name, int left, int top, int right, int bottom)
{
    auto *layout = new QVBoxLayout(parent);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(0);
    layout->setContentsMargins(left, top, right, bottom);
    return layout;
}

QWidget *messagePage(QStackedWidget *stack, const char *pageName, const char *labelName, QLabel **label)
{
    auto *page = new QWidget(stack);
    page->setObjectName(QLatin1String(pageName));
    QVBoxLayout *layout = column(page, "pageLayout", 30, 0, 30, 30);
    *label = new QLabel(page);
    (*label)->setObjectName(QLatin1String(labelName));
    (*label)->setAlignment(Qt::AlignCenter);
    (*label)->setWordWrap(true);
    layout->addWidget(*label);
    stack->addWidget(page);
    return page;
}

QString withService(const char *key, const QString &service)
{
    return QTStr(key).replace(QLatin1String("%1"), service);
}
} // namespace

VEXOCB2bBrowserSettings::VEXOCB2bBrowserSettings(DialogInfo info, QWidget *parent) : VEXSideBarDialogView(info, parent)
{
    setObjectName(QStringLiteral("VEXOCB2bBrowserSettings"));
    buildForm();
    const QSize size = calcSize(QSize(848, 542));
    initSize(size);
    setFixedSize(size);
    setResizeEnabled(false);

    serviceName = VEXLoginUserInfo::getInstance()->getOCPPlatformServiceName();
    setWindowTitle(withService("Ocpb2b.Browser.Settings.Title", serviceName));
    descriptionLabel->setText(withService("Ocpb2b.Browser.Settings.Description", serviceName));

    selectLabel->hide();
    stackedWidget->setCurrentWidget(noContentPage);
    refreshBtn->setToolTip(QTStr("Ocpb2b.Browser.Settings.Refresh.Tooltip"));
    listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vex_ocb2b_docks_init_resources();
    vex_add_css(this, {QStringLiteral("VEXOCB2bBrowserSettings")});

    QPushButton *close = buttonBox->button(QDialogButtonBox::Cancel);
    close->setText(QTStr("Close"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    QPushButton *apply = buttonBox->button(QDialogButtonBox::Ok);
    apply->setText(QTStr("Apply"));
    connect(apply, &QPushButton::clicked, this, &VEXOCB2bBrowserSettings::onOkButtonClicked);
    connect(refreshBtn, &QPushButton::clicked, this, &VEXOCB2bBrowserSettings::onRefreshButtonClicked);
    connect(stackedWidget, &QStackedWidget::currentChanged, this, [this](int) {
        updateLogo();
        updateSelected();
        if (stackedWidget->currentWidget() == listPage)
            updateChecked();
    });
    updateLogo();
}

VEXOCB2bBrowserSettings::~VEXOCB2bBrowserSettings() = default;

void VEXOCB2bBrowserSettings::buildForm()
{
    QWidget *area = content();
    QVBoxLayout *outer = column(area, "verticalLayout_4", 0, 30, 0, 0);

    logoWidget = new QFrame(area);
    logoWidget->setObjectName(QStringLiteral("logoWidget"));
    auto *logoRow = new QHBoxLayout(logoWidget);
    logoRow->setObjectName(QStringLiteral("horizontalLayout_5"));
    logoRow->setSpacing(0);
    logoRow->setContentsMargins(30, 0, 30, 12);
    logo = new QLabel(logoWidget);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setScaledContents(true);
    logoRow->addWidget(logo);
    logoRow->addStretch(1);
    outer->addWidget(logoWidget);

    auto *header = new QHBoxLayout();
    header->setObjectName(QStringLiteral("horizontalLayout"));
    header->setSpacing(0);
    header->setContentsMargins(0, 0, 0, 19);
    auto *describe = new QVBoxLayout();
    describe->setObjectName(QStringLiteral("verticalLayout_2"));
    describe->setSpacing(0);
    describe->setContentsMargins(30, 0, 10, 0);
    descriptionLabel = new QLabel(area);
    descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    descriptionLabel->setWordWrap(true);
    describe->addWidget(descriptionLabel);
    describe->addSpacing(5);
    header->addLayout(describe, 1);
    auto *refresh = new QVBoxLayout();
    refresh->setObjectName(QStringLiteral("verticalLayout_3"));
    refresh->setSpacing(0);
    refresh->setContentsMargins(0, 0, 30, 0);
    refresh->addSpacing(7);
    refreshBtn = new QPushButton(area);
    refreshBtn->setObjectName(QStringLiteral("refreshBtn"));
    refresh->addWidget(refreshBtn);
    header->addLayout(refresh);
    outer->addLayout(header);

    auto *columns = new QHBoxLayout();
    columns->setObjectName(QStringLiteral("horizontalLayout_2"));
    columns->setSpacing(0);
    columns->setContentsMargins(30, 0, 30, 0);
    auto *nameLabel = new QLabel(QTStr("Ocpb2b.Browser.Settings.Name"), area);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    nameLabel->setMinimumWidth(160);
    auto *urlLabel = new QLabel(QTStr("Ocpb2b.Browser.Settings.Url"), area);
    urlLabel->setObjectName(QStringLiteral("urlLabel"));
    columns->addWidget(nameLabel);
    columns->addWidget(urlLabel, 1);
    outer->addLayout(columns);

    stackedWidget = new QStackedWidget(area);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    listPage = new QWidget(stackedWidget);
    listPage->setObjectName(QStringLiteral("listPage"));
    QVBoxLayout *listLayout = column(listPage, "verticalLayout", 30, 0, 30, 28);
    listWidget = new QListWidget(listPage);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setFrameShape(QFrame::NoFrame);
    listWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    listLayout->addWidget(listWidget);
    stackedWidget->addWidget(listPage);
    noNetworkPage = messagePage(stackedWidget, "noNetworkPage", "noNetworkLabel", &noNetworkLabel);
    noNetworkLabel->setText(QTStr("Ocpb2b.Browser.Settings.No.Network.Desc"));
    QLabel *noContentLabel = nullptr;
    noContentPage = messagePage(stackedWidget, "noContentPage", "noContentLabel", &noContentLabel);
    noContentLabel->setText(QTStr("Ocpb2b.Browser.Settings.No.Content.Desc"));
    outer->addWidget(stackedWidget, 1);

    auto *bottom = new QFrame(area);
    bottom->setObjectName(QStringLiteral("bottomWidget"));
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    bottomRow->setSpacing(0);
    bottomRow->setContentsMargins(26, 0, 30, 0);
    selectLabel = new QLabel(bottom);
    selectLabel->setObjectName(QStringLiteral("selectLabel"));
    bottomRow->addWidget(selectLabel);
    bottomRow->addStretch(1);
    buttonBox = new VEXDialogButtonBox(bottom);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    bottomRow->addWidget(buttonBox);
    outer->addWidget(bottom);
}

// ---- fetching the page list -------------------------------------------------------

void VEXOCB2bBrowserSettings::onRefreshButtonClicked()
{
    if (!vex_get_network_state()) {
        showNoNetwork("Ocpb2b.Browser.Settings.No.Network.Desc");
        return;
    }
    if (isRequesting) {
        OCB2B_DOCKS_INFO("The refresh browser settings urls request already exists, avoid duplicate request.");
        return;
    }
    isRequesting = true;
    VEXLoginDataHandler::instance()->getOCB2BServiceResFromRemote(
        [this](const QJsonObject &config) { onPagesReplied(config); },
        [this](const QJsonObject &, const VEXErrorHandler::RetData &error) { onPagesFailed(error); }, this);
}

void VEXOCB2bBrowserSettings::onPagesReplied(const QJsonObject &config)
{
    if (vex_get_app_exiting())
        return;
    const QJsonObject pages = config.value(QStringLiteral("serviceSupportUrlPc")).toObject();
    if (pages.isEmpty()) {
        OCB2B_DOCKS_INFO("There was no serviceSupportUrlPc field value was retrieved from the api.");
        updateUI({});
    } else {
        updateUI(parseSupportUrls(pages));
    }
    isRequesting = false;
}

void VEXOCB2bBrowserSettings::onPagesFailed(const VEXErrorHandler::RetData &error)
{
    if (vex_get_app_exiting())
        return;
    OCB2B_DOCKS_INFO("There was some errors was retrieved from the api.");
    // The account layer's record of the whole reply (status, network error and body).
    const bool disabled = int(error.vexilCode) == kServiceDisabledCode;
    showNoNetwork(disabled ? "Ocb2b.Service.Disable.Status" : "Ocpb2b.Browser.Settings.No.Network.Desc");
    isRequesting = false;
}

void VEXOCB2bBrowserSettings::showNoNetwork(const char *textKey)
{
    noNetworkLabel->setText(QTStr(textKey));
    stackedWidget->setCurrentWidget(noNetworkPage);
}

QList<VEXOCB2bBrowserSettingData> VEXOCB2bBrowserSettings::parseSupportUrls(const QJsonObject &object) const
{
    QList<VEXOCB2bBrowserSettingData> pages;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QJsonValue value = it.value();
        QString url;
        if (value.isString())
            url = value.toString();
        else if (value.isDouble())
            url = QString::number(value.toInteger(0));
        // A dock shows what the server names: only web pages become docks.
        if (!ocb2bIsWebPage(url)) {
            OCB2B_DOCKS_WARN("The support page \"%s\" is not an http or https page; it gets no dock",
                             qUtf8Printable(it.key()));
            continue;
        }
        VEXOCB2bBrowserSettingData page;
        page.name = getDisplayTitle(it.key());
        page.url = url;
        page.selected = getDockChecked(page.name);
        pages.append(page);
    }
    return pages;
}

// ---- the list ---------------------------------------------------------------------

void VEXOCB2bBrowserSettings::updateUI(const QList<VEXOCB2bBrowserSettingData> &pages)
{
    VEXOCB2bBroSettingsManager *manager = VEXOCB2bBroSettingsManager::instance();
    manager->initDatas(pages);
    removeAll();
    createItems(pages);
    pendingSelection = manager->getDatas(true);
    selectedCount = int(pendingSelection.size());
    updateDocks();
    updateSelected();
    updateLogo();
    stackedWidget->setCurrentWidget(pages.isEmpty() ? noContentPage : listPage);
}

void VEXOCB2bBrowserSettings::createItems(const QList<VEXOCB2bBrowserSettingData> &pages)
{
    for (const VEXOCB2bBrowserSettingData &page : pages)
        createItem(page);
}

void VEXOCB2bBrowserSettings::createItem(const VEXOCB2bBrowserSettingData &page)
{
    auto *row = new VEXOCB2bBroSettingsItem(page, listWidget);
    connect(row, &VEXOCB2bBroSettingsItem::itemSelected, this,
            [this, page](bool state) { onItemSelected(page, state); });
    auto *item = new QListWidgetItem(listWidget);
    item->setSizeHint(QSize(0, 40));
    listWidget->setItemWidget(item, row);
}

void VEXOCB2bBrowserSettings::removeAll()
{
    ClearListItems(listWidget);
}

void VEXOCB2bBrowserSettings::onItemSelected(const VEXOCB2bBrowserSettingData &built, bool state)
{
    selectedCount += state ? 1 : -1;
    VEXOCB2bBrowserSettingData changed = built;
    changed.selected = state;
    bool found = false;
    for (VEXOCB2bBrowserSettingData &entry : pendingSelection) {
        if (entry.name == built.name && entry.selected == built.selected) {
            entry.selected = state;
            found = true;
            break;
        }
    }
    if (!found)
        pendingSelection.append(changed);
    updateSelected();
}

void VEXOCB2bBrowserSettings::updateChecked()
{
    VEXOCB2bBroSettingsManager *manager = VEXOCB2bBroSettingsManager::instance();
    for (int i = 0; i < listWidget->count(); ++i) {
        auto *row = qobject_cast<VEXOCB2bBroSettingsItem *>(listWidget->itemWidget(listWidget->item(i)));
        if (!row)
            continue;
        const bool checked = getDockChecked(row->getData().name);
        row->setChecked(checked);
        manager->setSelected(row->getData(), checked);
    }
    pendingSelection = manager->getDatas(true);
    selectedCount = int(pendingSelection.size());
    updateSelected();
}

void VEXOCB2bBrowserSettings::updateSelected()
{
    selectLabel->setVisible(selectedCount > 0 && stackedWidget->currentWidget() == listPage);
    selectLabel->setText(
        QTStr("Ocpb2b.Browser.Settings.Selected").replace(QLatin1String("%1"), QString::number(selectedCount)));
}

void VEXOCB2bBrowserSettings::updateLogo()
{
    const QString path = VEXLoginDataHandler::instance()->getOCB2BServiceOutro();
    const QImage image = !path.isEmpty() && QFileInfo::exists(path) ? QImage(path) : QImage();
    if (image.isNull() || image.height() <= 0) {
        logoWidget->hide();
        return;
    }
    const int width = int(image.width() * 22.0 / image.height());
    const QImage scaled = image.scaled(width * 4, 88, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    logo->setFixedSize(width, 22);
    logo->setPixmap(QPixmap::fromImage(scaled));
    logoWidget->show();
}

// ---- showing ----------------------------------------------------------------------

void VEXOCB2bBrowserSettings::closeEvent(QCloseEvent *event)
{
    hide();
    event->ignore();
}

void VEXOCB2bBrowserSettings::showEvent(QShowEvent *event)
{
    updateChecked();
    VEXSideBarDialogView::showEvent(event);
    if (sideBarButtonHook)
        sideBarButtonHook(true);
}

void VEXOCB2bBrowserSettings::hideEvent(QHideEvent *event)
{
    VEXSideBarDialogView::hideEvent(event);
    if (sideBarButtonHook)
        sideBarButtonHook(false);
}
