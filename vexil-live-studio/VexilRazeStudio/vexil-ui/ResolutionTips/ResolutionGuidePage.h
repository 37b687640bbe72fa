#pragma once
// The recommended-resolution guide: a dialog with one row per platform and a
// one-click apply, a tab of the business service's streaming presets for a
// business account, and the resolution services behind it (main thread).
#include "B2BResolutionGuideItem.h"
#include "PressRestoreButton.h"
#include "resolution-tips-constants.h"

#include <VEXDialogView.h>
#include <VEXErrorHandler.h>
#include <rir-app-text.h>
#include <vex-rsm-download.h>

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QList>
#include <QLabel>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariantList>

#include <functional>
#include <list>

class RIRBasic;
class QVBoxLayout;
class QSpacerItem;
class QStackedWidget;
class QPushButton;

class ResolutionGuidePage : public VEXDialogView
{
    Q_OBJECT
public:
    using Completion = std::function<void()>;
    using AcceptTest = std::function<bool(const QString &platformName, const QString &resolution)>;

    // An output format; bitrate 0 and interval -1 leave those settings as they are.
    struct Resolution
    {
        int width = 0;
        int height = 0;
        int fps = 0;
        int bitrate = 0;
        int keyFrameInterval = -1;
    };

    // Bits of getCurrentOutputState; a resolution may change only when none is set.
    enum OutputState {
        StreamingState = 2,
        RecordingState = 4,
        VirtualCamState = 16,
        OtherOutputState = 64,
    };

    // The label that says why the resolution cannot change now. It owns
    // nothing: the label belongs to its parent widget.
    class CannotTipObject
    {
    public:
        bool checkIsCanChange();
        void updateText();
        void updateGeometry();
        void updateUI(bool show);

        QWidget *parent = nullptr;
        QPointer<QLabel> label;
        QSize size;
        QPoint offset;
        bool created = false;
        bool canChange = false;
        QString text;
    };

    // Where the services find the main window whose profile they change;
    // RIRBasic::Get() unless set (an empty function restores it).
    static void setMainWindowSource(std::function<RIRBasic *()> source);
    static RIRBasic *mainWindow();

    // The guide list of the policy, loaded once (an empty list is asked again).
    static QVariantList getResolutionsList();
    static QString getPreferResolutionStringOfPlatform(const QString &platformName);
    static Resolution getPreferResolutionOfPlatform(const QString &platformName);
    // The first three runs of digits are width, height and frame rate.
    static Resolution parserStringOfResolution(const QString &text);
    // Write the profile's video size (and base size) and frame rate, then
    // reset video and outputs; false and nothing written while an output runs.
    static bool setResolution(int width, int height, int fps, bool setBase, bool vertical);
    static bool setResolution(const Resolution &resolution, bool setBase, bool vertical);
    // Write the simple-output bitrate and the stream encoder's bitrate and
    // key-frame interval (-1 leaves the interval); false while an output runs.
    static bool setVideoBitrateAndKeyFrameInterval(int bitrate, int keyFrameInterval);
    static bool setUsingPlatformPreferResolution(const QString &platformName);
    static int getCurrentOutputState();
    static CannotTipObject createCannotTipForWidget(QWidget *parent, const QSize &size, const QPoint &offset);
    // Posts the "Notice" alert that names what blocked the change.
    static void showAlertOnSetResolutionFailed();

    explicit ResolutionGuidePage(QWidget *parent = nullptr);
    ~ResolutionGuidePage() override;

    // Closes the page that is open and builds a new one (over the main view without a parent).
    static ResolutionGuidePage *createInstance(QWidget *parent);
    // The page that is open, if any.
    static ResolutionGuidePage *currentPage();

    void setAcceptCallback(AcceptTest accept) { m_accept = std::move(accept); }
    void setCloseCallback(Completion close) { m_close = std::move(close); }
    const CannotTipObject &cannotTip() const { return m_cannotTip; }

    // Keeps the functions and, with show, opens the guide over the parent.
    static void setVisibleOfGuide(QWidget *parent, Completion completion, AcceptTest acceptTest, bool show);
    // Asks whether the output may switch to the platform's resolution.
    static bool isAcceptToChangeResolution(const QString &platformName, const QString &resolution);
    // How many times the guide was asked to show (for the tests).
    static int shownCount();
    // Marks the main view's resolution button while the guide runs (the main
    // window installs it; an empty function marks nothing).
    static void setResolutionButtonMarker(std::function<void(bool checked)> marker);

