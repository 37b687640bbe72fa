#pragma once
// The empty play list's frame (main thread): it takes dropped audio files.
#include <QFrame>

class DragInFrame : public QFrame
{
    Q_OBJECT
public:
    explicit DragInFrame(QWidget *parent = nullptr);

signals:
    void AudioFileDraggedIn(const QList<QString> &paths);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
