#pragma once
// The product window's and its frame's answers to the frontend callback table (main
// thread). Installed while the product window lives: made as its child.
#include <frontend-host.h>

#include <QObject>
#include <QPointer>

class VEXBasic;

class VEXFrontendProductHost final : public QObject, public IFrontendProductHost
{
    Q_OBJECT
public:
    explicit VEXFrontendProductHost(VEXBasic *basic);
    ~VEXFrontendProductHost() override;

    int ActiveChatChannelCount() override;
    ITextMotionTemplateHelper *ChatTemplateHelper() override;
    ITextMotionTemplateHelper *TextMotionTemplateHelper() override;
    bool SetSideWindowVisible(int windowId, bool visible) override;
    QString StreamState() override;
    bool PlatformLivingOrRecording() override;
    config_t *CookieConfig() override;
    QString RecordState() override;
    int RecordDuration() override;
    qint64 StartTimeStamp() override;
    void SingletonWakeup() override;
    void ContactUs(const QString &message, const QString &additionalMessage) override;
    void SideBarButtonClicked(int id) override;
    void SetBgmViewVisible(bool visible) override;
    void OpenKamvio(const QStringList &arguments, QWidget *parent, bool mobile) override;
    void ShowInstallKamvioTips(QWidget *parent, const QString &title, const QString &content, const QString &okTip,
                               const QString &cancelTip) override;
    bool CheckKamvioInstalled(QString &program) override;
    int ToastMessageCount() override;
    void ToastMessage(int type, const QString &message, int autoClose) override;
    void ToastMessage(int type, const QString &message, const QString &url, const QString &urlText,
                      int autoClose) override;
    void ToastClear() override;
    bool AlertMessageVisible() override;
    int AlertMessageCount() override;
    bool LaboratoryStatus(const QString &labId) override;
    void SetLaboratoryStatus(const QString &labId, bool on) override;
    void LaboratoryOpenSwitch(const QString &labId, bool open) override;
    void LaboratoryDetailPageEvent(const QString &page, const QString &action, const QString &info) override;
    int RestartAppType() override;
    void WithAlertParent(const std::function<void(QWidget *)> &run) override;
    QWidget *CreateVirtualBackgroundResourceWidget(QWidget *parent, const std::function<void(QWidget *)> &init,
                                                   bool forProperties, const QString &itemId, bool checked,
                                                   bool checkEnabled) override;
    // The account, the channels and the shared objects (VEXFrontendProductHost-account.cpp).
    QString BusinessAuthUrl() override;
    bool BusinessAccessToken(const QString &url) override;
    void Logout(const QString &url) override;
    void ChangeOverToLoginView() override;
    void SetUserButtonIcon(const QIcon &icon) override;
    void RazeSequences(int &horizontal, int &vertical) override;
    QList<QVariantMap> SideWindowsInfo() override;
    QList<std::tuple<QString, QString>> ActiveChannelsShareInfo() override;
    QString RemoteControlMobileName(const QString &name) override;
    QObject *PropertyModel(rir_source_t *source, rir_property_t *prop) override;
    QMap<QString, QString> HttpRequestHead(bool withCountry) override;
    QStringList ChatChannelNames(bool living) override;
    bool TavikChecked(bool horizontal) override;

private:
    QPointer<VEXBasic> basic;
};
