#pragma once
// The settings dialog (main thread): the page list on the left, one host per
// page, and the reset, OK, Cancel and Apply buttons. The page forms are not
// built yet: the hosts stay empty. While the dialog exists no output starts.
#include <VEXDialogView.h>

#include <QPointer>

class QListWidget;
class QPushButton;
class QStackedWidget;
class RIRBasic;

class RIRBasicSettings : public VEXDialogView
{
    Q_OBJECT
public:
    // Results the main window acts on; any other result is an ordinary close.
    enum Result { LogOut = 3, SignOut = 4, RestartNow = 1280, RestartNeeded = 1281 };
    enum Page { GeneralPage, OutputPage, AudioPage, VideoPage, HotkeysPage, AccessibilityPage, AdvancedPage };

    explicit RIRBasicSettings(QWidget *parent);
    ~RIRBasicSettings() override;

    // "Video" opens the video page, "Output" the output page (in its advanced
    // mode with group "AudioMixerDualOutputAdvancedPage"), anything else the
    // general page.
    void switchToDualOutputMode(const QString &tab, const QString &group);
    int currentPage() const;
    bool advancedOutputMode() const { return m_advancedOutput; }
    QListWidget *pageList() const { return m_list; }

public slots:
    void cancel();

private:
    QPointer<RIRBasic> m_main;
    QListWidget *m_list = nullptr;
    QStackedWidget *m_pages = nullptr;
    bool m_advancedOutput = false;
};
