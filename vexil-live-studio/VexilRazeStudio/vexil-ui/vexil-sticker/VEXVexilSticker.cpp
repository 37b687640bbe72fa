#include "VEXVexilSticker.h"

#include <main-window-text.h>

#include <liblog.h>

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kTileSize = 78;
constexpr int kColumns = 3;

VEXDialogView::DialogInfo stickerDialogInfo()
{
    VEXDialogView::DialogInfo info;
    info.width = 298;
    info.height = 817;
    info.offset = 5;
    info.featureId = WindowConfigEnum::VexilStickerConfig;
    return info;
}
} // namespace

VEXVexilSticker::VEXVexilSticker(QWidget *parent) : VEXSideBarDialogView(stickerDialogInfo(), parent)
{
    setObjectName(QStringLiteral("VEXVexilSticker"));
    qRegisterMetaType<StickerHandleResult>("StickerHandleResult");
    setWindowTitle(QTStr("main.vexil.sticker.title"));
    auto *layout = new QVBoxLayout(content());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *list = new QScrollArea(content());
    list->setObjectName(QStringLiteral("vexilStickerList"));
    list->setWidgetResizable(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *tiles = new QWidget(list);
    m_grid = new QGridLayout(tiles);
    m_grid->setContentsMargins(14, 10, 14, 10);
    m_grid->setSpacing(6);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    list->setWidget(tiles);
    layout->addWidget(list, 1);
    m_noData = new QLabel(QTStr("main.vexil.sticker.noData"), content());
    m_noData->setObjectName(QStringLiteral("noDataPage"));
    m_noData->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_noData);
}

void VEXVexilSticker::setStickers(const QList<StickerHandleResult> &stickers)
{
    qDeleteAll(m_tiles);
    m_tiles.clear();
    for (const StickerHandleResult &sticker : stickers) {
        auto *tile = new QPushButton(m_grid->parentWidget());
        tile->setObjectName(QStringLiteral("vexilStickerTile"));
        tile->setFixedSize(kTileSize, kTileSize);
        tile->setIconSize(QSize(kTileSize - 4, kTileSize - 4));
        const QPixmap picture(sticker.landscapeImage);
        if (!picture.isNull())
            tile->setIcon(QIcon(picture));
        const int index = int(m_tiles.size());
        m_grid->addWidget(tile, index / kColumns, index % kColumns);
        m_tiles.append(tile);
        connect(tile, &QPushButton::clicked, this, [this, sticker] { emit StickerApplied(sticker); });
    }
    m_noData->setVisible(m_tiles.isEmpty());
}

void VEXVexilSticker::closeEvent(QCloseEvent *event)
{
    hide();
    event->ignore();
}