    // What the presets tab shows instead of rows.
    enum B2BMessage {
        B2BNoPresets = 0,
        B2BRequestFailed = 1,
        B2BNoNetwork = 2,
        B2BServiceDisabled = 3,
    };
    // The product's error code of a disabled business service.
    static constexpr int kServiceDisabledCode = 26001;

    // The page's geometry in the global configuration (as Base64), saved at once.
    void saveSettings();
    void loadSettings();

    bool isBusiness() const { return m_business; }
    // Hides the presets header and message, then refreshes.
    bool initializeB2BItem();
    // Fills the presets from the configuration's preset block and starts the
    // thumbnail downloads; a copy of the presets.
    QList<B2BResolutionPara> parseServiceStreamingPreset(QJsonObject &block);
    // Makes the round thumbnails of the downloaded pictures, then downloadThumbnailFinish.
    void handThumbnail();
    // Shows the presets header and one row per preset.
    void UpdateB2BUI();
    void showB2BErrorLabel(int kind);
    // The downloaded picture of that file name in the service resource folder.
    static QString getFilePath(const QString &name);
    const QList<B2BResolutionPara> &presets() const { return m_presets; }
    bool isRefreshing() const { return m_requesting || m_downloading; }

signals:
    void visibilityChanged(bool visible);
    void resolutionUpdated();
    void sigSetResolutionFailed();
    void downloadThumbnailFinish();

public slots:
    void onUserSelectedResolution(const QString &selection);
    void on_B2BTab_clicked();
    void on_otherTab_clicked();
    void on_updateButton_clicked();
    void on_CloseBtn_clicked();
    void updateItemsState();
    void updateSpace(bool add);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initialize();
    void buildForm();
    void buildTabs(QWidget *tabFrame);
    void buildPresetPage(QWidget *page);
    void retranslate();
    void alignHeaderToRows();
    void onPresetsReplied(const QJsonObject &config);
    void onPresetsFailed(const VEXErrorHandler::RetData &error);
    void removePresetRows();

    AcceptTest m_accept;
    Completion m_close;
    CannotTipObject m_cannotTip;
    QSpacerItem *m_spacer = nullptr;
    bool m_business = false;
    QList<B2BResolutionPara> m_presets;
    std::list<vex::rsm::UrlAndHowSave> m_downloads;
    bool m_requesting = false;
    bool m_downloading = false;
    QVBoxLayout *m_rowsLayout = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_mainTitle = nullptr;
    QFrame *m_tabFrame = nullptr;
    QPushButton *m_b2bTab = nullptr;
    QPushButton *m_otherTab = nullptr;
    QLabel *m_serverName = nullptr;
    QPushButton *m_updateButton = nullptr;
    QFrame *m_b2bHeader = nullptr;
    QVBoxLayout *m_b2bLayout = nullptr;
    QLabel *m_errorLabel = nullptr;

public:
    // Opens the guide for a dialog and closes that dialog after a change.
    static void showResolutionGuideCloseAfterChange(QWidget *dialog);
    // The resolution check of a stored channel, and of a platform.
    static void checkResolution(QWidget *dialog, const QString &channelUuid);
    static void checkResolutionForPlatform(QWidget *dialog, const QString &platformName, int dataType, bool vertical);
    // True when the policy has no limit for the platform or allows the output's size and frame rate.
    static bool isCurrentResolutionFitableFor(const QString &platformName, int dataType, bool vertical);
    // The five-second tip over a dialog that the output does not suit the platform.
    static void showIntroduceTip(QWidget *dialog, const QString &platformName);

    // The row with the guide button for a dialog that has showResolutionGuide();
    // unparented: the caller places and owns it.
    template <typename Dialog> static QWidget *createResolutionButtonsFrame(Dialog *dialog, bool business)
    {
        auto *frame = new QFrame;
        frame->setObjectName(QString::fromLatin1(resolution_constants::kButtonsFrame));
        frame->setFrameShape(QFrame::NoFrame);
        auto *layout = new QHBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(5);
        auto *button = new PressRestoreButton<QCheckBox>(frame);
        button->setObjectName(QString::fromLatin1(resolution_constants::kGuideButton));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        button->setText(
            QString::fromUtf8(Str(business ? "ResolutionGuide.OCP.MainTitle" : "ResolutionGuide.MainTitle")));
        layout->addWidget(button, 0, Qt::AlignRight);
        QObject::connect(button, &QCheckBox::clicked, dialog, [dialog] { dialog->showResolutionGuide(); });
        return frame;
    }
};
