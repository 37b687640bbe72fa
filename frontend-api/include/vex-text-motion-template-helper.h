#pragma once
// The template data of the text-motion and chat-widget sources, one interface for
// the properties view, the scene templates and the source plug-ins. Operations
// from defaultTemplateObj on serve the chat widget; others keep their defaults.
#include <rir/rir.hpp>

#include <QButtonGroup>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include "vex-frontend-export.h"

VEX_FRONTEND_BEGIN_EXPORTS

class ITextMotionTemplateHelper
{
public:
    // One font family of the chat widget's font choice.
    struct VEXChatDefaultFamily
    {
        QString webFamily;
        QString qtFamily;
        QString uiName;
        int fontSize = 0;
        int weight = 0;
        int index = -1;
        int width = 0;
        QString resourceName;
    };

    virtual ~ITextMotionTemplateHelper() = default;

    virtual void initTemplateButtons() = 0;
    virtual QMap<int, QString> getTemplateNames() = 0;
    virtual QButtonGroup *getTemplateButtons(const QString &groupName) = 0;
    virtual void resetButtonStyle() = 0;
    virtual QString findTemplateGroupStr(const int &id) = 0;
    virtual int getDefaultTemplateId() = 0;
    virtual QList<QString> getTemplateNameList() = 0;
    virtual void removeParent() = 0;

    virtual QJsonObject defaultTemplateObj(int) { return {}; }
    virtual bool saveCustomObj(const RIRData &, int) { return false; }
    virtual QJsonArray getSaveTemplate() const { return {}; }
    virtual QSet<QString> getChatTemplateName() const { return {}; }
    virtual void updateCustomTemplateName(const QString &, int) {}
    virtual void removeCustomTemplate(int) {}
    virtual QList<VEXChatDefaultFamily> getChatCustomDefaultFamily() { return {}; }
    virtual void clearChatTemplateButton() {}
    virtual QButtonGroup *getBKTemplateButtons() { return nullptr; }
};

VEX_FRONTEND_END_EXPORTS
