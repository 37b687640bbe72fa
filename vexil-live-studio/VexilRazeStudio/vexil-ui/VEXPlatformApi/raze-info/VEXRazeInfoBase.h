#pragma once
// The base of every platform's live-information dialog (main thread): the
// frameless fixed-size dialog tied to one platform object and its channel,
// closed when the channel is removed; a loading overlay over any child; the
// confirm button's wording and the window title's numbering while a go-live
// is being prepared; the resolution check when shown and the resolution
// guide's entry.
#include <VEXDialogView.h>
#include <VEXLoadingEvent.h>

#include <QPointer>
#include <QString>

class QPushButton;
class VEXPlatformBase;

class VEXRazeInfoBase : public VEXDialogView
{
    Q_OBJECT
public:
    // The platform is required and not owned.
    explicit VEXRazeInfoBase(VEXPlatformBase *platform, QWidget *parent = nullptr);
    ~VEXRazeInfoBase() override;

    VEXPlatformBase *platform() const { return m_platform; }
    QString channelUuid() const { return m_channelUuid; }
    bool isLoading() const { return m_loading; }

    // Styles and labels the confirm button for the go-live preparation and
    // numbers the window title; subclasses call it once after their form.
    void updateStepTitle(QPushButton *button);
    // Covers the live target with the loading overlay (only one at a time).
    void showLoading(QWidget *target);
    void hideLoading();
    // The row with the resolution-guide button; the caller places and owns it.
    QWidget *createResolutionButtonsFrame(bool business = false);

    virtual void showResolutionGuide();

signals:
    // Subclasses emit it when their first data loading ended.
    void loadingFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onChannelRemoved(const QString &uuid);

    VEXPlatformBase *m_platform = nullptr;
    VEXLoadingEvent m_loadingEvent;
    QPointer<QObject> m_coveredWidget;
    QPointer<QWidget> m_overlay;
    QString m_channelUuid;
    bool m_loading = false;
};
