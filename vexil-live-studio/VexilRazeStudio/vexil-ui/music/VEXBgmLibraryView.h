#pragma once
// The free-music library window (main thread): the "music" category's groups as
// tabs, each group's songs as rows built on first use, previews on the monitor
// output through a private media source, and the ticked songs handed to the dock.
// The preview source's signals arrive on librir threads and reach the window only
// through calls guarded by its live-object id; they are disconnected before it goes.
#include "VEXBgmItemData.h"

#include <VEXDialogView.h>

#include <rir/rir-source-info.h>
#include <rir/rir.hpp>

#include <QMap>
#include <QPointer>

#include <vector>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class VEXBgmLibraryItem;
class VEXCategoryButton;
class VEXDialogButtonBox;
class VEXFloatScrollBarScrollArea;
class VEXToastMsgFrame;

class VEXBgmLibraryView : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXBgmLibraryView(QWidget *parent);
    ~VEXBgmLibraryView() override;

    void OnListenButtonClicked(const VEXBgmLibraryItem *item);
    void OnAddButtonClicked(VEXBgmLibraryItem *item);
    void OnCheckedButtonClicked(VEXBgmLibraryItem *item);
    void OnDurationTypeChanged(VEXBgmLibraryItem *item);
    void OnOkButtonClicked();
    void OnCancelButtonClicked();
    void OnPreGroupButtonClicked();
    void OnNextGroupButtonClicked();
    void OnGroupScrolled();
    void OnGroupButtonClicked(const QString &groupId);
    void OnMediaStateChanged(const QString &url, rir_media_state state);
    void OnMediaLoad(const QString &url, bool load);
    void OnNetWorkStateChanged(bool connected);
    // The library could not be downloaded: the user may retry.
    void OnDownloadJsonFailed();
    void ShowToastView(const QString &text);
    void ResizeToastView();
    bool CheckMusicResource() const;

    // For the window's users and tests.
    QList<VEXCategoryButton *> groupButtons() const { return m_groupButtons; }
    QString currentGroup() const { return m_currentGroup; }
    QString currentPreviewUrl() const { return m_previewUrl; }
    QMap<QString, VEXBgmLibraryItem *> rows(const QString &groupId) const { return m_items.value(groupId); }
    QList<VEXBgmLibraryItem *> shownRows() const;
    rir_source_t *previewSource() const { return m_preview; }
    VEXToastMsgFrame *toast() const { return m_toast; }
    QLabel *countLabel() const { return m_countLabel; }
    VEXDialogButtonBox *buttonBox() const { return m_buttonBox; }

signals:
    void AddCachePlayList(const QList<VEXBgmItemData> &datas);
    void signal_meida_state_changed(const QString &url, rir_media_state state);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void initGroup();
    void CreateGroup(const QString &groupId);
    void CreateMusicList(const QString &groupId);
    void UpdateMusiclist(const QString &groupId);
    void InitButtonState(const QString &groupId);
    void ShowList(const QString &groupId);
    void RefreshSelectedGroupButtonStyle(const QString &groupId);
    void ScrollToCategoryButton(QPushButton *button);
    VEXBgmLibraryItem *CreateLibraryBgmItemView(const VEXBgmItemData &data, QWidget *parent);
    void UpdateSelectedString();
    void CreateListenSource();
    void releasePreview();
    static void MediaStateChanged(void *data, calldata_t *calldata);
    static void MediaLoad(void *data, calldata_t *calldata);

    rir_source_t *m_preview = nullptr;
    std::vector<RIRSignal> m_previewSignals;
    VEXToastMsgFrame *m_toast = nullptr;
    QList<VEXCategoryButton *> m_groupButtons;
    QMap<QString, VEXFloatScrollBarScrollArea *> m_listAreas;
    QMap<QString, QMap<QString, VEXBgmLibraryItem *>> m_items;
    QString m_currentGroup;
    QString m_previewUrl;
    // The address written into the preview source last (its "local_file").
    QString m_loadedUrl;
    bool m_network = true;
    bool m_firstPreview = true;

    QFrame *m_preFrame = nullptr;
    QFrame *m_nextFrame = nullptr;
    QFrame *m_groupFrame = nullptr;
    QFrame *m_bottomFrame = nullptr;
    QPushButton *m_preGroupBtn = nullptr;
    QPushButton *m_nextGroupBtn = nullptr;
    QScrollArea *m_groupScrollArea = nullptr;
    QHBoxLayout *m_groupLayout = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QLabel *m_countLabel = nullptr;
    VEXDialogButtonBox *m_buttonBox = nullptr;
};
