#pragma once
// Buttons of the chat-widget source's style and template choices.
#include <QPointer>
#include <QPushButton>

class QButtonGroup;
class QFrame;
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
