#pragma once
// The remux window's queue (main thread): one row per file with its state, source and
// target, and while no batch runs a trailing empty row that takes a new source. Targets
// are derived from the source's name beside it.
#include <QAbstractTableModel>
#include <QFileInfo>
#include <QList>
#include <QMetaType>
#include <QString>

#include <cstdint>

enum RemuxEntryState : int32_t {
    NoSource = 0,
    Ready = 1,
    Queued = 2,
    InProgress = 3,
    Complete = 4,
    InvalidPath = 5,
    Error = 6,
};
Q_DECLARE_METATYPE(RemuxEntryState)

class RemuxQueueModel : public QAbstractTableModel
{
public:
    static constexpr int StateRole = Qt::UserRole;
    static constexpr int PathListRole = Qt::UserRole + 1;

    struct RemuxQueueEntry
    {
        RemuxEntryState state = NoSource;
        QString sourcePath;
        QString targetPath;
    };

    explicit RemuxQueueModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static QVariant getIcon(RemuxEntryState state);
    // The target a source gets: beside it, ".mp4", or ".remuxed.<suffix>" for mov and mp4.
    static QString targetFor(const QString &sourcePath);

    void checkInputPath(int row);
    QFileInfoList checkForOverwrites() const;
    bool checkForErrors() const;
    bool canClearFinished() const;
    void clearFinished();
    void clearAll();

    void beginProcessing();
    void endProcessing();
    bool beginNextEntry(QString &inputPath, QString &outputPath);
    void finishEntry(bool success);

    bool autoRemux = false;
    bool isProcessing() const { return processing; }
    const QList<RemuxQueueEntry> &entries() const { return queue; }

private:
    void removeEntry(int row);
    void announceStates(bool withInsertionRow);

    QList<RemuxQueueEntry> queue;
    bool processing = false;
};
