#pragma once
// Buttons of the chat-widget source's style and template choices, and the
// default-font window of its font section.
#include <vex-text-motion-template-helper.h>

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QPushButton>

class QButtonGroup;
class QLabel;

class ChatTemplate : public QPushButton
{
    Q_OBJECT
public:
    // A style button of the chat template list.
    ChatTemplate(QButtonGroup *group, int id, bool checked);
    // A template button, made by the chat template helper.
    ChatTemplate(QButtonGroup *group, int id, QString name, QString resourcePath, bool isCustom,
                 const QString &backgroundColour);

    void updateTemplateRes(const QString &resourcePath);
    void setEditBtnVisible(bool visible);
    static bool isChatTemplateNameExist(const QString &name);

signals:
    void resetSourceProperties(int id);

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *object, QEvent *e) override;
    void showEvent(QShowEvent *event) override;

private:
    void createFrame(bool isCustom);
    void rename();
    void remove();

    QPointer<QLabel> enableLabel;
    QPointer<QFrame> editFrame;
    QLabel *textLabel = nullptr;
    std::string name;
    QPixmap selectPixmap;
    QPointer<QLabel> iconLabel;
    QString resourcePath;
};

// The default chat fonts as a row of picture buttons; "moreBtn" shows the rest.
class FontSelectionWindow : public QFrame
{
    Q_OBJECT
public:
    FontSelectionWindow(const QList<ITextMotionTemplateHelper::VEXChatDefaultFamily> &families,
                        const QString &currentFamily, QWidget *parent = nullptr);
    QButtonGroup *buttons() const { return group; }

signals:
    void clickFontBtn(QAbstractButton *button);

private:
    QButtonGroup *group = nullptr;
};

// One default chat font: its picture in three looks (normal, hovered, selected).
class FontButton : public QPushButton
{
    Q_OBJECT
public:
    FontButton(const QString &resourceName, int width, int height);
    void updateFontButtonBgm(const QString &picturePath);
    QString currentPicture() const { return picture; }

protected:
    bool event(QEvent *e) override;
    void checkStateSet() override;

private:
    QLabel *pictureLabel = nullptr;
    QString normalPath;
    QString overPath;
    QString selectPath;
    QString picture;
};
