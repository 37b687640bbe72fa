/*
 * Separates what a property row needs, abstract models, groups and buttons, from the Qt widgets
 * that implement it. A caller asks a model for buttons, receives a group through a callback,
 * embeds its widget() and listens through connectSlot. Objects are given up through release(),
 * whose effect each implementation chooses.
 */
#pragma once
// Models that give template-list properties their buttons, and the buttons.
#include <QLabel>
#include <QList>
#include <QMovie>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace vex {

class IPropertyModel
{
public:
    virtual ~IPropertyModel() = default;
    // Callers use this instead of delete, because the object may be shared or static.
    virtual void release() = 0;
};

class ITemplateListPropertyModel : public IPropertyModel
{
public:
    class IButtonGroup;
    class IButton
    {
    public:
        virtual ~IButton() = default;
        virtual void release() = 0;
        virtual IButtonGroup *buttonGroup() = 0;
        virtual QPushButton *button() = 0;
        virtual int value() const = 0;
    };
    class IButtonGroup
    {
    public:
        using SelectionCallback = std::function<void(IButton *selected, IButton *previous)>;
        virtual ~IButtonGroup() = default;
        virtual void release() = 0;
        virtual QWidget *widget() = 0;
        virtual IButton *selectedButton() = 0;
        virtual void selectButton(IButton *button) = 0;
        virtual void selectButton(int value) = 0;
        virtual void selectFirstButton() = 0;
        virtual int buttonCount() = 0;
        virtual IButton *button(int index) = 0;
        virtual IButton *fromValue(int value) = 0;
        // The previous button passed to the callback is null on the first selection.
        virtual void connectSlot(QObject *receiver, const SelectionCallback &callback) = 0;
    };
    using ResultCallback = std::function<void(bool success, IButtonGroup *group)>;
    // The result may arrive during this call or later. The group is null on failure, and also when
    // loading succeeded with no templates.
    virtual void getButtons(QObject *receiver, const std::function<void()> &loading, const ResultCallback &result) = 0;
};

} // namespace vex

class VEXTemplateButtonGroup;

class VEXTemplateButton : public QPushButton, public vex::ITemplateListPropertyModel::IButton
{
    Q_OBJECT
    Q_PROPERTY(bool fullGif READ fullGif WRITE setFullGif)
public:
    // Empty tag type that only picks the constructor for a button outside any group.
    struct UseForTextMotion
    {
    };
    explicit VEXTemplateButton(VEXTemplateButtonGroup *group);
    VEXTemplateButton(QWidget *parent, UseForTextMotion);

    void attachGifResource(const QString &path, int value);
    void setGroupName(const QString &name) { groupName = name; }
    QString getGroupName() const { return groupName; }
    void setTemplateText(const QString &text);
    bool fullGif() const { return full; }
    void setFullGif(bool on) { full = on; }
    void setCheckedState(bool checked);
    QLabel *borderLabel() const { return border; }

    // Deferred deletion, so it can be called from a slot of this very button.
    void release() override { deleteLater(); }
    vex::ITemplateListPropertyModel::IButtonGroup *buttonGroup() override;
    QPushButton *button() override { return this; }
    int value() const override { return buttonValue; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();

    // A member, not a child object: it lives exactly as long as the button whose label shows it.
    QMovie movie;
    bool full = false;
    QString groupName;
    // Identifies the template in findButton; it stays 0 until attachGifResource is called.
    int buttonValue = 0;
    QLabel *picture = nullptr;
    // Lies over the picture and carries the "checked" property that stylesheets use for the
    // selection frame.
    QLabel *border = nullptr;
};

// The text-motion helper's template button.
class TextMotionTemplateButton : public VEXTemplateButton
{
    Q_OBJECT
public:
    struct TextMotionTemplateData
    {
        QString a, b, c, d;
    };
    explicit TextMotionTemplateButton(QWidget *parent = nullptr) : VEXTemplateButton(parent, UseForTextMotion()) {}
    void setTemplateData(const TextMotionTemplateData &data) { templateData = data; }

private:
    TextMotionTemplateData templateData;
};

class VEXTemplateButtonGroup : public QWidget, public vex::ITemplateListPropertyModel::IButtonGroup
{
    Q_OBJECT
public:
    using IButton = vex::ITemplateListPropertyModel::IButton;

    explicit VEXTemplateButtonGroup(QWidget *parent = nullptr);

    // Connects and lists the button but does not reparent it; the group constructor of
    // VEXTemplateButton has already made the group its parent.
    void addButton(VEXTemplateButton *button);
    VEXTemplateButton *findButton(int value) const;
    void selectButton(VEXTemplateButton *button);

    void release() override { deleteLater(); }
    QWidget *widget() override { return this; }
    // Null until a first selection is made.
    IButton *selectedButton() override { return selected; }
    void selectButton(IButton *button) override;
    void selectButton(int value) override;
    void selectFirstButton() override;
    int buttonCount() override { return int(buttons.size()); }
    // The index must be from 0 to buttonCount() - 1, since QList::at does not accept others.
    IButton *button(int index) override { return buttons.at(index); }
    // Null when no button has the value; with duplicates the first one added wins.
    IButton *fromValue(int value) override { return findButton(value); }
    void connectSlot(QObject *receiver, const SelectionCallback &callback) override;

signals:
    void selectedChanged(VEXTemplateButton *selected, VEXTemplateButton *previous);

private:
    QList<VEXTemplateButton *> buttons;
    VEXTemplateButton *selected = nullptr;
};

class VEXTemplateListPropertyModel : public QObject, public vex::ITemplateListPropertyModel
{
    Q_OBJECT
public:
    struct Template
    {
        int value = 0;
        QString imagePath;
        QString extra1;
        QString extra2;
    };
    void getButtons(QObject *receiver, const std::function<void()> &loading, const ResultCallback &result) override;

protected:
    // Called once, on the first request. An implementation fills templates, sets state to 2 or 3
    // and then calls invokeResults, at once or later; until then requests stay queued.
    virtual void doInit() = 0;
    void invokeResults();
    // Despite being a plain const getter in form, it creates a new widget tree per call, so two
    // requesters never share buttons.
    VEXTemplateButtonGroup *group() const;

    // 0 is not started, 1 loading, 2 loaded and 3 failed. Only 2 and 3 let results go out.
    int state = 0;
    QList<Template> templates;
    // The QPointer turns null when a receiver is destroyed, which cancels its request.
    QList<QPair<QPointer<QObject>, ResultCallback>> pending;
};

class VEXViewerCountTemplateListPropertyModel : public VEXTemplateListPropertyModel
{
    Q_OBJECT
public:
    static VEXViewerCountTemplateListPropertyModel *instance();
    // Does nothing because instance() returns a function-local static that must not be deleted.
    void release() override {}

protected:
    void doInit() override;
};
