#pragma once
// The launch wizard window (main thread): one per process, created on first use
// with the main window as parent. Not built yet: its page (user, banners,
// schedule, crash notice, links) and the handling of the messages it is sent,
// which are only logged.
#include <VEXWindow.h>

#include <QHash>
#include <QString>
#include <QVariant>

class VEXLaunchWizardView : public VEXWindow
{
    Q_OBJECT
public:
    explicit VEXLaunchWizardView(QWidget *parent = nullptr);
    ~VEXLaunchWizardView() override;

    static VEXLaunchWizardView *instance();

    // Whether the wizard is to be shown at this start: not shown yet in this
    // run, no on-boarding dialog in this run and not hidden by the user today.
    bool isNeedShow() const;
    bool shownInThisRun() const { return m_shown; }
    // Shows the wizard 1000 ms later unless the application is exiting by then.
    void firstShow(QWidget *parent);
    // Shows, raises and activates the wizard.
    void singletonWakeup();
    void onVexilMessageCome(const QHash<QString, QVariant> &message);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};
