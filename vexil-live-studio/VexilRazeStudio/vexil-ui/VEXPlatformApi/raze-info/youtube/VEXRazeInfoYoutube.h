#pragma once
// The YouTube live-information dialog (main thread): the broadcast to go
// live with, its title, privacy, category, description, latency and
// audience. It keeps no broadcast of its own: it shows the platform's
// temporary record and saves through the platform, which creates or updates
// the broadcast on YouTube before the dialog closes.
#include <VEXRazeInfoBase.h>
#include <VEXScheComboxItemData.h>
#include <VEXYoutubeLiveinfoData.h>

#include <vector>

class QButtonGroup;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class VEXPlatformYoutube;
class VEXScheduleCombox;
class VEXSelectImageButton;

class VEXRazeInfoYoutube : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    VEXRazeInfoYoutube(VEXPlatformBase *platform, QWidget *parent = nullptr);
    ~VEXRazeInfoYoutube() override;

    void okButtonClicked();
    void cancelButtonClicked();
    void rehearsalButtonClicked();
    void titleEdited();
    void descriptionEdited();
    void doUpdateOkState();
    void refreshUI();
    VEXYoutubeLiveinfoData::Latency getUILatency() const;
    // The broadcast row: the pop-up of the new and the scheduled broadcasts.
    void scheduleButtonClicked();
    void scheduleItemClick(const QString &id);
    void reloadScheduleList();
    void refreshSchedulePopButton();
    // A broadcast chosen elsewhere ("selected_schedule" of the channel) is shown once loaded.
    void selectScheduleCheck();
    // The picker shows the shown broadcast's thumbnail, downloaded when YouTube has one.
    void refreshThumbnailButton();
    void onImageSelected(const QString &path) const;
    const std::vector<VEXScheComboxItemData> &scheduleMenuItems() const { return scheduleItems; }
    // The title as the field may hold it: at most 100 characters, cut on a
    // character boundary, without angle brackets.
    static QString limitedTitle(const QString &text, bool *cut, bool *bracketsRemoved);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupFirstUI();
    // The label's form row gets the label and a help icon with the tip.
    void createHelpIconWidget(QLabel *label, const QString &tip, QFormLayout *rows);
    void refreshRadios();
    void refreshTitleDescri();
    void refreshPrivacy();
    void refreshCategory();
    void refreshLatency();
    void refreshUltraTipLabelVisible();
    void saveDateWhenClickButton();
    void onCategoriesLoaded(bool ok);
    void saveTempNormalDataWhenSwitch() const;
    static VEXScheComboxItemData scheduleItem(int type, const QString &id, const QString &title, const QString &detail);

    VEXPlatformYoutube *youtube = nullptr;
    QLineEdit *titleEdit = nullptr;
    QComboBox *privacyCombo = nullptr;
    QComboBox *categoryCombo = nullptr;
    QTextEdit *descriptionEdit = nullptr;
    QRadioButton *normalButton = nullptr;
    QRadioButton *lowButton = nullptr;
    QRadioButton *ultraLowButton = nullptr;
    QLabel *ultraLowTip = nullptr;
    QRadioButton *kidsButton = nullptr;
    QRadioButton *notKidsButton = nullptr;
    QRadioButton *hiddenButton = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *rehearsalButton = nullptr;
    QWidget *form = nullptr;
    VEXScheduleCombox *scheduleButton = nullptr;
    VEXSelectImageButton *thumbnailButton = nullptr;
    QLabel *thumbnailDetail = nullptr;
    std::vector<VEXScheComboxItemData> scheduleItems;
    bool isRazeStopped = false;
    bool loadingStarted = false;
};
