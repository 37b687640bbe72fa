#pragma once
// The cloud business live-information dialog (main thread): the new live or
// one of the lives reserved on the service, with its title, privacy and
// description. It works on the platform's working selection; edits of the
// new live survive a look at a reserved live; OK saves through the platform
// and closes accepted only when the save succeeded.
#include <VEXRazeInfoPartnerBase.h>
#include <VEXScheComboxItemData.h>

#include <vector>

class QComboBox;
class QLabel;
class QTextEdit;
class VEXLineEdit;
class VEXPlatformOCB2B;
class VEXScheduleCombox;

class VEXRazeInfoOCB2B : public VEXRazeInfoPartnerBase
{
    Q_OBJECT
public:
    VEXRazeInfoOCB2B(VEXPlatformBase *platform, QWidget *parent = nullptr);
    ~VEXRazeInfoOCB2B() override;

public slots:
    void okButtonClicked() override;
    void scheduleButtonClicked();
    void scheduleItemClick(const QString &selectID);
    void reloadScheduleList();
    void descriptionEdited();
    void refreshTitleDescri();
    void refreshSchedulePopButton();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void setupFirstUI();
    void refreshUI();
    void doUpdateOkState() override;
    void saveTempNormalDataWhenSwitch();
    void saveDateWhenClickButton();

    std::vector<VEXScheComboxItemData> m_entries;
    VEXPlatformOCB2B *m_platform = nullptr;

    VEXScheduleCombox *m_schedule = nullptr;
    QLabel *m_titleLabel = nullptr;
    VEXLineEdit *m_title = nullptr;
    QComboBox *m_privacy = nullptr;
    QTextEdit *m_description = nullptr;
    QWidget *m_titleWidget = nullptr;
};
