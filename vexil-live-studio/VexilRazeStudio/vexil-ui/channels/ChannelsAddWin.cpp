/*
 * Builds the platform picker in code and turns a click into a channel command. The constructor
 * creates the widgets first, then fills the grid from the supported platforms, and last sets each
 * tile's linked state. The raw platform name travels as a property on the tiles, their hover
 * overlays and the custom server button, and links the steps: updateItem looks up existing
 * channels by it, and runBtnCMD reads it from the sender. Clicks come from the overlay that
 * eventFilter shows over an enabled tile, not from the tile itself.
 */
#include "ChannelsAddWin.h"

#include "ChannelCommandFunctions.h"
#include "ComplexButton.h"
#include "channel-images.h"
#include "channel-names.h"
#include "channels-log.h"
#include "channels-resources.h"

#include <VEXChannelDataAPI.h>
#include <VEXSyncServerManager.h>
#include <channel-data.h>
#include <liblog.h>
#include <main-window-text.h>
#include <vex-ui-css.h>
#include <vex_channel_const.h>

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace channel_data;

namespace {
// Finds the first tool button below the object. Only tiles have one, the overlay made in
// appendItem, so a null result tells eventFilter that the object is no finished tile.
QToolButton *overlayOf(QObject *tile)
{
    return tile->findChild<QToolButton *>();
}
} // namespace

