/*
 * Gives properties forms one way to reach shared template buttons, template names and stored
 * template objects, all addressed by integer template ids. The text-motion refresh has the buttons
 * built first and only then rebuilds the page that shows them. Calls with a default body answer
 * with empty data, false or null, so an implementation overrides just what its source type
 * supports.
 */
#pragma once
// The process-wide keeper of template buttons of the text-motion and chat-widget
// sources; forms place its buttons and hand them back before they go.
#include <rir/rir.hpp>

#include <QButtonGroup>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class ITextMotionTemplateHelper
{
public:
    struct VEXChatDefaultFamily
    {
        QString webFamily;
        QString qtFamily;
        QString uiName;
        int fontSize = 0;
        int weight = 0;
        int index = 0;
        int width = 0;
        QString resourceName;
    };

    virtual ~ITextMotionTemplateHelper() = default;

    virtual void initTemplateButtons() = 0;
    virtual QMap<int, QString> getTemplateNames() = 0;
    virtual QButtonGroup *getTemplateButtons(const QString &groupKey) = 0;
    virtual void resetButtonStyle() = 0;
    virtual QString findTemplateGroupStr(const int &templateId) = 0;
    virtual int getDefaultTemplateId() = 0;
    virtual QStringList getTemplateNameList() = 0;
    virtual void removeParent() = 0;
    virtual RIRData defaultTemplateObj(int) { return RIRData(); }
    virtual bool saveCustomObj(const RIRData &, int) { return false; }
    virtual RIRData getSaveTemplate() { return RIRData(); }
    virtual QSet<QString> getChatTemplateName() { return {}; }
    virtual void updateCustomTemplateName(const QString &, int) {}
    virtual void removeCustomTemplate(int) {}
    virtual QList<VEXChatDefaultFamily> getChatCustomDefaultFamily() { return {}; }
    virtual void clearChatTemplateButton() {}
    // Null is the default answer, so a caller checks the group before it lays out buttons, as
    // addCTBKTemplate does.
    virtual QButtonGroup *getBKTemplateButtons() { return nullptr; }
};
