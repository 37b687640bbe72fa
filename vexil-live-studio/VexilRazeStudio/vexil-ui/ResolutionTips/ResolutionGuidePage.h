#pragma once
// The recommended-resolution guide: a dialog with one row per platform and a
// one-click apply, and the resolution services behind it (main thread). Not
// built yet: the business presets tab, platform icons and the main view's
// resolution button state.
#include "PressRestoreButton.h"
#include "resolution-tips-constants.h"

#include <VEXDialogView.h>
#include <rir-app-text.h>

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariantList>

#include <functional>

class RIRBasic;
class QVBoxLayout;
class QSpacerItem;
class QStackedWidget;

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

signals:
    void visibilityChanged(bool visible);
    void resolutionUpdated();
    void sigSetResolutionFailed();

public slots:
    void onUserSelectedResolution(const QString &selection);
    void on_CloseBtn_clicked();
    void updateItemsState();
    void updateSpace(bool add);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initialize();
    void buildForm();

    AcceptTest m_accept;
    Completion m_close;
    CannotTipObject m_cannotTip;
    QSpacerItem *m_spacer = nullptr;
    bool m_business = false;
    QVBoxLayout *m_rowsLayout = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QStackedWidget *m_stack = nullptr;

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
