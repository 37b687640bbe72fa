/*
 * Declares a dock widget that shows and drives one music source. The chosen source is remembered
 * as a name plus a scene-item address, and methods take one or the other to tell which source a
 * call concerns. Scene-item changes enter through the public slots, media notices through the
 * handlers of the player pane. Separate timers serve the slider, the seeks and the row animation,
 * and cover or validity results come back together with the entry they belong to. The mode enums
 * are shared with the context bar's controls, which send them to the source as plain numbers.
 */
#pragma once
// The background-music dock (main thread): the play list of one music source of
// the current scene at a time, changed and read only through the source's private
// data; the player pane that follows the source's media states; covers and
// validity checks on two worker threads of its own; dropped audio files.
// Scene items are held by address and resolved in the current scene before each use.
#include "VEXBgmItemData.h"

#include <VEXSideBarDialogView.h>

#include <rir-frontend-api.h>
#include <rir/rir-source.h>
#include <rir/rir.hpp>

#include <QImage>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <memory>
#include <utility>
#include <vector>

// Left incomplete on purpose: code that needs the full type, such as the deletion of the form, has
// to sit in a file that includes the definition.
struct Ui_VEXBackgroundMusicView;
class CheckValidThread;
class GetCoverThread;
class VEXBgmDragView;
class VEXBgmLibraryView;
class VEXLoadingEvent;
class VEXToastMsgFrame;

using BgmSourceVecType = std::vector<std::pair<QString, quint64>>;
// The alias is needed here, because the comma inside std::pair<QString, quint64> would split the
// macro's argument in two. The declaration lets the list be stored in a QVariant, and it must stay
// outside any namespace.
Q_DECLARE_METATYPE(BgmSourceVecType)

class VEXBackgroundMusicView : public VEXSideBarDialogView
{
    Q_OBJECT
public:
    // The context bar sends these values to the source as int, so renumbering them changes what
    // the source receives. Its mode button switches between 0 and 1 and leaves UnknownMode as it
    // is.
    enum PlayMode { InOrderMode = 0, RandomMode = 1, UnknownMode = 2 };
    Q_ENUM(PlayMode)
    enum LoopMode { LoopAll = 0, LoopOne = 1, NoLoop = 2 };
    // Q_ENUM makes the enumerator names readable at run time through QMetaEnum, so renaming one
    // also changes that text. The context bar's loop button steps through the values as 0, 1, 2
    // and back to 0.
    Q_ENUM(LoopMode)

    explicit VEXBackgroundMusicView(DialogInfo info, QWidget *parent = nullptr);
    // Has to be defined where Ui_VEXBackgroundMusicView is complete, since m_ui deletes it. Both
    // threads must have finished by the time the members are destroyed: Qt aborts the program when
    // a running QThread is destroyed.
    ~VEXBackgroundMusicView() override;

    // Lends the form without giving it away; m_ui stays the owner, so the pointer is good no
    // longer than the dock.
    Ui_VEXBackgroundMusicView *form() const { return m_ui.get(); }
    QString currentSourceName() const { return m_currentName; }
    quint64 currentItemAddress() const { return m_currentItem; }
    PlayMode playMode() const { return m_playMode; }
    LoopMode loopMode() const { return m_loopMode; }
    VEXToastMsgFrame *toast() const { return m_toast; }
    bool loading() const { return m_loading; }

    VEXBgmLibraryView *libraryView() const;

public slots:
    // Scene-item notices of the main window (queued by it); slots, so that they can be reached by name too.
    void AddSourceAndRefresh(const QString &name, quint64 sceneItem);
    void RemoveSourceAndRefresh(const QString &name, quint64 sceneItem);
    // For a call by name the argument type must be spelled BgmSourceVecType, because moc records
    // parameter types as text.
    void RemoveBgmSourceList(const BgmSourceVecType &sourceList);
    // Because of the default argument moc registers a two-argument form as well, so a call by name
    // may leave out selected and gets true.
    void SetSourceSelect(const QString &name, quint64 sceneItem, bool selected = true);
    void SetSourceVisible(const QString &name, quint64 sceneItem, bool visible);
    void OnSceneChanged();

public:
    // The dock's own modal library window, made on the first call (a button press opens a new one each time).
    void CreateLibraryView();
    void UpdateSourceSelectUI();
    void InitSourceSettingsData(const QString &name, const quint64 &sceneItem, bool createNew, bool setCurrent = false);
    void RenameSourceName(const quint64 &itemAddress, const QString &newName, const QString &oldName);
    void ClearUrlInfo();
    VEXBgmItemData getCurrentRow() const;
    // Second name for getCurrentRow(). The entry is returned by value, so changing the result does
    // not change the play list.
    VEXBgmItemData GetCurrentPlayListData() const { return getCurrentRow(); }
    QList<VEXBgmItemData> GetPlayListDatas() const;
    bool CurrentPlayListBgmDataExisted(const QString &url) const;
    int GetCurrentPlayListDataSize() const;
    int GetCurrentBgmSourceSize() const;

