#pragma once
// The binding of one property to its editing widget: writes each edit into the
// view's settings, sends the update callback once per burst of edits and lets
// the property decide whether the form is rebuilt.
#include <rir/rir.hpp>

#include <vex-async.h>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class RIRPropertiesView;
class QWidget;

class WidgetInfo : public QObject, public std::enable_shared_from_this<WidgetInfo>
{
    Q_OBJECT
    friend class RIRPropertiesView;

public:
    WidgetInfo(RIRPropertiesView *view, rir_property_t *property, QWidget *widget);
    ~WidgetInfo() override;
    // Delivers a burst of edits still waiting for its timer now.
    void settlePendingUpdate();

    virtual void ListChanged(const char *setting);

    void ControlChangedToRefresh(const char *setting);
    void BoolChanged(const char *setting);
    void IntChanged(const char *setting);
    void FloatChanged(const char *setting);
    void TextChanged(const char *setting);
    bool PathChanged(const char *setting);
    void DeviceChanged(int index, QString deviceText, bool isAvCapture, bool isLensMobile);
    bool ColorChangedInternal(const char *setting, bool alpha);
    bool ColorChanged(const char *setting) { return ColorChangedInternal(setting, false); }
    bool ColorAlphaChanged(const char *setting) { return ColorChangedInternal(setting, true); }
    bool FontChanged(const char *setting);
    void GroupChanged(const char *setting);
    void EditableListChanged();
    void ButtonClicked();
    void setIsControlChanging(bool changing);
    void TogglePasswordText(bool show);

    rir_property_t *boundProperty() const { return property; }
    QWidget *boundWidget() const { return widget; }

public slots:
    virtual void ControlChanged();
    void CheckValue();
    void EditListAdd();
    void EditListAddText();
    void EditListAddFiles();
    void EditListAddDir();
    void EditListRemove();
    void EditListEdit();
    void EditListUp();
    void EditListDown();

protected:
    RIRPropertiesView *view;
    rir_property_t *property;
    QWidget *widget;
    QPointer<QTimer> deferredUpdateTimer;
    bool updatePending = false;
    RIRData oldSettingsCache;

private:
    void deferredUpdate();
    // True while the view lives and this binding is one of its current rows.
    bool isShown() const;
};
