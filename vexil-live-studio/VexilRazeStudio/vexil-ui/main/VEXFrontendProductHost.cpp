#include "VEXFrontendProductHost.h"
#include "TextMotionTemplateDataHelper.h"
#include "VEXChatTemplateDataHelper.h"

#include <VEXBgmHost.h>

#include "VEXApp.h"
#include "VEXBasic.h"
#include "VEXMainView.h"

#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <VEXLaboratory.h>
#include <VEXLaboratoryManage.h>
#include <VEXMotionImageListView.h>
#include <virtual-template-main-window.h>
#include <VEXRemoteChatManage.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>

VEXFrontendProductHost::VEXFrontendProductHost(VEXBasic *basic) : QObject(basic), basic(basic)
{
    SetFrontendProductHost(this);
    vex_virtual_background_set_main_window(basic);
    VEXRemoteChatManage::setLaboratoryDialogGetter([] { return static_cast<QWidget *>(VEXBasic::laboratoryDialog()); });
}

VEXFrontendProductHost::~VEXFrontendProductHost()
{
    if (InstalledFrontendProductHost() == this)
        SetFrontendProductHost(nullptr);
}

ITextMotionTemplateHelper *VEXFrontendProductHost::ChatTemplateHelper()
{
    return VEXChatTemplateDataHelper::instance();
}

ITextMotionTemplateHelper *VEXFrontendProductHost::TextMotionTemplateHelper()
{
    // One instance for the process, made on the first request.
    static TextMotionTemplateDataHelper *helper = new TextMotionTemplateDataHelper;
    return helper;
}

int VEXFrontendProductHost::ActiveChatChannelCount()
{
    return VEXBasic::getActivedChatChannelCount();
}

bool VEXFrontendProductHost::SetSideWindowVisible(int windowId, bool visible)
{
    VEXMainView *frame = basic ? basic->getMainView() : nullptr;
    return frame && frame->setSidebarWindowVisible(windowId, visible);
}

QString VEXFrontendProductHost::StreamState()
{
    return VEXBasic::getStreamStateString(VEXChannelDataAPI::getInstance()->currentBroadcastState());
}

bool VEXFrontendProductHost::PlatformLivingOrRecording()
{
    VEXPlatformApi *platforms = VEXPlatformApi::instance();
    return platforms->getRazeStatus() > 0 || platforms->isRecording();
}

config_t *VEXFrontendProductHost::CookieConfig()
{
    auto *app = qobject_cast<VEXApp *>(QCoreApplication::instance());
    return app ? app->cookieConfig() : nullptr;
}

QString VEXFrontendProductHost::RecordState()
{
    return VEXBasic::getRecordStateString(VEXChannelDataAPI::getInstance()->currentReocrdState());
}

int VEXFrontendProductHost::RecordDuration()
{
    return basic ? basic->getRecordDuration() : 0;
}

qint64 VEXFrontendProductHost::StartTimeStamp()
{
    return basic ? basic->getStartTimeStamp() : 0;
}

void VEXFrontendProductHost::SingletonWakeup()
{
    if (basic)
        basic->singletonWakeup();
}

void VEXFrontendProductHost::ContactUs(const QString &message, const QString &additionalMessage)
{
    if (basic)
        basic->on_actionContactUs_triggered(message, additionalMessage);
}

void VEXFrontendProductHost::SideBarButtonClicked(int id)
{
    if (basic)
        basic->OnSideBarButtonClicked(id);
}

void VEXFrontendProductHost::SetBgmViewVisible(bool visible)
{
    if (basic)
        basic->bgmHost()->OnSetBgmViewVisible(visible);
}

void VEXFrontendProductHost::OpenKamvio(const QStringList &arguments, QWidget *parent, bool mobile)
{
    if (basic)
        basic->OnKamvioClicked(arguments, parent, mobile);
}

