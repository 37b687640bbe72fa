#pragma once
// The process-wide guide-tip manager (main thread): once per program version
// it reads the tip definitions of the bundle, resolves their widgets, shows a
// tip frame for each over a nearly transparent cover of the main frame and
// closes them all at the first click. Where the desktop does not composite
// translucent windows, tips and cover are child widgets of the main frame. Its show step also gives the launch
// wizard its first show.
#include "GuideRegister.h"

#include <QMap>
#include <QObject>
#include <QPointer>

class GuideRegisterManager : public QObject
{
    Q_OBJECT
public:
    static GuideRegisterManager *instance();

    void load();
    void registerGuide(const QString &sourceText, const QString &aliginWidgetName, const QString &refrenceWidgetName,
                       const QList<QString> &otherListenedWidgetNames, int watchType, const QString &displayOS);
    void registerGuide(const GuideRegister &guide);
    void registerGuide(const QString &sourceText, QPointer<QWidget> aliginWidget, QPointer<QWidget> refrenceWidget,
                       const QList<QPointer<QWidget>> &listenedWidgets, int watchType, const QString &displayOS);
    void buildGuideTips();
    void beginShow();
    void createCover();
    void closeAll();

    const QMap<QString, GuideRegister> &registers() const { return m_registers; }
    QWidget *cover() const { return m_cover; }
    // The definition file (the bundle's unless a test names another).
    static QString definitionFile();

signals:
    void allShowed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GuideRegisterManager() = default;
    void showStep();
    void showWizardAfterStartupMessages();
    void dropCover();

    QMap<QString, GuideRegister> m_registers;
    QPointer<QWidget> m_cover;
    // The cover is a child widget of this frame (a desktop without compositing).
    bool m_coverInWindow = false;
    QPointer<QWidget> m_coveredView;
    const void *m_lastPress = nullptr;
    quint64 m_lastPressTime = 0;
};
