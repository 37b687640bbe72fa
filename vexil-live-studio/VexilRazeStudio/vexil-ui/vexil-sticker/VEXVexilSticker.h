#pragma once
// The reaction sticker window of the side bar (main thread). It offers the
// stickers it is given; a click applies one. Closing only hides it.
#include "VEXStickerDataHandler.h"

#include <VEXSideBarDialogView.h>

#include <QList>

class QGridLayout;
class QLabel;
class QPushButton;

class VEXVexilSticker : public VEXSideBarDialogView
{
    Q_OBJECT
public:
    explicit VEXVexilSticker(QWidget *parent);

    // The prepared stickers the window offers, one tile each.
    void setStickers(const QList<StickerHandleResult> &stickers);
    QList<QPushButton *> tiles() const { return m_tiles; }

signals:
    void StickerApplied(const StickerHandleResult &sticker);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    QLabel *m_noData = nullptr;
    QList<QPushButton *> m_tiles;
};