    void OnAddCachePlayList(const QList<VEXBgmItemData> &datas);
    void OnAudioFileDraggedIn(const QList<QString> &paths);
    void OnDelButtonClicked(const VEXBgmItemData &data);
    void OnPlayListItemRowChanged(const int &srcIndex, const int &destIndex);
    void OnPlayListItemPressed(const QModelIndex &index);
    void OnCurrentPageChanged(int index);
    void OnAddSourceBtnClicked();
    void OnAddMusicBtnClicked();
    void OnLocalFileBtnClicked();
    void OnLibraryBtnClicked();
    void Save();
    void RefreshPropertyWindow();

    rir_source_t *GetSource(const quint64 &itemAddress) const;
    // Two overloads, because some callers hold a scene-item address while media notices identify
    // their source by name.
    bool SameWithCurrentSource(const quint64 &itemAddress) const;
    bool SameWithCurrentSource(const QString &name) const;
    int GetPlayListItemIndexByKey(const QString &key) const;
    static QString StrcatString(const QString &a, const QString &b);
    bool IsSourceAvailable(const QString &name, quint64 itemAddress) const;
    void clearUI(quint64 itemAddress);

    // Player pane.
    void OnMediaStateChanged(const QString &sourceName, rir_media_state state);
    void OnLoopStateChanged(const QString &sourceName);
    void OnModeStateChanged(const QString &sourceName);
    void OnPlayButtonClicked();
    void OnPreButtonClicked();
    void OnNextButtonClicked();
    void OnRefreshButtonClicked();
    void OnLoopBtnClicked(const quint64 &itemAddress);
    void SliderClicked();
    void SliderReleased();
    void SliderMoved(int value);
    void SetSliderPos();
    void SeekTimerCallback();
    void SeekTo(int value);
    qint64 GetSliderTime(int value) const;
    void SetPlayerControllerStatus(const quint64 &itemAddress, bool updatePosition);
    void ResetControlView();
    void DisablePlayerControlUI(bool disabled);
    void SetPlayerPaneEnabled(bool enabled);
    void ShowCoverGif(bool show);
    void SetCurrentPlayMode(PlayMode mode);
    void SetLoop(const quint64 &itemAddress, LoopMode mode);
    void SetLoop(rir_source_t *source, LoopMode mode);
    void refreshLoopUi();
    void UpdatePlayingUIState(const QString &name);
    void UpdateStatuPlayling(const QString &name);
    void UpdatePauseUIState(const QString &name);
    void UpdateStopUIState(const QString &name);
    // Forwards to OnUpdateOpeningUIState(), so a change there reaches callers of both names.
    void UpdateOpeningUIState(const QString &name) { OnUpdateOpeningUIState(name); }
    void OnUpdateOpeningUIState(const QString &name);
    void UpdateErrorUIState(const QString &name, bool gotoNextSongs);
    void UpdateLoadingStartState(const QString &name);
    void UpdateLoadingEndState(const QString &name);
    void UpdateLoadUIState(const QString &name, bool load, bool isOpen);
    void OnLoadFailed(const QString &name);
    void StartLoadingTimer(int ms);
    void StopLoadingTimer();
    void SetPlayListStatus();
    void SetPlayListItemStatus(const int &row, const VEXBgmItemData &entry);
    void UpdateCurrentPlayStatus(const QString &sourceName);
    void setCurrentRow(rir_source_t *source);
    bool IsSameState(rir_source_t *source, rir_media_state state) const;
    void OnNoNetwork(const QString &toast, const VEXBgmItemData &data, bool gotoNext);
    void OnInvalidSongs(const QString &name, bool gotoNext);
    void OnRetryNetwork();
    void RefreshMulicEnabledPlayList(const quint64 &itemAddress, const QList<VEXBgmItemData> &songs);
    // Returns the flag last stored by setNetworkState() and does not probe the network itself. It
    // starts as true, so the network counts as reachable until a listener reports otherwise.
    bool CheckNetwork() const { return m_network; }
    void ShowToastView(const QString &text);
    void ResizeToastView();
    void InitToast();
    // Q_INVOKABLE makes this reachable by name through the meta-object although it is not a slot.
    Q_INVOKABLE int GetDelayResponseIntervalMs() const;

