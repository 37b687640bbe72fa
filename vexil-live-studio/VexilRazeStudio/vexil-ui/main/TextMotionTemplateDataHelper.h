#pragma once
// The text-motion source's templates (main thread): one non-exclusive button group
// per template group of the "textTemplatePC" category, one button per installed
// template whose version condition the program meets; one template checked at a time.
#include <vex-text-motion-template-helper.h>

#include <QButtonGroup>
#include <QMap>
#include <QObject>
#include <QPointer>

class TextMotionTemplateDataHelper : public QObject, public ITextMotionTemplateHelper
{
    Q_OBJECT

public:
    explicit TextMotionTemplateDataHelper(QObject *parent = nullptr);

    void initTemplateButtons() override;
    QMap<int, QString> getTemplateNames() override;
    QButtonGroup *getTemplateButtons(const QString &groupName) override;
    void resetButtonStyle() override;
    QString findTemplateGroupStr(const int &templateId) override;
    int getDefaultTemplateId() override;
    QList<QString> getTemplateNameList() override;
    void removeParent() override;

    void updateButtonsStyle() const;

private:
    QButtonGroup *groupOf(const QString &key);

    QMap<QString, QPointer<QButtonGroup>> groups;
};
