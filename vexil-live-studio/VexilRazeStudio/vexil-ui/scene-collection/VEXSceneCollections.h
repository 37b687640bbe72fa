#pragma once
// The product's scene-collection registry inside the main window: the files
// of the scenes folder in the user's order, the collection menu button, its
// popup and the manager window; switching, renaming, removing, importing,
// exporting and the hand-over of an opened collection file. Main thread only.
#include "VEXSceneCollectionManagement.h"
#include "VEXSceneCollectionView.h"

#include <ISceneCollections.h>
#include <VEXMenuPushButton.h>
#include <vex-frontend-api.h>

#include <QObject>
#include <QPointer>

#include <functional>

class RIRBasic;
class RIRStudioAPI;

// Calls back with (display name, file path) for every collection file of the
// scenes folder, newest-created first; false from the callback stops.
void EnumSceneCollections(const std::function<bool(const char *name, const char *path)> &callback);

class VEXSceneCollections : public QObject, public ISceneCollections
{
    Q_OBJECT
public:
    explicit VEXSceneCollections(RIRBasic *main);
    ~VEXSceneCollections() override;

    // The registry of the main window, or null.
    static VEXSceneCollections *Instance();

    // ISceneCollections
    void InitSceneCollections() override;
    void LoadProfile(const char *fallbackPath, const char *file, int way) override;
    QList<VEXSceneCollectionData> GetDatas() const override;
    bool FolderCollectionNames(QStringList &names) const override;
    bool SceneCollectionExists(const char *name) const override;
    QString GetSceneCollectionPathByName(const QString &name) const override;
    bool GetSceneCollectionName(QWidget *parent, std::string &name, std::string &file, SceneSetOperatorType type,
                                const char *shown) override;
    void AddSceneCollectionItem(const QString &name, const QString &path, const QString &userLocalPath) override;
    void SetCurrentSceneCollectionText(const QString &name, const QString &path) override;
    void ChangeSceneCollection(const QString &name, const QString &path, bool fromPopup) override
    {
        on_actionChangeSceneCollection_triggered(name, path, fromPopup);
    }
    QString ImportSceneCollection(QWidget *parent, const QString &path, LoadSceneCollectionWay way,
                                  bool noSwitch) override;
    void ImportSceneCollectionWithParent(QWidget *parent) override;
    void ExportSceneCollection(const QString &name, const QString &file, QWidget *parent, bool reimport,
                               const std::function<void()> &finished) override;
    QWidget *ManagerWindow() const override;
    void CollectionSaving(rir_data_t *data) override;
    void CollectionLoaded(rir_data_t *data) override;
    void CollectionClearing() override;
    bool DualOutputOpened() const override;
    bool ImportSceneTemplate(const SceneTemplateItem &description, bool fromGallery) override;

    bool addCollection(QList<VEXSceneCollectionData> &list, const char *name, const char *path,
                       const QString &currentName, const QString &currentFile);
    bool RenameVscToJsonFile(const QString &path, QString &newName, QString &newPath);
    bool CheckVscFileInVexilUserPath(QString &path);
    bool CheckSceneCollectionNameAndPath(const QString &folder, QString &name, QString &path) const;
    Q_INVOKABLE QStringList GetSceneCollections() const;
    VEXSceneCollectionData GetSceneCollectionDataWithUserLocalPath(const QString &localPath) const;
    void AddCollectionUserLocalPath(const QString &name, const QString &localPath) const;
    bool CheckSameSceneCollection(const QString &name, const QString &path) const;
    void LoadSceneCollection(QString name, QString path);
    void OnSelectExportFile(const QString &target, const QString &folder, const QString &file,
                            const std::function<void()> &finished, bool reimport);
    // A new collection (over parent) and a copy of one.
    void NewSceneCollection(QWidget *parent);
    void DuplicateSceneCollection(const QString &name, const QString &path);
    // The menu button's popup placed under the scenes dock.
    void PlacePopup();

    RIRBasic *MainWindow() const { return main; }
    VEXSceneCollectionView *View() const { return sceneCollectionView; }
    VEXSceneCollectionManagement *Popup() const { return sceneCollectionManagement; }
    VEXMenuPushButton *MenuButton() const { return sceneCollectionManageTitle; }
    bool LoadErrorPending() const { return loadSceneCollectionError; }
    QString LoadErrorText() const { return loadSceneCollectionErrorText; }
    // The collection file the application object holds (this object's own
    // copy where there is no application object).
    QString HandedOverPath() const;
    void SetHandedOverPath(const QString &path);
    // Shows a start-up import failure once the window is up.
    void ShowLoadSceneCollectionError();

signals:
    // The manager window's scene-template button: the main window opens the gallery.
    void sceneTemplateGalleryRequested();

public slots:
    void on_actionChangeSceneCollection_triggered(const QString &name, const QString &path, bool fromPopup);
    void on_actionRenameSceneCollection_triggered(const QString &name, const QString &path);
    void on_actionRemoveSceneCollection_triggered(const QString &name, const QString &path);
    void ReorderSceneCollectionManageView() const;
    void on_actionSceneCollectionManagement_triggered();
    void on_actionImportFromOtherSceneCollection_triggered();
    void ShowSceneCollectionView();
    // The collection file the application holds (handed over by a second
    // start or the system) becomes the current collection.
    void RunVexilByVscPath();

private:
    void CreateSceneCollectionView();
    // The main menu's collection entries (import, export, manager window).
    void ConnectMenuActions();
    void collectionCommandDone();
    // An empty scenes folder at start: the configured collection gets its file.
    void WriteConfiguredCollection(const QString &path);
    bool AddSceneCollection(bool createNew, QWidget *parent, const QString &name, const QString &sourceName,
                            const QString &sourceFile);

    RIRBasic *main = nullptr;
    QPointer<VEXSceneCollectionView> sceneCollectionView;
    QPointer<VEXMenuPushButton> sceneCollectionManageTitle;
    QPointer<VEXSceneCollectionManagement> sceneCollectionManagement;
    bool changingSceneCollection = false;
    QString lastCollectionFolder;
    bool loadSceneCollectionError = false;
    QString loadSceneCollectionErrorText;
    QString handedOver;
    // The callback table whose events run the twin pass (it outlives us).
    RIRStudioAPI *eventApi = nullptr;
};
