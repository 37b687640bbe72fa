#pragma once
// The play list of the music dock (main thread): rows looked up by URL and
// duration type, the current-row mark, media states, reordering by dragging a
// row's handle, audio files dropped from outside and the drop-indicator line.
// It only reports to the dock; it never talks to the source.
#include "VEXBgmItemViewModel.h"

#include <QLine>
#include <QListView>
#include <QPersistentModelIndex>

inline constexpr char BGM_DRAG_MIME_TYPE[] = "bgmItem";

class VEXBgmDragView : public QListView
{
    Q_OBJECT
public:
    explicit VEXBgmDragView(QWidget *parent = nullptr);

    void CreateItemDelegate();
    void UpdateWidget();
    void UpdateWidget(const QList<VEXBgmItemData> &list);
    void UpdateWidget(const QModelIndex &index, const VEXBgmItemData &entry);
    void InsertWidget(const QList<VEXBgmItemData> &list);
    void SetCurrentRow(const VEXBgmItemData &entry);
    int GetCurrentRow() const;
    VEXBgmItemData GetCurrent() const;
    int GetRow(const VEXBgmItemData &entry) const;
    VEXBgmItemData Get(int row) const { return m_model->Get(row); }
    VEXBgmItemData Get(const QString &url, int durationType) const;
    VEXBgmItemData GetData(const QModelIndex &index) const { return m_model->Get(index); }
    QList<VEXBgmItemData> GetData() const { return m_model->GetData(); }
    VEXBgmItemViewModel *GetStm() const { return m_model; }
    int Count() const { return m_model->Count(); }
    QModelIndex GetModelIndex(int row) const { return m_model->index(row, 0); }
    void UpdataData(int row, const VEXBgmItemData &entry);
    void UpdataData(int row, const QVariant &value, CustomDataRole role);
    void SetMediaStatus(int row, MediaStatus status);
    bool Existed(const QString &url) const;
    bool ExistedId(const QString &url, int id) const;
    int GetId(const QString &url) const;
    // Removes the row; a cover the dock extracted for it is deleted with it.
    void Remove(const VEXBgmItemData &entry);
    void RemoveFile(const VEXBgmItemData &entry);
    // Empties the list; covers the dock extracted for its local files are deleted with it.
    void Clear();
    void SetDpi(double dpi);
    void SetPaintLinePos(int x1, int y1, int x2, int y2) { m_paintLine = QLine(x1, y1, x2, y2); }

    // The folder of the covers the dock extracts; only files inside it are ever deleted.
    static QString coverFolder();

signals:
    void DelButtonClickedSignal(const VEXBgmItemData &data, bool);
    void LoadingFailed(const QString &name);
    void MousePressedSignal(const QModelIndex &index);
    void RowChanged(const int &srcIndex, const int &destIndex);
    void AudioFileDraggedIn(const QList<QString> &paths);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void clearDropIndicator();
    int rowAt(const QPoint &pos) const;

    VEXBgmItemViewModel *m_model = nullptr;
    QPoint m_dragStartPos;
    QLine m_paintLine;
    QPersistentModelIndex m_pressedIndex;
    QPersistentModelIndex m_dropTargetIndex;
    int m_dragSourceRow = -1;
    bool m_isDragging = false;
};

// The paths of the dropped URLs that are existing, supported audio files, in drop order.
QList<QString> vex_bgm_dropped_audio_files(const QList<QUrl> &urls);
