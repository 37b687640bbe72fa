#pragma once
// The product's scene-collection registry as the main window reaches it: the
// ordered list of collections with their files, the name prompt, the switch,
// import and export. The product main window installs it
// (RIRBasic::SetSceneCollections); main thread only.
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <rir/rir-data.h>

#include <functional>
#include <string>

class QWidget;
struct SceneTemplateItem;

// One listed collection; its position in the list is its order.
struct VEXSceneCollectionData
{
    QString name;
    // Absolute path of its ".json" file.
    QString path;
    // The outside file it was taken from, or empty.
    QString userLocalPath;
    bool delButtonDisable = false;
    bool current = false;
    bool popupStyle = false;
    bool enter = false;
};
Q_DECLARE_METATYPE(VEXSceneCollectionData)

// The occasion of a collection import.
enum LoadSceneCollectionWay {
    DefaultLoad = 0,
    LaunchWithFile = 1,
    WakeupWithFile = 2,
    ImportFromMenu = 3,
    ImportAfterExport = 4,
    InstallTemplate = 5,
};

// The purpose of the name prompt.
enum SceneSetOperatorType {
    SceneSetNew = 0,
    SceneSetDuplicate = 1,
    SceneSetRename = 2,
};

class ISceneCollections
{
public:
    virtual ~ISceneCollections() = default;

    // Lists the scenes folder, merges the order file, fills the widgets.
    virtual void InitSceneCollections() = 0;
    // Loads the collection to start with, or the handed-over file (way as above).
    virtual void LoadProfile(const char *fallbackPath, const char *file, int way) = 0;

    // The listed collections in display order (empty before the first init).
    virtual QList<VEXSceneCollectionData> GetDatas() const = 0;
    // The names of the collection files in the scenes folder, in folder order and without
    // converting any (what plug-ins are told); false when the registry does not list them.
    virtual bool FolderCollectionNames(QStringList &) const { return false; }
    virtual bool SceneCollectionExists(const char *name) const = 0;
    virtual QString GetSceneCollectionPathByName(const QString &name) const = 0;
    // Asks for a collection name until an unused one is given; its file base
    // name comes back in file. False when the user cancels.
    virtual bool GetSceneCollectionName(QWidget *parent, std::string &name, std::string &file,
                                        SceneSetOperatorType type, const char *shown) = 0;

    // A new or duplicated collection mirrored into the lists (at the top).
    virtual void AddSceneCollectionItem(const QString &name, const QString &path, const QString &userLocalPath) = 0;
    // Marks the collection current in the lists and the menu button.
    virtual void SetCurrentSceneCollectionText(const QString &name, const QString &path) = 0;
    // Switches to the collection (fromPopup: a press on a popup row).
    virtual void ChangeSceneCollection(const QString &name, const QString &path, bool fromPopup) = 0;

    // The import of a collection file; the new file's path, or empty.
    virtual QString ImportSceneCollection(QWidget *parent, const QString &path, LoadSceneCollectionWay way,
                                          bool noSwitch) = 0;
    // Asks for a file and imports it.
    virtual void ImportSceneCollectionWithParent(QWidget *parent) = 0;
    // Asks for a target and writes the collection of that file base name there.
    virtual void ExportSceneCollection(const QString &name, const QString &file, QWidget *parent, bool reimport,
                                       const std::function<void()> &finished) = 0;

    // The collection manager window (created by the first init).
    virtual QWidget *ManagerWindow() const = 0;

    // The product's keys of a collection object being saved ("sceneitemMaps"),
    // read from one just loaded, and dropped when the scene data is cleared.
    virtual void CollectionSaving(rir_data_t *) {}
    virtual void CollectionLoaded(rir_data_t *) {}
    virtual void CollectionClearing() {}
    // Dual output was on at some time during this run.
    virtual bool DualOutputOpened() const { return false; }

    // Installs a scene template (from the gallery, or a package of the user's)
    // as a new collection and switches to it; false when nothing was installed.
    virtual bool ImportSceneTemplate(const SceneTemplateItem &, bool) { return false; }
};
