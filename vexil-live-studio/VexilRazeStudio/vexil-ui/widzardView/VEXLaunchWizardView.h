#pragma once
// The launch wizard (main thread): one window per process that greets the user
// at start with the user's picture and name, a carousel of banners from the
// gateway, a promotional page, the next scheduled broadcast, the notice of the
// last crash and the guide and community links. A check box hides it for the
// rest of the day.
#include <VEXWindow.h>

#include <vex-rsm-download.h>

#include <QHash>
#include <QMap>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <list>

class QButtonGroup;
class QHBoxLayout;
class QLayoutItem;
class QScrollArea;
class QTimer;
class Ui_VEXLaunchWizardView;
class VEXWizardInfoView;

Q_DECLARE_METATYPE(std::list<vex::rsm::DownloadResult>)

class VEXLaunchWizardView : public VEXWindow
{
    Q_OBJECT
public:
    ~VEXLaunchWizardView() override;

    // The process-wide wizard, made hidden and without parent on the first call.
    static VEXLaunchWizardView *instance();

    // Whether the wizard is to be shown at this start: not shown yet in this
    // run, no on-boarding dialog in this run and not hidden by the user today.
    bool isNeedShow() const;
    bool shownInThisRun() const { return m_shown; }
    void onVexilMessageCome(const QHash<QString, QVariant> &message);

    void updateUserInfo();
    void setUserInfo(const QVariantMap &info);

    // The carousel as it stands: the banners' local pictures by image address,
    // their links by picture, and the current banner (-1 without any).
    const QMap<QString, QString> &bannerPaths() const { return m_bannerPaths; }
    const QMap<QString, QString> &bannerLinks() const { return m_bannerLinks; }
    bool allBannersLoaded() const { return m_allBannersLoaded; }
    int currentIndex() const;
    // Banner document address of the selected server, before signing.
    static QString bannerJsonUrl();

signals:
    void mouseClicked(QObject *obj);
    void sigTryGetScheduleList();
    void loadBannerFailed();
    void bannerImageLoadFinished(std::list<vex::rsm::DownloadResult> results);
    void bannerJsonDownloaded();

public slots:
    void singletonWakeup();
    void hideView();
    void firstShow(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void startUpdateBanner();
    void finishedDownloadBanner(const std::list<vex::rsm::DownloadResult> &results);
    void changeBannerView();
    void checkBannerButtonsState();
    void delayCheckButtonsState();
    void updateGuideButtonState(bool on);
    void onUrlButtonClicked();
    void scheduleClicked();
    void updateInfoView(const QString &title = QString(), const QString &timeStr = QString(),
                        const QString &plaform = QString());
    void onDumpCreated();
    void wheelChangeBannerView(bool bPre);

private:
    explicit VEXLaunchWizardView(QWidget *parent = nullptr);

    // Window
    void createInfoViews();
    void createAdView();
    void releaseAdView();
    void delayShow();
    void checkStackOrder();
    void maskWidget(QWidget *widget);
    void adjustMargins(int minimum, int maximum);

    // Banners
    void createBannerScrollView();
    void getBannerJson();
    void loadBannerSources();
    void updateBannerView();
    void initBannerView(const QStringList &paths);
    void createBanner(const QString &path, int position);
    void updateBannerPath(int position, const QString &path);
    QLayoutItem *currentItem() const;
    QLayoutItem *itemAt(int index) const;
    void setCurrentIndex(int index, bool animated);
    void pageBanner(bool previous);
    void moveWidget(bool bPre);
    void onWidgetClicked(QObject *obj);

    // Schedule and crash notice
    void handleChannelMessage(const QVariantMap &map);
    void handleVexilState(const QVariantMap &map);
    void holdRefreshAnswers();
    void handleErrorMessage(const QVariantMap &map);
    void checkShowErrorAlert(const QVariantMap &map);
    void setErrorViewVisible(bool visible);
    void clearDumpInfos();

    Ui_VEXLaunchWizardView *ui;
    QButtonGroup *m_buttonGroup = nullptr;
    QPointer<VEXWizardInfoView> m_razeInfoView;
    QPointer<VEXWizardInfoView> m_alertView;
    QPointer<QScrollArea> m_bannerScrollArea;
    QPointer<QHBoxLayout> m_bannerLayout;
    QMap<QString, QString> m_bannerPaths;
    QMap<QString, QString> m_bannerLinks;
    bool m_allBannersLoaded = false;
    bool m_bannerLoading = false;
    bool m_bannerParsing = false;
    QTimer *m_updateTimer = nullptr;
    bool m_scheduleRefreshClicked = false;
    QTimer *m_hoverTimer = nullptr;
    bool m_lastMoveNext = false;
    int m_updateCount = 0;
    bool m_shown = false;
    QString m_bannerJsonPath;
    QWidget *m_adBrowser = nullptr;
    QWidget *m_adContainer = nullptr;
    QTimer *m_loadingTimer = nullptr;
    // A refresh the user asked for shows its loading state for a moment, however fast the answer.
    QTimer *m_refreshHold = nullptr;
    QList<QHash<QString, QVariant>> m_heldMessages;
    // The user pressed refresh and the store has not yet said that a refresh began.
    bool m_refreshAwaited = false;
};
