/*
 * Ties the widgets of one form to the data they edit and to the requests that send it. Click slots
 * are the way in, and the private methods split into form set-up, preparation requests and
 * schedule handling. The preparation steps report through a callback instead of a return value, so
 * what must follow a step belongs in its callback. They share state through members: three
 * PrepareInfo values, the schedule entries and the kind of preparation in progress. Widget
 * pointers begin as null, so the form has to be built before anything uses them.
 */
#pragma once
// The shopping live-information dialog (main thread): the stand-by image,
// title (40 code points) and summary (15) of a new broadcast or the data of a
// scheduled one picked from the drop-down, search and notification choices
// and the product section. OK, Rehearsal and Cancel run the preparation: the
// go-live checks, the stand-by image upload, creation or update on the
// service, and close the dialog only when the flow completed; every failure
// keeps it open with the form.
#include <VEXRazeInfoBase.h>

#include <VEXOrbinVudizaraLIVEAPI.h>
#include <VEXScheComboxItemData.h>

#include <QByteArray>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpacerItem;
class QTimer;
class VEXLineEdit;
class VEXPlatformOrbinVudizaraRAZE;
class VEXRadioButton;
class VEXRazeInfoDualWidget;
class VEXRazeInfoOrbinVudizaraRAZEProductList;
class VEXScheduleCombox;
class VEXSelectImageButton;
class VEXVEXOrbinVudizaraRAZEImageScaleThread;
class VEXVudizaraCalenderCombox;
class VEXHelpIcon;

// The object names of one title-and-choices row of the form.
struct RadioRowNames
{
    // Every declarator repeats the star, because a name without it would be a single char. The
    // pointers don't own their text, so string literals suit them. A brace list fills the fields
    // by position and the types are all alike, so swapping two entries still compiles and
    // mislabels the row. Entries left off the end become null.
    const char *widget, *rowLayout, *titleWidget, *titleLayout, *label, *labelKey, *iconFrame, *iconLayout, *icon,
        *radioFrame, *radioFrameLayout, *radios, *radiosLayout, *first, *firstKey, *second, *secondKey;
};