    // Covers and checks.
    void ShowCoverImage(const VEXBgmItemData &entry);
    void UpdateBgmCoverPath(const VEXBgmItemData &entry);
    void SetCoverImage(const VEXBgmItemData &entry);
    // Static, so it needs no dock and can't touch its fields. It returns a QImage, which unlike
    // QPixmap may also be handled outside the GUI thread.
    static QImage GetCoverImage(const QString &path);
    static bool CheckValidLocalAudioFile(const QString &path);
    void CreateCheckValidThread();
    void CreateCoverThread();

    // The network state as the dock sees it (tests change it through the listeners).
    void setNetworkState(bool reachable) { m_network = reachable; }

signals:
    void RefreshSourceProperty(const QString &sourceName, bool disable);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Connects the native window's screen change (once it exists).
    void ConnectScreenChange();
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initUI();
    void UpdateUIBySourceSettings(rir_data_t *reply, rir_source_t *source, quint64 address, bool createNew);
    void AddPlayListUI(quint64 address);
    void UpdatePlayListUI(quint64 address);
    void RemoveSource(const QString &name, quint64 address);
    // The entry travels with the image, since the current song may have changed between request
    // and answer; OnCheckFinished() gets its entry for the same reason.
    void OnPreviewImage(const QImage &image, const VEXBgmItemData &entry);
    void OnCheckFinished(const VEXBgmItemData &entry, bool valid);
    void OnRowAnimationTick();
    void startRowAnimation(int row, int frames, MediaStatus status, int intervalMs);
    void stopRowAnimation();
    bool itemVisible(quint64 address) const;
    // A C-style callback carries no this pointer, so the function is static and receives its
    // context through data.
    static void frontendEvent(enum rir_frontend_event event, void *data);
    VEXBgmDragView *list() const;

    // Members are destroyed in reverse order of declaration. Standing first, the form goes last,
    // after the timers and threads below.
    std::unique_ptr<Ui_VEXBackgroundMusicView> m_ui;
    QString m_currentName;
    // 0 together with an empty name is the starting state, before a source has been chosen.
    quint64 m_currentItem = 0;
    PlayMode m_playMode = InOrderMode;
    LoopMode m_loopMode = LoopAll;
    QTimer m_sliderTimer;
    VEXLoadingEvent *m_spinner = nullptr;
    bool m_network = true;
    // Keeping the handle allows this one connection to be cut without touching others between the
    // same objects.
    QMetaObject::Connection m_screenConnection;
    QString m_localFileFolder;
    bool m_loading = false;
    QTimer m_rowTimer;
    // -1 means no row, because 0 is already the first row of the list.
    int m_animatedRow = -1;
    quint64 m_animationStart = 0;
    VEXToastMsgFrame *m_toast = nullptr;
    QThread m_coverThread;
    QThread m_checkThread;
    // Plain pointers: destroying the dock's members does not delete the two workers, so their
    // lifetime has to be ended explicitly.
    GetCoverThread *m_coverWorker = nullptr;
    CheckValidThread *m_checker = nullptr;
    rir_media_state m_lastState = RIR_MEDIA_STATE_NONE;
    QTimer m_seekTimer;
    // VEXBgmControlsBase has a pair of the same names, where equal values mean that no seek is
    // waiting to be sent; here too both start at -1, which is no slider position.
    int m_seekValue = -1;
    int m_lastSeekValue = -1;
    bool m_seeking = false;
    bool m_wasPaused = false;
    // QPointer becomes null when the window is deleted, so a window that goes away by itself
    // leaves no dangling pointer here.
    QPointer<VEXBgmLibraryView> m_libraryView;
};
