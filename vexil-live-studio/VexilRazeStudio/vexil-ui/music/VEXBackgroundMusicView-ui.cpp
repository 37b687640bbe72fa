/*
 * Builds the dock's widgets and layouts in code, from top to bottom: the song or "no song" area,
 * the player controls, the source name, the stacked list pages and the bottom buttons. Small
 * templates create each widget with its parent and object name, so Qt's parent tree owns them all,
 * and setupUi keeps pointers to those the view works with later. Only structure, fixed texts and
 * sizes are set here; which of two alternative widgets is visible, and what the labels say during
 * playback, is decided by the code that uses them.
 */
#include "VEXBackgroundMusicView-ui.h"

#include <main-window-text.h>

#include <QBoxLayout>

namespace {
// Creates a child widget with an object name. Style sheets and findChild can select widgets by
// that name, so renaming one may silently drop its styling.
template <typename T> T *named(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel *separator(QWidget *parent, const char *name)
{
    auto *line = named<QLabel>(parent, name);
    line->setFixedHeight(1);
    return line;
}

// The space between the player row's end buttons and the window's edges.
constexpr int kPlayerRowMargin = 14;

// Installs a layout on the widget itself, with no margins in place of the style's defaults. A
// widget can hold only one such layout, so nested rows are created without a parent and added with
// addLayout.
template <typename L> L *layoutOf(QWidget *widget, const char *name, int spacing = 0)
{
    auto *layout = new L(widget);
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}
} // namespace

// Expects a content widget that has no layout yet. The order of the calls on root is the order on
// screen.
void Ui_VEXBackgroundMusicView::setupUi(QWidget *content)
{
    auto *root = layoutOf<QVBoxLayout>(content, "verticalLayout_3");
    root->setContentsMargins(0, 0, 0, 4);

    // This frame and coverLabel below take turns at the top of the dock; the player code shows one
    // and hides the other.
    noSongFrame = named<QFrame>(content, "noSongFrame");
    auto *noSong = layoutOf<QVBoxLayout>(noSongFrame, "verticalLayout_9");
    noSong->setContentsMargins(10, 0, 10, 0);
    noSongLabel = named<DragLabel>(noSongFrame, "noSongLabel");
    noSongLabel->setAlignment(Qt::AlignCenter);
    noSongLabel->setText(QTStr("Bgm.No.Songs.Being.Played"));
    noSong->addWidget(noSongLabel);
    root->addWidget(noSongFrame);

    coverLabel = named<VEXBgmItemCoverView>(content, "coverLabel");
    coverLabel->setMinimumHeight(240);
    root->addWidget(coverLabel);
    root->addWidget(separator(content, "seperatorLabel2"));

    infoframe = named<QFrame>(content, "infoframe");
    auto *info = layoutOf<QVBoxLayout>(infoframe, "verticalLayout_6");
    info->setContentsMargins(0, 20, 0, 0);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    // The mode buttons at the row's two ends keep the same margin to the window's edges, the others spread
    // evenly between them.
    buttons->setSpacing(0);
    buttons->setContentsMargins(kPlayerRowMargin, 0, kPlayerRowMargin, 0);
    loopBtn = named<QRadioButton>(infoframe, "loopBtn");
    preBtn = named<VEXDelayResponseButton>(infoframe, "preBtn");
    playBtn = named<QPushButton>(infoframe, "playBtn");
    // Sits right beside playBtn with no stretch between them. One of the two is hidden at a time,
    // so the visible one keeps the same place in the row.
    loadingBtn = named<QPushButton>(infoframe, "loadingBtn");
    nextBtn = named<VEXDelayResponseButton>(infoframe, "nextBtn");
    refreshBtn = named<QPushButton>(infoframe, "refreshBtn");
    buttons->addWidget(loopBtn);
    buttons->addStretch();
    buttons->addWidget(preBtn);
    buttons->addStretch();
    buttons->addWidget(playBtn);
    buttons->addWidget(loadingBtn);
    buttons->addStretch();
    buttons->addWidget(nextBtn);
    buttons->addStretch();
    buttons->addWidget(refreshBtn);
    info->addLayout(buttons);
    auto *times = new QHBoxLayout;
    times->setObjectName(QStringLiteral("horizontalLayout_4"));
    times->setSpacing(6);
    times->setContentsMargins(14, 12, 14, 15);
    currentTimeLabel = named<QLabel>(infoframe, "currentTimeLabel");
    playingSlider = named<AbsoluteSlider>(infoframe, "playingSlider");
    playingSlider->setOrientation(Qt::Horizontal);
    // The slider counts shares of the song, not seconds: the player code scales by this maximum,
    // so it can be changed alone. At 1024, one step in a 240,000 ms song is about 234 ms.
    playingSlider->setMaximum(1024);
    durationLabel = named<QLabel>(infoframe, "durationLabel");
    times->addWidget(currentTimeLabel);
    times->addWidget(playingSlider);
    // The spacer takes no room: the seek bar spans the row between the two times.
    times->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    times->addWidget(durationLabel);
    info->addLayout(times);
    info->addWidget(separator(infoframe, "seperatorLabel3"));
    root->addWidget(infoframe);

    tabWidget = named<QFrame>(content, "tabWidget");
    auto *tab = layoutOf<QVBoxLayout>(tabWidget, "verticalLayout_2");
    auto *name = new QHBoxLayout;
    name->setObjectName(QStringLiteral("horizontalLayout"));
    sourceNameLabel = new VEXLabel(tabWidget, true);
    sourceNameLabel->setObjectName(QStringLiteral("sourceNameLabel"));
    // The elided label measured itself by its cut text, so a name set while the dock was narrow
    // stayed cut: the label takes the row's width and centres the name in it.
    sourceNameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sourceNameLabel->setAlignment(Qt::AlignCenter);
    name->addStretch();
    // The stretch of 1 gives the label the spare width, as the stretches on either side have a
    // factor of 0. The label needs it because its Ignored policy disregards its own size hint.
    name->addWidget(sourceNameLabel, 1);
    name->addStretch();
    tab->addLayout(name);
    tab->addWidget(separator(tabWidget, "seperatorLabel"));
    auto *tabRow = new QHBoxLayout;
    tabRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    tabRow->addWidget(tabWidget);
    root->addLayout(tabRow);

    stackedWidget = named<QStackedWidget>(content, "stackedWidget");
    // This page holds both the list and the hint for an empty list. Neither is hidden here, so the
    // view has to choose between them.
    playListPage = named<QWidget>(stackedWidget, "playListPage");
    auto *page = layoutOf<QVBoxLayout>(playListPage, "verticalLayout_4");
    playListFrame = named<QFrame>(playListPage, "playListFrame");
    auto *list = layoutOf<QVBoxLayout>(playListFrame, "verticalLayout");
    list->setAlignment(Qt::AlignTop);
    playListWidget = named<VEXBgmDragView>(playListFrame, "playListWidget");
    playListWidget->setFrameShape(QFrame::NoFrame);
    // With no horizontal scroll bar, rows have to fit the width of the dock; ResizeMode Adjust
    // lays them out again when that width changes.
    playListWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    playListWidget->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    playListWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    playListWidget->setMovement(QListView::Snap);
    playListWidget->setResizeMode(QListView::Adjust);
    list->addWidget(playListWidget);
    page->addWidget(playListFrame);
    noPlayListFrame = named<DragInFrame>(playListPage, "noPlayListFrame");
    auto *empty = layoutOf<QVBoxLayout>(noPlayListFrame, "verticalLayout_5");
    empty->addStretch();
    empty->addWidget(named<QLabel>(noPlayListFrame, "noMusicIconLabel"), 0, Qt::AlignCenter);
    empty->addStretch();
    noPlayListLabel = named<QLabel>(noPlayListFrame, "noPlayListLabel");
    noPlayListLabel->setAlignment(Qt::AlignCenter);
    noPlayListLabel->setWordWrap(true);
    noPlayListLabel->setText(QTStr("Bgm.Add.Free.Music.From.Library"));
    empty->addWidget(noPlayListLabel);
    empty->addStretch();
    page->addWidget(noPlayListFrame);
    // The first page added becomes the current one, so the stack starts on the playlist page until
    // the view switches it.
    stackedWidget->addWidget(playListPage);
    noSourcePage = named<QWidget>(stackedWidget, "noSourcePage");
    auto *noSource = layoutOf<QVBoxLayout>(noSourcePage, "verticalLayout_8");
    noSource->addStretch();
    noSource->addWidget(named<QLabel>(noSourcePage, "iconLabel"), 0, Qt::AlignCenter);
    noSource->addStretch();
    noticeLabel = named<QLabel>(noSourcePage, "noticeLabel");
    noticeLabel->setAlignment(Qt::AlignCenter);
    noticeLabel->setWordWrap(true);
    noticeLabel->setContentsMargins(20, 0, 20, 0);
    noticeLabel->setText(QTStr("Bgm.No.Free.Music"));
    noSource->addWidget(noticeLabel);
    noSource->addStretch();
    stackedWidget->addWidget(noSourcePage);
    // The only item in root with a stretch factor, so the pages take the spare height when the
    // dock grows, while the player and the bottom buttons keep theirs.
    root->addWidget(stackedWidget, 1);

    buttonFrame = named<QFrame>(content, "buttonFrame");
    // The 20 is the gap between the two buttons; the margins set next replace the zero ones from
    // layoutOf.
    auto *bottom = layoutOf<QHBoxLayout>(buttonFrame, "horizontalLayout_5", 20);
    bottom->setContentsMargins(15, 16, 15, 15);
    addSourceBtn = named<QPushButton>(buttonFrame, "addSourceBtn");
    addSourceBtn->setText(QTStr("Bgm.Add.Source"));
    addMusicBtn = named<QPushButton>(buttonFrame, "addMusicBtn");
    addMusicBtn->setText(QTStr("Bgm.Add.Music"));
    bottom->addWidget(addSourceBtn);
    bottom->addWidget(addMusicBtn);
    root->addWidget(buttonFrame);
}
