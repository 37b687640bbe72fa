#pragma once
// The dialog that imports the scene collections other streaming programs keep
// on this machine: the collections the importers find are listed unticked;
// the ticked ones are converted and written as new collection files of the
// scenes folder under names that clash with nothing, and their records are
// handed back to the caller. Main thread.
#include <ISceneCollections.h>
#include <VEXDialogView.h>

#include <QAbstractListModel>
#include <QFrame>
#include <QListView>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class VEXDialogButtonBox;
class VEXLabel;

// One importable collection.
struct ImporterEntry
{
    // As found, with every backslash turned into a slash.
    QString path;
    // The importer that recognises the file, "Null" when none does.
    QString program;
    // The collection name that importer reads, "Null" without importer.
    QString name;
    bool selected = false;
};

class VEXImporterModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum ImporterCustomRole {
        PathRole = Qt::UserRole + 1,
        ProgramRole,
        NameRole,
        SelectedRole,
    };

    using QAbstractListModel::QAbstractListModel;
    void Reset(const QList<ImporterEntry> &entries);
    const QList<ImporterEntry> &Entries() const { return entries; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<ImporterEntry> entries;
};

class VEXImporterItem : public QFrame
{
    Q_OBJECT
public:
    VEXImporterItem(const QString &name, const QString &path, const QString &program, bool checked,
                    QWidget *parent = nullptr);
    void SetMouseStatus(const QString &status);
    QCheckBox *checkBox() const { return selectCheckBox; }

signals:
    void CheckedState(bool checked);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString path;
    QCheckBox *selectCheckBox = nullptr;
    VEXLabel *nameLabel = nullptr;
    VEXLabel *programLabel = nullptr;
};

class VEXImporterListView : public QListView
{
    Q_OBJECT
public:
    explicit VEXImporterListView(QWidget *parent = nullptr);
    void InitWidgets(const QList<ImporterEntry> &entries);
    void UpdateWidgets();
    void UpdateWidget(int row, const ImporterEntry &entry);
    int GetSelectedCount() const;
    QList<ImporterEntry> GetDatas() const;
    VEXImporterItem *GetItemWidget(int row) const;

signals:
    void ScrollBarShow(bool show);
    void DataChanged();

private:
    VEXImporterModel *model = nullptr;
};

class VEXImporter : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXImporter(QWidget *parent = nullptr);
    QList<VEXSceneCollectionData> GetImportFiles() const { return importedFiles; }
    void ClearImportFiles() { importedFiles.clear(); }

    VEXImporterListView *listView() const { return list; }
    QPushButton *okButton() const;
    QLabel *selectionLabel() const { return nameSelectLabel; }
    QStackedWidget *pages() const { return stackedWidget; }

public slots:
    void importCollections();
    void searchCollections();
    void OnScrollBarShow(bool show);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void checkSelectedState();

    QStackedWidget *stackedWidget = nullptr;
    QHBoxLayout *listLayout = nullptr;
    VEXImporterListView *list = nullptr;
    QLabel *nameSelectLabel = nullptr;
    VEXDialogButtonBox *buttonBox = nullptr;
    QList<VEXSceneCollectionData> importedFiles;
};

// Whether the name is a listed collection's or a record's (exact, case included).
bool checkExisted(const QList<VEXSceneCollectionData> &records, const QString &name);
// Makes the name free: "name (2)", "name (3)" ...; true when it changed.
bool GetUnusedName(QList<VEXSceneCollectionData> records, QString &name);
