#pragma once
// The Facebook live-information dialog (main thread). The user picks the share
// target (timeline, group, page) and its second choice (the timeline's privacy
// or the page), and types the title and description. OK stores them on the
// platform, checks the target's Facebook permissions and, by the moment it was
// opened, creates the live video (while a go-live is prepared), updates the
// running one (while live) or refreshes the target's data; it closes accepted
// only after the last request of that flow succeeded.
#include <VEXRazeInfoBase.h>

#include <VEXErrorHandler.h>

#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class VEXFacebookGameLineEdit;
class VEXLineEdit;
class VEXLoadingCombox;
class VEXPlatformFacebook;
class VEXTextEdit;

class VEXRazeInfoFacebook : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    VEXRazeInfoFacebook(VEXPlatformBase *platform, QWidget *parent = nullptr);
    ~VEXRazeInfoFacebook() override;

    // The form's widgets, by their object names.
    VEXLoadingCombox *shareFirstObject() const { return m_shareFirst; }
    VEXLoadingCombox *shareSecondObject() const { return m_shareSecond; }
    VEXLineEdit *titleField() const { return m_titleField; }
    VEXTextEdit *descriptionField() const { return m_description; }
    VEXFacebookGameLineEdit *gameLineEdit() const { return m_gameLineEdit; }
    QListWidget *gameListWidget() const { return m_gameList; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

public slots:
    void on_cancelButton_clicked();
    void on_okButton_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupForm();
    void initComboBoxList();
    void initLineEdit();
    void initPlaceTextHorderColor(QWidget *widget);
    void doUpdateOkState();
    void saveRazeInfo();
    void onFirstObjectChosen(int index);
    void onSecondObjectPressed();
    void onSecondObjectChosen(int index);
    void showGroupsNotice();
    void onClickPageComboBox();
    void getMyPageListRequestSuccess();
    void checkTitleLength();
    void searchGameKeyword(const QString &keyword);
    void showSearchGameList();
    void hideSearchGameList();
    void setupGameListCornerRadius();
    void gameTagListRequestSuccess();
    void placeGameList(int rows);
    void onFocusChanged(QWidget *now);
    void getTimelineOrGroupOrPageInfoRequest();
    void startLivingRequest();
    void updateLivingRequest();
    void getLivingTitleDescRequest();
    void getLivingTimelinePrivacy();
    void handleRequestFunctionType(VEXErrorHandler::RetData record);
    void handleFacebookIncalidAccessToken(VEXErrorHandler::RetData record);
    void checkRazePermission(bool startMode);
    void logStartFailure(const char *reason);

    VEXPlatformFacebook *m_platform = nullptr;
    VEXLoadingCombox *m_shareFirst = nullptr;
    VEXLoadingCombox *m_shareSecond = nullptr;
    VEXLineEdit *m_titleField = nullptr;
    VEXTextEdit *m_description = nullptr;
    VEXFacebookGameLineEdit *m_gameLineEdit = nullptr;
    QLabel *m_labelOpen = nullptr;
    QLabel *m_gameLabel = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QListWidget *m_gameList = nullptr;
    QStringList m_missingTargetIds;
    bool m_tokenExpiryGuard = false;
};
