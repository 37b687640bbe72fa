#pragma once
// The chat widget's templates (main thread): the built-in looks of the template file
// (the application's copy or the policy library's newer one), the user's own looks
// that the scene collection stores, the default font families, and the template and
// background-frame buttons that the properties view shows.
#include <vex-rsm-model.h>
#include <vex-text-motion-template-helper.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <string>

struct VEXChatTemplateData
{
    int id = 0;
    QString title;
    QString resourcePath;
    QString resourceBackupPath;
    QString backgroundColor;
};

class VEXChatTemplateDataHelper : public QObject, public ITextMotionTemplateHelper
{
    Q_OBJECT

public:
    static VEXChatTemplateDataHelper *instance();

    // The user templates of the scene collection just loaded.
    void getChatTemplateFromsceneCollection(const QJsonArray &array);

    void initTemplateButtons() override;
    QMap<int, QString> getTemplateNames() override { return templateGroupNames; }
    QButtonGroup *getTemplateButtons(const QString &groupName) override;
    void resetButtonStyle() override;
    QString findTemplateGroupStr(const int &id) override;
    int getDefaultTemplateId() override { return defaultTemplateId; }
    QList<QString> getTemplateNameList() override { return templateGroupNames.values(); }
    void removeParent() override;
    QJsonObject defaultTemplateObj(int id) override { return templateObjects.value(id); }
    bool saveCustomObj(const RIRData &settings, int selectedId) override;
    QJsonArray getSaveTemplate() const override { return customTemplates; }
    QSet<QString> getChatTemplateName() const override { return templateNames; }
    void updateCustomTemplateName(const QString &name, int id) override;
    void removeCustomTemplate(int id) override;
    QList<VEXChatDefaultFamily> getChatCustomDefaultFamily() override { return defaultFamilies; }
    void clearChatTemplateButton() override;
    QButtonGroup *getBKTemplateButtons() override { return backgroundButtons; }

    void initchatBKTemplateButtons();
    // Checks the background frames; a failed check downloads them again. callback gets the result.
    void checkChatBkRes(const std::function<void(bool)> &callback);
    void allDownloadedChatBKRes(vex::rsm::Category category, bool ok);
    void raisePropertyView();

    // The name offered for a new user template.
    QString getDefaultTitle() const;
    // The id of a template saved from selectedId: above every known id, with the
    // selected template's last digit; a free id of that digit once past INT_MAX.
    int nextCustomId(int selectedId) const;
    // Reads the template file again (tests: after the policy library changed).
    void reload();

    static constexpr int kMaxCustomTemplates = 10;

signals:
    void loadechatWidgetBKRes(bool isSuccess, bool isUPdate);

private:
    VEXChatTemplateDataHelper();
    void initVEXChatTemplateData();
    void initChatDefaultFamilyData(const QJsonArray &fonts);
    void readCutsomVEXChatTemplateData();
    void initTemplateGroup();
    QJsonObject customTemplateFrom(const RIRData &settings, int selectedId, const QString &title) const;

    QString templateLanguage;
    int defaultTemplateId = 0;
    QMap<int, QString> templateGroupNames;
    QMap<QString, QList<VEXChatTemplateData>> templateLists;
    QMap<QString, QPointer<QButtonGroup>> templateButtonGroups;
    QMap<int, QJsonObject> templateObjects;
    QJsonArray customTemplates;
    QSet<QString> templateNames;
    std::string enteredName;
    QList<VEXChatDefaultFamily> defaultFamilies;
    QPointer<QButtonGroup> backgroundButtons;
};
