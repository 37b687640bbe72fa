/*
 * Accepts or ignores a drag at entry by the format of its URLs, then turns a drop into audio file
 * paths and emits them.
 */
#include "DragInFrame.h"
#include "VEXBgmDataViewManager.h"
#include "VEXBgmDragView.h"

#include <QDragEnterEvent>
#include <QMimeData>

DragInFrame::DragInFrame(QWidget *parent) : QFrame(parent)
{
    // Without this Qt delivers no drag or drop events here.
    setAcceptDrops(true);
}

void DragInFrame::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls() && VEXBgmDataViewManager::IsSupportFormat(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DragInFrame::dropEvent(QDropEvent *event)
{
    QFrame::dropEvent(event);
    emit AudioFileDraggedIn(vex_bgm_dropped_audio_files(event->mimeData()->urls()));
}