void VEXFrontendProductHost::ShowInstallKamvioTips(QWidget *parent, const QString &title, const QString &content,
                                                   const QString &okTip, const QString &cancelTip)
{
    if (basic)
        basic->ShowInstallKamvioTips(parent, title, content, okTip, cancelTip);
}

bool VEXFrontendProductHost::CheckKamvioInstalled(QString &program)
{
    return basic && basic->CheckKamvioInstalled(program);
}

int VEXFrontendProductHost::ToastMessageCount()
{
    VEXMainView *frame = basic ? basic->getMainView() : nullptr;
    return frame ? frame->getToastMessageCount() : 0;
}

void VEXFrontendProductHost::ToastMessage(int type, const QString &message, int autoClose)
{
    if (VEXMainView *frame = basic ? basic->getMainView() : nullptr)
        frame->toastMessage(type, message, autoClose);
}

void VEXFrontendProductHost::ToastMessage(int type, const QString &message, const QString &url, const QString &urlText,
                                          int autoClose)
{
    VEXMainView *frame = basic ? basic->getMainView() : nullptr;
    if (!frame)
        return;
    frame->toastMessage(type, message, url, urlText, autoClose);
}

void VEXFrontendProductHost::ToastClear()
{
    if (VEXMainView *frame = basic ? basic->getMainView() : nullptr)
        frame->toastClear();
}

bool VEXFrontendProductHost::AlertMessageVisible()
{
    VEXMainView *frame = basic ? basic->getMainView() : nullptr;
    return frame && frame->alert_message_visible();
}

int VEXFrontendProductHost::AlertMessageCount()
{
    VEXMainView *frame = basic ? basic->getMainView() : nullptr;
    return frame ? frame->alert_message_count() : 0;
}

bool VEXFrontendProductHost::LaboratoryStatus(const QString &labId)
{
    return VEXLaboratoryManage::instance()->getLaboratoryUseState(labId);
}

void VEXFrontendProductHost::SetLaboratoryStatus(const QString &labId, bool on)
{
    if (auto *laboratory = qobject_cast<VEXLaboratory *>(VEXBasic::laboratoryDialog()))
        laboratory->changeCheckedState(labId, on);
}

void VEXFrontendProductHost::LaboratoryOpenSwitch(const QString &labId, bool open)
{
    if (labId == VEXNetUrlValues::LABORATORY_NEW_BEAUTY_EFFECT_ID_ACT && open)
        vex_set_laboratory_status(labId, true);
    else if (labId == VEXNetUrlValues::LABORATORY_REMOTECHAT_ID_ACT && !open)
        VEXRemoteChatManage::instance()->closeRemoteChat();
}

void VEXFrontendProductHost::LaboratoryDetailPageEvent(const QString &page, const QString &action, const QString &info)
{
    if (page == QLatin1String("remoteChat") && action == QLatin1String("clickButton") &&
        info == QLatin1String("openRemoteChat"))
        VEXRemoteChatManage::instance()->openRemoteChat();
}

int VEXFrontendProductHost::RestartAppType()
{
    return basic ? basic->restartAppType() : 0;
}

void VEXFrontendProductHost::WithAlertParent(const std::function<void(QWidget *)> &run)
{
    if (basic)
        basic->setAlertParentWithBanner(run);
    else
        run(nullptr);
}

QWidget *VEXFrontendProductHost::CreateVirtualBackgroundResourceWidget(QWidget *parent,
                                                                       const std::function<void(QWidget *)> &init,
                                                                       bool forProperties, const QString &itemId,
                                                                       bool checked, bool checkEnabled)
{
    auto *view = static_cast<VEXMotionImageListView *>(
        vex_make_virtual_background_resource_widget(parent, init, forProperties, itemId, checked, checkEnabled));
    if (basic && forProperties)
        connect(basic, &VEXBasic::backgroundTemplateSourceError, view,
                &VEXMotionImageListView::onBackgroundTemplateSourceError, Qt::QueuedConnection);
    return view;
}
