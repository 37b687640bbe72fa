#pragma once
// The main window's side of the background music (main thread): which scene
// items are music items, the dock created on first use and told about every
// scene-item event that concerns a music item, and the context-bar player made
// for a selected music source. The product main window owns one.
#include "VEXBackgroundMusicView.h"
#include "VEXBgmControlsView.h"

#include <rir/rir.hpp>
#include <vex-frontend-api.h>

#include <QObject>
#include <QPointer>

#include <functional>

class RIRBasic;

class VEXBgmHost : public QObject
{
    Q_OBJECT
public:
    explicit VEXBgmHost(RIRBasic *main);
    ~VEXBgmHost() override;

    // The host of the product main window; null before it is made and after it is gone.
    static VEXBgmHost *instance();
    // The main window of the host; null without a host.
    static RIRBasic *mainWindow();
    // That window's current scene (a strong reference the caller releases), a source of the
    // type added to it, its collection saved; null or nothing without a host.
    static rir_source_t *mainCurrentScene();
    static void mainAddSource(const char *id);
    static void mainSaveProject();

    // Music items: items whose source has the id "vexil_bgm_source".
    static bool isBgmSourceBySourceId(const rir_sceneitem_t *item);
    // Top-first, groups flattened where they stand.
    BgmSourceVecType GetCurrentSceneBgmSourceList() const;
    static BgmSourceVecType sceneBgmSourceList(rir_scene_t *scene);
    rir_sceneitem_t *GetCurrentSceneItemBySourceName(const QString &name) const;
    rir_sceneitem_t *GetSceneItemBySourceName(const QString &name) const;
    bool GetSelectBgmSourceName(QString &name, quint64 &item) const;
    BgmSourceVecType EnumAllBgmSource() const;

    // The dock.
    void OnBgmClicked();
    void createBackgroundMusicView();
    void SetBgmViewVisible(bool visible);
    void OnSetBgmViewVisible(bool visible);
    bool GetBgmViewVisible() const;
    void ReorderBgmSourceList();
    void AddBgmItem(rir_sceneitem_t *item);
    void RemoveBgmItem(rir_sceneitem_t *item);
    void RemoveBgmList(rir_scene_t *scene);
    void SetBgmItemSelected(rir_sceneitem_t *item, bool selected);
    void SetBgmItemVisible(rir_sceneitem_t *item, bool visible);
    void RenameBgmSourceName(rir_sceneitem_t *item, const QString &newName, const QString &prevName);
    void ClearMusicResource();
    VEXBgmItemData getMusicPlaylistCurrentRow() const;
    VEXBackgroundMusicView *dock() const { return m_dock; }
    // Forwards the source notifications 22, 23 and 24 to the dock.
    void sourceNotified(const QString &sourceName, int message, int code);

    // The context bar's player for a music source with controllable media; null for other sources.
    QWidget *createToolbar(QWidget *parent, rir_source_t *source);
    VEXBgmControlsView *toolbar() const { return m_toolbar; }
    void updateMusicToolbarUi();

    // The main frame's side-bar button of the music dock shows whether the dock is open.
    void setSideBarButtonHook(std::function<void(bool)> hook) { m_sideBarButton = std::move(hook); }
    void sideBarButtonShown(bool shown);

private:
    static void productEvent(vex_frontend_event event, const QList<QVariant> &args, void *data);
    static void sourceRenamed(void *data, calldata_t *params);
    void connectSourceList();

    RIRBasic *m_main;
    QPointer<VEXBackgroundMusicView> m_dock;
    QPointer<VEXBgmControlsView> m_toolbar;
    std::function<void(bool)> m_sideBarButton;
    RIRSignal m_renamed;
};
