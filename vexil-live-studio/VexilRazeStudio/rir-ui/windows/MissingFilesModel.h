#pragma once
// The missing-files window's table (main thread): one row per file a source could not
// find, with the path the user or a search chose for it. Choosing a file searches its
// folder for the other missing files by their own names.
#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

enum MissingFilesState : int {
    Missing = 0,
    Found = 1,
    Replaced = 2,
    Cleared = 3,
};

enum MissingFilesColumn : int {
    Source = 0,
    MissingFile = 1,
    NewFile = 2,
    State = 3,
    Count = 4,
};

class MissingFilesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int NewEntryRole = Qt::UserRole + 1;

    struct MissingFileEntry
    {
        MissingFilesState state = Missing;
        QString source;
        QString missingPath;
        QString newPath;
    };

    explicit MissingFilesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    int found() const;
    void fileCheckLoop(QList<MissingFileEntry> entries, QString path, bool skipPrompt);

    static QString StateText(MissingFilesState state);
    // The translated text a cleared entry shows as its new path.
    static QString ClearText();

    QList<MissingFileEntry> files;
    QIcon warningIcon;
    // The icon of a source type id; none set gives no icon.
    std::function<QIcon(const char *id)> sourceIcon;

private:
    bool autoSearch = true;
};
