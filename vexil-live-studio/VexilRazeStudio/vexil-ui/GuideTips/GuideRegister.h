#pragma once
// One guide-tip definition with the widgets it resolved to, the conversion of
// a definition file entry and the lookup of widgets by object-name paths.
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class VEXGuideTipsFrame;

struct GuideRegister
{
    QString sourceText;
    QString aliginWidgetName;
    QString refrenceWidgetName;
    QList<QString> otherListenedWidgetNames;
    QString displayOS;
    int watchType = 1;
    bool isBuilt = false;
    QPointer<QWidget> aliginWidget;
    QPointer<QWidget> refrenceWidget;
    QList<QPointer<QWidget>> listenedWidgets;
    QPointer<VEXGuideTipsFrame> tipFrame;
};

GuideRegister convertJsonToGuideRegister(const QJsonObject &object);
void buildGuideTip(GuideRegister &guide);
VEXGuideTipsFrame *createTipFrameFromRegister(GuideRegister &guide);

QWidget *getWidget(const QString &name, QWidget *root);
QWidget *getWidget(const QList<QString> &names, QWidget *root);
QWidget *getWidgetFromTop(const QString &name);
QWidget *getWidgetFromTop(const QList<QString> &names);
QList<QPointer<QWidget>> getWidgets(const QList<QString> &names);
