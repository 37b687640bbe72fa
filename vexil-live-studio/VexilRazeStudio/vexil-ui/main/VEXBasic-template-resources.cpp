#include "VEXBasic.h"

#include "TextMotionRemoteDataHandler.h"
#include "VEXChatTemplateDataHelper.h"

#include <QPointer>

namespace {
constexpr char kTextMotion[] = "vexil_text_motion_source";
constexpr char kChatWidget[] = "vexil_chatv2_source";

// The check's answer reaches the dialog only while it lives.
std::function<void(bool)> whileAlive(QObject *context, std::function<void(bool)> checked)
{
    QPointer<QObject> alive(context);
    return [alive, checked](bool ready) {
        if (alive && checked)
            checked(ready);
    };
}
} // namespace

bool VEXBasic::propertiesLoadTemplateResources(const std::string &sourceId, QObject *context,
                                               std::function<void(bool)> checked,
                                               std::function<void(bool, bool)> loaded)
{
    if (!context)
        return false;
    if (sourceId == kTextMotion) {
        TextMotionRemoteDataHandler *handler = TextMotionRemoteDataHandler::instance();
        if (loaded)
            connect(handler, &TextMotionRemoteDataHandler::loadedTextmotionRes, context, loaded, Qt::QueuedConnection);
        handler->initTMData(context, whileAlive(context, checked));
        return true;
    }
    if (sourceId == kChatWidget) {
        VEXChatTemplateDataHelper *helper = VEXChatTemplateDataHelper::instance();
        if (loaded)
            connect(helper, &VEXChatTemplateDataHelper::loadechatWidgetBKRes, context, loaded, Qt::QueuedConnection);
        helper->checkChatBkRes(whileAlive(context, checked));
        return true;
    }
    return false;
}

void VEXBasic::propertiesRebuildTemplateButtons(const std::string &sourceId)
{
    // The text-motion buttons are rebuilt through the frontend's template helper.
    if (sourceId == kChatWidget)
        VEXChatTemplateDataHelper::instance()->initchatBKTemplateButtons();
}