ChannelsAddWin::ChannelsAddWin(QWidget *parent) : VEXDialogView(parent)
{
    // The resources are registered before any picture or style sheet is looked up in them.
    vex_channels_init_resources();
    contents = content();
    if (contents->objectName().isEmpty())
        contents->setObjectName(QStringLiteral("ChannelsAddWin"));
    contents->setMouseTracking(true);
    contents->setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(contents);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *titleFrame = new QFrame(contents);
    titleFrame->setObjectName(QStringLiteral("TitleFrame"));
    titleFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *titleRow = new QHBoxLayout(titleFrame);
    titleRow->setObjectName(QStringLiteral("horizontalLayout"));
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addItem(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    closeButton = new QPushButton(QStringLiteral("X"), titleFrame);
    closeButton->setObjectName(QStringLiteral("ClosePtn"));
    closeButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    titleRow->addWidget(closeButton);
    layout->addWidget(titleFrame);

    auto *contentFrame = new QFrame(contents);
    contentFrame->setObjectName(QStringLiteral("ContentFrame"));
    contentFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    contentFrame->setFrameShape(QFrame::StyledPanel);
    contentFrame->setFrameShadow(QFrame::Raised);
    auto *contentLayout = new QVBoxLayout(contentFrame);
    contentLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    title = new QLabel(QTStr("Channels.addwin.Channels"), contentFrame);
    title->setObjectName(QStringLiteral("TitleLable"));
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    title->setAlignment(Qt::AlignCenter);
    contentLayout->addWidget(title);
    note = new QLabel(QTStr("Channels.addwin.Note"), contentFrame);
    note->setObjectName(QStringLiteral("VexilNoteLabel"));
    note->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    note->setAlignment(Qt::AlignCenter);
    contentLayout->addWidget(note);
    list = new QScrollArea(contentFrame);
    list->setObjectName(QStringLiteral("ChannelsListWid"));
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // The scroll area resizes its contents itself from here on, so the geometry given to
    // listContents below is only a starting value.
    list->setWidgetResizable(true);
    list->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *listContents = new QWidget;
    listContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    listContents->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    listContents->setGeometry(0, 0, 1277, 68);
    auto *listLayout = new QVBoxLayout(listContents);
    listLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    listLayout->setSpacing(0);
    listLayout->setContentsMargins(0, 0, 0, 0);
    auto *gridRow = new QHBoxLayout;
    gridRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    gridRow->setSpacing(0);
    // This spacer and its equal on the other side of the grid share the spare width, which keeps
    // the tiles centred.
    gridRow->addItem(new QSpacerItem(637, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("ItemGridLayout"));
    grid->setSpacing(10);
    gridRow->addLayout(grid);
    gridRow->addItem(new QSpacerItem(637, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    listLayout->addLayout(gridRow);
    listLayout->addItem(new QSpacerItem(20, 60, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The scroll area takes ownership of the contents. Their layout is installed before this call,
    // as QScrollArea needs it to be for the contents to show.
    list->setWidget(listContents);
    contentLayout->addWidget(list);
    layout->addWidget(contentFrame);
    layout->addItem(new QSpacerItem(20, 628, QSizePolicy::Minimum, QSizePolicy::Expanding));
    addRTMP = new ComplexButton(contents);
    addRTMP->setObjectName(QStringLiteral("AddRTMPBtn"));
    addRTMP->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    addRTMP->setMouseTracking(true);
    addRTMP->setProperty("lang", QStringLiteral("en"));
    addRTMP->setText(QTStr("Channels.AddRTMP"));
    layout->addWidget(addRTMP);

    connect(closeButton, &QPushButton::clicked, this, &ChannelsAddWin::on_ClosePtn_clicked);
    // The scaled size is used for the fixed, the initial and the current size alike, so the window
    // opens at the only size it can have.
    const QSize size = calcSize(QSize(626, 401));
    setFixedSize(size);
    initSize(size);
    resize(size);
    setResizeEnabled(false);
    setHasCloseButton(true);
    setHasMinButton(false);
    setHasMaxResButton(false);
    setHasHLine(false);
    setWindowTitle(QTStr("Channels.addwin.Channels"));
    // The dialog's own close button is switched on above, so the one in the title frame stays
    // hidden. It still exists, and its click is still connected.
    closeButton->hide();
    vex_add_css(this, {QStringLiteral("ChannelsAddWin")});
    // Must follow the creation of grid, list and addRTMP: appendItem puts tiles into the first two
    // and appendRTMPItem sets up the third.
    initDefault();
    // Tiles are created enabled with their plain name; this pass disables those whose platform
    // already has a channel.
    for (int i = 0; i < grid->count(); ++i)
        updateItem(i);
}

ChannelsAddWin::~ChannelsAddWin() = default;

// The order of the returned names is the order of the tiles, since appendItem takes the next free
// cell.
void ChannelsAddWin::initDefault()
{
    const QStringList names = getDefaultPlatforms(VEXSyncServerManager::instance()->getSupportedPlatformsList());
    for (const QString &name : names)
        appendItem(name);
    list->adjustSize();
}

void ChannelsAddWin::appendItem(const QString &name)
{
    // Tests for the text anywhere in the name, so each such name goes to the button at the bottom
    // and takes no grid cell.
    if (name.contains(QLatin1String("Custom RTMP"))) {
        appendRTMPItem(name);
        return;
    }
    auto *button = new QToolButton(list->widget());
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setObjectName(name);
    // Events that arrive before the overlay exists pass through, because eventFilter finds no
    // overlay and returns false.
    button->installEventFilter(this);
    const QString display = translatePlatformName(name);
    button->setText(display);
    // Two names are kept. The translated one is put back by updateItem when the platform is no
    // longer linked; the raw one is the key for tile, updateItem and the command.
    button->setProperty(g_nickName.toUtf8().constData(), display);
    button->setProperty(g_channelName.toUtf8().constData(), name);
    QIcon icon;
    icon.addFile(
        getPlatformImageFromName(name, AddChannelButtonIcon, QStringLiteral("btn.+"), QStringLiteral("\\.svg")),
        QSize(115, 40), QIcon::Normal, QIcon::Off);
    // The connected picture belongs to the Disabled mode, so disabling a linked tile also changes
    // its icon with no further code.
    icon.addFile(getPlatformImageFromName(name, AddChannelButtonConnectedIcon, QStringLiteral("btn.+"),
                                          QStringLiteral("\\-on.svg")),
                 QSize(115, 40), QIcon::Disabled, QIcon::Off);
    button->setIcon(icon);
    button->setIconSize(QSize(115, 40));
    // While the pointer is over the tile this child covers it and receives the click. It carries
    // its own copy of the raw name because runBtnCMD asks the sender for it.
    auto *overlay = new QToolButton(button);
    overlay->setObjectName(QStringLiteral("hoverBtn"));
    overlay->setToolButtonStyle(Qt::ToolButtonIconOnly);
    overlay->setProperty(g_channelName.toUtf8().constData(), name);
    overlay->hide();
    // Queued, so the overlay has finished its click handling before the slot closes the window and
    // starts the command.
    connect(overlay, &QToolButton::clicked, this, &ChannelsAddWin::runBtnCMD, Qt::QueuedConnection);
    // The item count is the next free index in rows of four: with five tiles present, the new one
    // goes to row 1, column 1.
    const int n = grid->count();
    grid->addWidget(button, n / 4, n % 4);
}

// Creates no widget but gives the existing button its name and its click. Each call adds a
// connection, so it belongs to a single call per window; after two, one click would run the
// command twice.
void ChannelsAddWin::appendRTMPItem(const QString &name)
{
    addRTMP->setAliginment(Qt::AlignCenter, 5);
    addRTMP->setText(QTStr("Channels.AddRTMP"));
    vex_flush_style(addRTMP);
    addRTMP->setProperty(g_channelName.toUtf8().constData(), name);
    addRTMP->setProperty("showHandCursor", true);
    connect(addRTMP, &ComplexButton::clicked, this, &ChannelsAddWin::runBtnCMD, Qt::QueuedConnection);
}

// Compares the raw platform name, not the shown text. Returns null for an unknown platform and for
// the custom server, which has no tile in the grid.
QToolButton *ChannelsAddWin::tile(const QString &platform) const
{
    for (int i = 0; i < grid->count(); ++i) {
        auto *button = qobject_cast<QToolButton *>(grid->itemAt(i)->widget());
        if (button && button->property(g_channelName.toUtf8().constData()).toString() == platform)
            return button;
    }
    return nullptr;
}

// An index outside the grid or an item without a tool button is ignored. Only channels of
// ChannelType count as linked, so an RTMP channel for the same platform leaves its tile available.
void ChannelsAddWin::updateItem(int index) const
{
    QLayoutItem *item = grid->itemAt(index);
    auto *button = item ? qobject_cast<QToolButton *>(item->widget()) : nullptr;
    if (!button)
        return;
    const QString name = button->property(g_channelName.toUtf8().constData()).toString();
    const bool linked = !VEXChannelDataAPI::getInstance()->getChanelInfosByPlatformName(name, ChannelType).isEmpty();
    button->setEnabled(!linked);
    button->setText(linked ? QTStr("Channels.Linked") : button->property(g_nickName.toUtf8().constData()).toString());
}

void ChannelsAddWin::updateUi() const
{
    for (int i = 0; i < grid->count(); ++i)
        updateItem(i);
}

// Shows the overlay on Enter and hides it on Leave, and swallows both events so that the tile does
// not handle them. A disabled tile gets no overlay and so cannot be chosen.
bool ChannelsAddWin::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QToolButton *>(watched);
    QToolButton *overlay = button ? overlayOf(button) : nullptr;
    if (overlay) {
        if (event->type() == QEvent::Leave) {
            overlay->hide();
            return true;
        }
        if (event->type() == QEvent::Enter && button->isEnabled()) {
            // The size is taken at each Enter because the layout decides it only after appendItem
            // has run.
            overlay->resize(button->size());
            overlay->show();
            overlay->raise();
            return true;
        }
        return VEXDialogView::eventFilter(watched, event);
    }
    return false;
}

void ChannelsAddWin::runBtnCMD()
{
    // There is no sender when the slot is called directly; the command is then "add".
    QObject *from = sender();
    const QVariant value = from ? from->property(g_channelName.toUtf8().constData()) : QVariant();
    const QString cmd = value.isValid() ? value.toString() : QStringLiteral("add");
    const QByteArray control = (QStringLiteral("ADD ") + cmd).toUtf8();
    VEX_UI_STEP(CHANNELS_MODULE, control.constData(), "Clicked");
    // The name was copied from the sender before this, so the window can close before the command
    // opens anything of its own.
    close();
    runCMD(cmd);
}

void ChannelsAddWin::on_ClosePtn_clicked()
{
    close();
}
