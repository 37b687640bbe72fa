/*
 * Gathers the pointers to the dock's widgets, so that the view can reach each one by name. The
 * view owns the struct through a unique_ptr, has initUI fill it by way of setupUi, then connects
 * the signals and shows or hides widgets through it. stackedWidget switches between playListPage
 * and noSourcePage.
 */
#pragma once
// The music dock's form: the widgets and layouts by their object names.
#include "DragInFrame.h"
#include "DragLabel.h"
#include "VEXBgmDragView.h"
#include "VEXBgmItemCoverView.h"

#include <AbsoluteSlider.h>
#include <VEXLabels.h>
#include <VEXPushButtons.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

struct Ui_VEXBackgroundMusicView
{
    DragLabel *noSongLabel = nullptr;
    QFrame *noSongFrame = nullptr;
    VEXBgmItemCoverView *coverLabel = nullptr;
    QFrame *infoframe = nullptr;
    QRadioButton *loopBtn = nullptr;
    VEXDelayResponseButton *preBtn = nullptr;
    QPushButton *playBtn = nullptr;
    QPushButton *loadingBtn = nullptr;
    VEXDelayResponseButton *nextBtn = nullptr;
    QPushButton *refreshBtn = nullptr;
    QLabel *currentTimeLabel = nullptr;
    AbsoluteSlider *playingSlider = nullptr;
    QLabel *durationLabel = nullptr;
    QFrame *tabWidget = nullptr;
    VEXLabel *sourceNameLabel = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *playListPage = nullptr;
    QFrame *playListFrame = nullptr;
    VEXBgmDragView *playListWidget = nullptr;
    DragInFrame *noPlayListFrame = nullptr;
    QLabel *noPlayListLabel = nullptr;
    QWidget *noSourcePage = nullptr;
    QLabel *noticeLabel = nullptr;
    QFrame *buttonFrame = nullptr;
    QPushButton *addSourceBtn = nullptr;
    QPushButton *addMusicBtn = nullptr;

    // The members are null until this has run, so it comes before any other use of the form.
    void setupUi(QWidget *content);
};
