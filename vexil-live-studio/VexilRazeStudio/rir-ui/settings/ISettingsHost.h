#pragma once
// What the settings dialog needs of the product window: the product window
// creates the dialog with its implementation, so this layer reaches none of
// the product's classes. Main thread only.
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QLineEdit;
class QWidget;
class RIRPropertiesView;
struct rir_data;

class ISettingsHost
{
public:
    virtual ~ISettingsHost() = default;

    // True while no output runs, so that output-related settings may change.
    virtual bool settingsCanChange() = 0;
    // The warning that names the output running now; empty while none runs.
    virtual QString outputActivityText() = 0;
    // Calls changed on context's thread, queued, after every start or stop of
    // an output; the connection ends with context.
    virtual QMetaObject::Connection connectOutputStateChanged(QObject *context, std::function<void()> changed) = 0;

    // General page: the account block placed into the page (none by
    // default), its width for eliding the nickname, the signed-in user's
    // cloud business service name (empty for other users) and the scene
    // dock's display method (a VEXSceneDisplay::DisplayMethod), switched
    // and stored.
    virtual QWidget *createAccountView(QWidget *parent) { return nullptr; }
    virtual void setAccountViewWidth(QWidget *view, int width) {}
    virtual QString businessServiceName() { return {}; }
    virtual void setSceneDisplayMethod(int method) {}

    // Advanced page: a completion popup of items under edit; activated runs
    // when the user picks one. False when none was attached (the edit has
    // one already, or the product offers none).
    virtual bool attachCompleter(QWidget *parent, QLineEdit *edit, const QStringList &items,
                                 std::function<void()> activated)
    {
        return false;
    }

    // Video page: switches dual output at once; false when the window refuses
    // (it has then told the user why). Without a window nothing switches.
    virtual bool setDualOutputEnabled(bool enabled) { return false; }

    // Output page: the product's form for an encoder's settings (edited in place; the stream
    // encoder's form adds the product's notes), which calls refreshed after each refresh of its
    // properties. Null: the dialog makes the plain form.
    virtual RIRPropertiesView *createEncoderView(rir_data *settings, const char *encoderId, bool streamEncoder,
                                                 std::function<void(RIRPropertiesView *view)> refreshed)
    {
        return nullptr;
    }
    // Calls switched on context's thread whenever dual output is switched,
    // from the dialog or elsewhere; the connection ends with context.
    virtual QMetaObject::Connection connectDualOutputSwitched(QObject *context, std::function<void(bool on)> switched)
    {
        return {};
    }
};