class VEXRazeInfoOrbinVudizaraRAZE : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    using PrepareInfo = VEXOrbinVudizaraLIVEAPI::OrbinVudizaraPrepareRazeInfo;
    using ProductInfo = VEXOrbinVudizaraLIVEAPI::ProductInfo;
    using Done = std::function<void(bool ok, const QByteArray &body)>;

    // The current value is kept in a plain int, m_prepareLivingType, so the compiler won't catch a
    // number outside 0 to 4.
    enum PrepareLivingType {
        GoRazePrepareRequest = 0,
        OkPrepareRequest = 1,
        UpdateLivingPrepareRequest = 2,
        RehearsalPrepareRequest = 3,
        SwitchSchedulePrepareRequest = 4,
    };

    // Limits count code points, not QString::size(), which counts UTF-16 units. Forty emoji
    // outside the basic plane have a size() of 80 and still fit the title; a forty-first is cut
    // off.
    static constexpr int kTitleLimit = 40;
    static constexpr int kSummaryLimit = 15;

    VEXRazeInfoOrbinVudizaraRAZE(VEXPlatformBase *platform, const QVariantMap &record, QWidget *parent = nullptr);
    // Defined outside the header because m_imageScaleThread points to a type that is only
    // forward-declared here, and unique_ptr needs the full type to delete it. The members go
    // before the QWidget base deletes the remaining children, so the worker is gone while those
    // widgets still exist.
    ~VEXRazeInfoOrbinVudizaraRAZE() override;

    // Returns a reference to the member, so it shows later changes and dangles once the dialog is
    // destroyed. Copy the map to keep it longer. The same holds for prepareInfo().
    const QVariantMap &record() const { return m_channelData; }
    VEXPlatformOrbinVudizaraRAZE *getPlatform() const { return m_platform; }
    const PrepareInfo &prepareInfo() const { return m_prepareInfo; }

    // Cuts text to maxLength code points; true when it was longer.
    static bool isTitleTooLong(QString &text, int maxLength);
    bool isOkButtonEnabled() const;
    bool isModified(const PrepareInfo &loaded) const;
    bool isProductListChanged(const QList<ProductInfo> &products) const;
    int apIndexForString(const QString &text) const;
    void printStartRazeFailedLog(const QByteArray &body, const QString &message);

    // The widget getters hand out the stored pointer as it is: null before the widget is made, and
    // not the caller's to delete.
    VEXSelectImageButton *thumbnailButton() const { return m_thumbnailButton; }
    VEXLineEdit *titleEdit() const { return m_lineEditTitle; }
    VEXLineEdit *summaryEdit() const { return m_summaryLineEdit; }
    VEXRazeInfoOrbinVudizaraRAZEProductList *productList() const { return m_productWidget; }
    VEXScheduleCombox *scheduleBox() const { return m_scheCombox; }
    // Pointers and iterators into this vector become invalid when the entries are replaced, so
    // keep an entry's id or a copy across a reload.
    const std::vector<VEXScheComboxItemData> &entries() const { return m_scheduleItems; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *rehearsalButton() const { return m_rehearsalButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *linkButton() const { return m_linkButton; }
    QLabel *searchTitleLabel() const { return m_searchRow.label; }
    QLabel *notifyTitleLabel() const { return m_notifyRow.label; }
    VEXHelpIcon *searchIcon() const { return m_searchRow.icon; }
    VEXHelpIcon *notifyIcon() const { return m_notifyRow.icon; }
    QWidget *dateRow() const { return m_dateItemWidget; }
    VEXVudizaraCalenderCombox *yearButton() const { return m_yearButton; }
    VEXVudizaraCalenderCombox *apButton() const { return m_apButton; }
    VEXVudizaraCalenderCombox *hourButton() const { return m_hourButton; }
    VEXVudizaraCalenderCombox *minuteButton() const { return m_minuteButton; }
    // Not inline like its neighbours: reading a QPointer casts from QObject to QLabel, which needs
    // the full QLabel type.
    QLabel *toast() const;
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QLabel *scheduleGuideLabel() const { return m_scheduleGuideLabel; }
    // The height of the gap under the schedule guide.
    int scheduleGuideGap() const;

public slots:
    // The on_name_signal form matches Qt's automatic connection by object name. Where
    // connectSlotsByName runs on the dialog, an extra connect() for the same button would run the
    // slot twice.
    void on_cancelButton_clicked();
    void on_okButton_clicked();
    void on_rehearsalButton_clicked();
    void on_linkButton_clicked();
    void scheduleButtonClicked();
    void scheduleItemClick(const QString &id);

protected:
    // Returning true stops the event from reaching the watched object, so events that are only
    // observed must be passed on.
    bool eventFilter(QObject *watched, QEvent *event) override;
    QList<QWidget *> moveContentExcludeWidgetList() override;

private:
    void buildForm();
    static void applyPlaceholderColor(QLineEdit *edit);
    void setupData();
    void setupLineEdit();
    void setupGuideButton();
    void updateHelpLayout();
    void setupScheduleComboBox();
    void setupDateComboBox();
    void setupEventFilter();
    void initSetupUI(bool productsLoaded);
    void updateSetupUI();
    void updateRazeTitleUI();
    void updateRazePhotoUI();
    void updateRazeSummaryUI();
    void updateScheduleGuideUI();
    void updateRazeDateUI();
    void updateSearchUI();
    void updateNotifyUI();
    void titleEdited();
    void summaryEdited();
    void showToast(const QString &text);
    void createToastWidget();
    void adjustToastSize();

    // The preparation flows.
    void prepareLiving(const Done &done);
    // The callback comes by reference. A step that finishes after returning must capture a copy,
    // or it would call a destroyed object. An empty std::function throws when called.
    void startLiving(const Done &done);
    void createLivingRequest(const Done &done);
    void updateScheduleRazeInfoRequest(const Done &done);
    void updateLivingRequest(const Done &done);
    void saveRazeInfo();
    void doUpdateOkState();
    bool isImageUnchanged() const;
    // Alert for a failure kind the request layer did not handle already.
    void showFailure(VEXAPIOrbinVudizaraType type, const QByteArray &body, VEXErrorHandler::ErrCode code,
                     const QString &customKey, const QString &url);

    // Schedules.
    void updateRequest();
    void refreshFallback();
    void updateSelectedScheduleItenInfo(const QList<VEXOrbinVudizaraLIVEAPI::ScheduleInfo> &schedules);
    void scheduleListLoadingFinished(VEXAPIOrbinVudizaraType type,
                                     const QList<VEXOrbinVudizaraLIVEAPI::ScheduleInfo> &list, const QByteArray &body);
    void checkSwitchNewScheduleItem(const VEXScheComboxItemData &entry);
    void switchNewScheduleItem(int type, const QString &id);
    // Static, so it fills only the target it is given and can't touch the form or the other
    // PrepareInfo members.
    static void getPrepareInfoFromScheduleInfo(PrepareInfo &target,
                                               const VEXOrbinVudizaraLIVEAPI::ScheduleInfo &schedule);

    // A plain pointer isn't cleared when the platform is destroyed, so the platform must outlive
    // its use here.
    VEXPlatformOrbinVudizaraRAZE *m_platform = nullptr;
    QVariantMap m_channelData;
    std::vector<VEXScheComboxItemData> m_scheduleItems;
    // Three separate values: editing one leaves the others as they were until it is assigned
    // across. Only this one is exposed, through prepareInfo().
    PrepareInfo m_prepareInfo;
    PrepareInfo m_newRazeInfo;
    PrepareInfo m_loadedPrepareInfo;
    bool m_isNewRazeAtOpen = false;
    int m_prepareLivingType = OkPrepareRequest;
    quint64 m_scheduleRequestId = 0;

    QScrollArea *m_scrollArea = nullptr;
    QHBoxLayout *m_titleRow = nullptr;
    QWidget *m_verticalScrollBar = nullptr;
    VEXRazeInfoDualWidget *m_dualWidget = nullptr;
    VEXSelectImageButton *m_thumbnailButton = nullptr;
    QLabel *m_guideLabel = nullptr;
    QPushButton *m_linkButton = nullptr;
    VEXScheduleCombox *m_scheCombox = nullptr;
    QLabel *m_scheduleGuideLabel = nullptr;
    // A spacer is a layout item, not a widget, so it belongs to its layout. After a size change
    // the layout must be invalidated for the gap to move.
    QSpacerItem *m_scheduleGuideGap = nullptr;
    VEXLineEdit *m_lineEditTitle = nullptr;
    VEXLineEdit *m_summaryLineEdit = nullptr;
    QWidget *m_dateItemWidget = nullptr;
    VEXVudizaraCalenderCombox *m_yearButton = nullptr;
    VEXVudizaraCalenderCombox *m_apButton = nullptr;
    VEXVudizaraCalenderCombox *m_hourButton = nullptr;
    VEXVudizaraCalenderCombox *m_minuteButton = nullptr;
    VEXRadioButton *m_radioAllow = nullptr;
    VEXRadioButton *m_radioDisallow = nullptr;
    VEXRadioButton *m_sendRadio = nullptr;
    VEXRadioButton *m_notSendRadio = nullptr;
    QWidget *m_notifyRadioWidget = nullptr;
    // A title with its help icon and the springs the help layout sets.
    struct HelpRow
    {
        QLabel *label = nullptr;
        VEXHelpIcon *icon = nullptr;
        QBoxLayout *iconLayout = nullptr;
        QBoxLayout *radioFrameLayout = nullptr;
        QBoxLayout *radioLayout = nullptr;
        QWidget *radios = nullptr;
    };
    // Both rows share one shape, so the same layout code can serve either.
    HelpRow m_searchRow;
    HelpRow m_notifyRow;
    VEXRazeInfoOrbinVudizaraRAZEProductList *m_productWidget = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_rehearsalButton = nullptr;
    QPushButton *m_okButton = nullptr;
    // The stand-by images' scaling worker, made before the form and joined by the destructor.
    std::unique_ptr<VEXVEXOrbinVudizaraRAZEImageScaleThread> m_imageScaleThread;
    // The QPointers turn null when their widgets are deleted, so test them before use.
    QPointer<QLabel> m_toastLabel;
    QPointer<QPushButton> m_toastClearButton;
    // Unlike the two pointers above, this one doesn't reset itself if the timer is deleted.
    QTimer *m_toastTimer = nullptr;
};
