#pragma once
// The main window of the program (main thread). Not built yet: it is an empty
// window without configuration, audio, video, modules, outputs or docks; its
// initialisation succeeds at once.
#include <RIRMainWindow.h>

#include <rir/rir-source.h>

#include <rir/config-file.h>
#include <rir/rir-data.h>

#include "collection-file.h"

#include <QByteArray>
#include <atomic>
#include <string>
#include <vector>
#include <QSystemTrayIcon>

class QCloseEvent;
class RIRStudioAPI;

// The translation of a key from the application's text lookup, or the key.
QString QTStr(const char *key);

class RIRBasic : public RIRMainWindow
{
    Q_OBJECT
public:
    explicit RIRBasic(QWidget *parent = nullptr);
    ~RIRBasic() override;

    static RIRBasic *Get();

    bool RIRInit() override;
    // The close sequence of the main frame's close event.
    virtual void mainViewClose(QCloseEvent *event);
    // The current scene (strong reference; the caller releases it); none yet.
    rir_source_t *GetCurrentScene() override;

    void SetShowing(bool showing, bool restore = true);
    void SetDisplayAffinity(QWindow *window);
    void SysTrayNotify(const QString &text, QSystemTrayIcon::MessageIcon icon) override;
    // The main callback table, installed for the rest of the process.
    RIRStudioAPI *GetApi() const { return api; }

    // Profile configuration (basic.ini of the current profile).
    ConfigFile Config;
    bool InitBasicConfig();
    bool InitBasicConfigDefaults();
    // Path of a file in the current profile's folder; 0 or less on failure.
    int GetProfilePath(char *path, size_t size, const char *file) const;

    // librir video and audio from the profile; librir's results.
    int ResetVideo();
    bool ResetAudio();

    // Scene collection.
    void Save(const char *file);
    void SaveProject();
    void SaveProjectNow();
    void DeferSaveBegin();
    void DeferSaveEnd();
    void Load(const char *file);
    void ClearSceneData();
    void CreateDefaultScene(bool firstStart);
    // The file of the current collection, empty when none is configured.
    std::string CurrentCollectionPath() const;
    int64_t SaveBlockCount() const { return saveBlockCount.load(); }
    // True after a load found the file and its backup unreadable: the
    // program runs on an empty collection and leaves both files alone.
    bool CollectionSaveRefused() const { return collectionSaveRefused; }
    const VEXCollectionState &CollectionState() const { return collection; }

signals:
    void CanvasResized(uint32_t cx, uint32_t cy);
    void OutputResized(uint32_t cx, uint32_t cy);

public slots:
    void SaveProjectDeferred();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::atomic<int64_t> saveBlockCount{0};
    bool projectDirty = false;
    bool loadingCollection = false;
    bool collectionSaveRefused = false;
    std::string refusedCollectionPath;
    VEXCollectionState collection;
    rir_data_t *moduleSaveData = nullptr;
    rir_data_t *recentColorConfig = nullptr;
    rir_source_t *currentScene = nullptr;
    // The collection's sources, held while it is loaded.
    std::vector<rir_source_t *> collectionSources;
    RIRStudioAPI *api = nullptr;
};
