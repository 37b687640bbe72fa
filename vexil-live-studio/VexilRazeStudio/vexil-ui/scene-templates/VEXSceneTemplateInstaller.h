#pragma once
// The main window's side of scene templates (main thread): installing a
// package as a new scene collection (version and aspect checks, conversion,
// import and switch), exporting the current collection as a ".overlay"
// package, and the tip that a template-made collection uses a superseded
// source type. The collection import goes through the importer handed in
// with setCollectionImporter; without one, the converted file is written
// into the scenes folder under an unused name and loaded by the main window.
// Alerts that may come up at start-up take the parent of the product's
// launch banner when the product layer is installed.
#include <vex-frontend-api.h>

#include <rir/rir-data.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
class RIRBasic;

class VEXSceneTemplateInstaller : public QObject
{
    Q_OBJECT
public:
    // (parent, converted file, way, noSwitch) -> the new collection's file, or empty.
    using CollectionImporter = std::function<QString(QWidget *, const QString &, int, bool)>;
    static constexpr int kInstallTemplateWay = 5;

    static VEXSceneTemplateInstaller *instance();
    void setCollectionImporter(CollectionImporter importer) { collectionImporter = std::move(importer); }
    // Checks for the program's update and downloads it (the product window sets it).
    void setAppUpdateStarter(std::function<void()> starter) { appUpdateStarter = std::move(starter); }
    // The main window the install works on (the application's by default).
    void setMainWindow(RIRBasic *main);
    RIRBasic *mainWindow() const;

    // description: id, title, package folder, version limit, width, height.
    bool importSceneTemplate(const SceneTemplateItem &description, bool fromGallery);
    bool importLocalSceneTemplate(const QString &path);
    bool checkSceneTemplateVersion(const QString &limit) const;
    void showSceneTemplateVersionLowerAlert(const QString &version);
    bool checkSceneTemplateResolution(const SceneTemplateItem &description);
    bool exportSceneTemplate(const QString &path);
    void checkSceneTemplateSourceUpdate(rir_data_t *data);

    // The collection was made from a template (read at each load).
    bool fromSceneTemplate() const { return fromTemplate; }
    // The version shown for a limit: the part after a leading >= or >.
    static QString versionText(const QString &limit);
    static bool findUpdatedSource();

signals:
    // The end of an export, after its report.
    void exportFinished(bool ok);

private:
    VEXSceneTemplateInstaller() = default;
    QString importCollection(QWidget *parent, const QString &file);
    void showCommonError();

    CollectionImporter collectionImporter;
    std::function<void()> appUpdateStarter;
    QPointer<RIRBasic> window;
    bool fromTemplate = false;
};
