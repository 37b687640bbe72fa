/*
 * Declares a dialog whose state centres on m_selectedId: the slots change it, and the fields, the
 * saved draft and the final save follow from it. m_lives holds what the service returned and
 * m_entries the rows built from it for the list, so a click is matched against m_entries first and
 * then against m_lives. The platform object outlives single steps of this work and receives the
 * result through onOk and applyChoice.
 */
#pragma once
// The ORBIN TV live-information dialog (main thread): the user picks a new
// live or one of the channel's scheduled lives, sets the new live's title and
// thumbnail, and confirms (or starts a rehearsal) while a go-live is
// prepared; a chosen scheduled live is confirmed with the service first.
#include <VEXPlatformOrbinTV.h>
#include <VEXRazeInfoBase.h>
#include <VEXScheComboxItemData.h>

#include <QList>
#include <QVariantMap>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class VEXScheduleCombox;
class VEXSelectImageButton;

class VEXRazeInfoOrbinTV : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    VEXRazeInfoOrbinTV(VEXPlatformBase *platform, const QVariantMap &record, QWidget *parent = nullptr);
    ~VEXRazeInfoOrbinTV() override;

    const QVariantMap &record() const { return m_record; }
    int selectedOliveId() const { return m_selectedId; }
    QLineEdit *titleEdit() const { return m_titleEdit; }
    VEXScheduleCombox *scheduleBox() const { return m_scheduleBox; }
    VEXSelectImageButton *thumbnailButton() const { return m_thumbnail; }
    QLabel *guideLabel() const { return m_guideLabel; }
    const QList<VEXPlatformOrbinTV::RazeInfo> &scheduleList() const { return m_lives; }
    const std::vector<VEXScheComboxItemData> &entries() const { return m_entries; }

public slots:
    void okButtonClicked();
    void cancelButtonClicked();
    void rehearsalButtonClicked();
    void scheduleButtonClicked();
    void scheduleItemClick(const QString &selectID);
    void titleEdited();
    void doUpdateOkState();
    void onImageSelected(const QString &imageFilePath);
    void onApiRequestFailed(bool tokenExpired);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void setupFields();
    void onOk(bool rehearsal);
    void applyChoice(bool rehearsal, const QString &customErrName);
    void processGetScheLives(bool ok, const QList<VEXPlatformOrbinTV::RazeInfo> &lives,
                             const VEXPlatformOrbinTV::RazeInfo &current);
    void processRefreshScheLives(bool ok, const QList<VEXPlatformOrbinTV::RazeInfo> &lives);
    const VEXPlatformOrbinTV::RazeInfo *getScheRazeInfo(int oliveId) const;
    void showNewLive();
    void showInvalidSchedule();
    int razeStatus() const;

    // Null when the dialog was given a platform of another type.
    VEXPlatformOrbinTV *m_platform = nullptr;
    // Kept as passed in and handed out by record(); the dialog's own steps do not use it.
    QVariantMap m_record;
    // Rows last prepared for the schedule list, loading and hint rows included.
    std::vector<VEXScheComboxItemData> m_entries;
    // Negative means the new live; otherwise the id of the chosen live.
    int m_selectedId = -1;
    // Last list fetched successfully. A failed refresh leaves it unchanged.
    QList<VEXPlatformOrbinTV::RazeInfo> m_lives;
    // Draft of the new live, title here and image below, kept while a scheduled live is shown in
    // the fields.
    QString m_savedTitle;
    QString m_savedImagePath;
    // True from the opening request for a scheduled live until its answer; tells showEvent to put
    // up the overlay.
    bool m_loading = false;

    QWidget *m_titleWidget = nullptr;
    VEXSelectImageButton *m_thumbnail = nullptr;
    QLabel *m_guideLabel = nullptr;
    VEXScheduleCombox *m_scheduleBox = nullptr;
    QLineEdit *m_titleEdit = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_rehearsal = nullptr;
    QPushButton *m_ok = nullptr;
};
