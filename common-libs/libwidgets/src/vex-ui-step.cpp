#include "vex-ui-step.h"

#include "vex-ui-modal.h"
#include "widgets-base.h"
#include "widgets-log.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMetaMethod>
#include <QWidget>

#include <private/qmetaobject_p.h>
#include <private/qobject_p.h>

namespace {

constexpr const char *k_uiSteps = "ui-steps";

QString stringProperty(const QObject *object, const char *name)
{
    const QVariant value = object->property(name);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return {};
}

QString signalNameProperty(const QObject *object)
{
    const QVariant value = object->property("ui-step.signalName");
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return {};
}

bool boolProperty(const QObject *object, const char *name)
{
    const QVariant value = object->property(name);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

QString textOf(const QVariant &value)
{
    return value.isValid() ? value.toString() : QString();
}

bool isToplevelView(QObject *object)
{
    return object->isWidgetType() && vex_is_toplevel_view(static_cast<QWidget *>(object));
}

QString lookupModule(QObject *sender)
{
    for (QObject *o = sender; o; o = o->parent()) {
        QString module = stringProperty(o, "ui-step.moduleName");
        if (module.isEmpty())
            module = stringProperty(o, "log.moduleName");
        if (!module.isEmpty())
            return module;
        if (isToplevelView(o))
            break;
    }
    return QStringLiteral("libwidget");
}

QString withData(const QString &action, const QString &data)
{
    if (data.isEmpty())
        return action;
    return action + QStringLiteral(" <") + data + QLatin1Char('>');
}

void logStep(const QString &module, const QString &control, const QString &action)
{
    const QByteArray m = module.toUtf8();
    const QByteArray c = control.toUtf8();
    const QByteArray a = action.toUtf8();
    VEXW_UI_STEP(m.constData(), c.constData(), a.constData());
}

bool describedStep(QObject *sender, const QString &signalName)
{
    const QVariant steps = sender->property(k_uiSteps);
    if (steps.typeId() != QMetaType::QVariantHash)
        return false;
    const QVariant entryValue = steps.toHash().value(signalName);
    if (entryValue.typeId() != QMetaType::QVariantHash)
        return false;
    const QVariantHash entry = entryValue.toHash();
    const auto flag = [&entry](const char *key) {
        const QVariant v = entry.value(QLatin1String(key));
        return v.typeId() == QMetaType::Bool && v.toBool();
    };
    if (!flag("customButton") && !flag("customControl"))
        return false;
    QString module = entry.value(QStringLiteral("moduleName")).toString();
    if (module.isEmpty())
        module = lookupModule(sender);
    const QString control = vex_uistep_control_text(sender, entry.value(QStringLiteral("controlFullname")).toString(),
                                                    entry.value(QStringLiteral("controls")).toString(),
                                                    entry.value(QStringLiteral("additional")).toString());
    const QByteArray getter = QStringLiteral("ui-steps.%1.getActionData").arg(signalName).toUtf8();
    const QString data = textOf(vex::ui::detail::callObjectGetter(sender, getter));
    logStep(module, control, withData(entry.value(QStringLiteral("action")).toString(), data));
    return true;
}

void logOwnStep(QObject *sender, const QString &action)
{
    const QString control = vex_uistep_control_text(sender, stringProperty(sender, "ui-step.controlFullname"),
                                                    stringProperty(sender, "ui-step.controls"),
                                                    stringProperty(sender, "ui-step.additional"));
    logStep(lookupModule(sender), control, action);
}

// Runs for every signal of every object in the process, including objects of libraries built
// without type information (the browser engine's items, some still being constructed), whose
// dynamic type the vptr check cannot read. Only widgets go further.
__attribute__((no_sanitize("vptr"))) void recordSignal(QObject *sender, int signalIndex, void **)
{
    if (vex::ui::detail::appExiting() || !sender || !sender->isWidgetType())
        return;

    const QMetaMethod method = QMetaObjectPrivate::signal(sender->metaObject(), signalIndex);
    if (!method.isValid())
        return;
    const QString emitted = QString::fromLatin1(method.name());

    QString expected = signalNameProperty(sender);
    const bool isButton = sender->inherits("QAbstractButton");
    const bool customButton = !isButton && boolProperty(sender, "ui-step.customButton");
    const bool customControl = !isButton && !customButton && boolProperty(sender, "ui-step.customControl");

    if ((isButton || customButton || customControl) && expected.isEmpty())
        expected = QStringLiteral("clicked");

    if ((isButton || customButton) && emitted == expected) {
        QString action = stringProperty(sender, "ui-step.action");
        if (action.isEmpty())
            action = QStringLiteral("Click");
        QString data = textOf(vex::ui::detail::callObjectGetter(sender, "ui-step.getActionData"));
        if (data.isEmpty()) {
            if (auto *check = qobject_cast<QCheckBox *>(sender))
                data = check->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
        }
        logOwnStep(sender, withData(action, data));
        return;
    }
    if (customControl && emitted == expected) {
        QString action = stringProperty(sender, "ui-step.action");
        if (action.isEmpty())
            action = emitted;
        const QString data = textOf(vex::ui::detail::callObjectGetter(sender, "ui-step.getActionData"));
        logOwnStep(sender, withData(action, data));
        return;
    }
    describedStep(sender, emitted);
}

QSignalSpyCallbackSet g_spyCallbacks = {recordSignal, nullptr, nullptr, nullptr};

struct RecorderInstaller
{
    RecorderInstaller() { qt_register_signal_spy_callbacks(&g_spyCallbacks); }
};

const RecorderInstaller g_recorderInstaller;

void describe(QObject *object, const char *kind, const QString &signal, const QString &moduleName,
              const QString &controlFullname, const QString &controls, const QString &additional, const QString &action,
              const vex_uistep_getter_t &getActionData)
{
    if (!object)
        return;
    const QVariant current = object->property(k_uiSteps);
    QVariantHash steps = current.typeId() == QMetaType::QVariantHash ? current.toHash() : QVariantHash();
    QVariantHash entry = steps.value(signal).toHash();
    entry.insert(QLatin1String(kind), true);
    entry.insert(QStringLiteral("moduleName"), moduleName);
    entry.insert(QStringLiteral("controlFullname"), controlFullname);
    entry.insert(QStringLiteral("controls"), controls);
    entry.insert(QStringLiteral("additional"), additional);
    entry.insert(QStringLiteral("action"), action);
    steps.insert(signal, entry);
    object->setProperty(k_uiSteps, steps);
    if (getActionData)
        vex::ui::detail::addObjectGetter(object, QStringLiteral("ui-steps.%1.getActionData").arg(signal).toUtf8(),
                                         getActionData);
}

} // namespace

QString vex_uistep_control_text(QObject *sender, const QString &fullName, const QString &controls,
                                const QString &additional)
{
    if (!fullName.isEmpty())
        return fullName;
    QStringList parts;
    for (QObject *o = sender; o; o = o->parent()) {
        parts.prepend(QString::fromLatin1(o->metaObject()->className()) + QLatin1Char('[') + o->objectName() +
                      QLatin1Char(']'));
        if (isToplevelView(o))
            break;
    }
    QString text = parts.join(QStringLiteral("->"));
    if (!controls.isEmpty())
        text += QLatin1Char(' ') + controls;
    if (!additional.isEmpty())
        text += QLatin1Char(' ') + additional;
    return text;
}

void vex_button_uistep_custom(QObject *object, const QString &signal, const QString &moduleName,
                              const QString &controlFullname, const QString &controls, const QString &additional,
                              const QString &action, const vex_uistep_getter_t &getActionData)
{
    describe(object, "customButton", signal, moduleName, controlFullname, controls, additional, action, getActionData);
}

void vex_control_uistep_custom(QObject *object, const QString &signal, const QString &moduleName,
                               const QString &controlFullname, const QString &controls, const QString &additional,
                               const QString &action, const vex_uistep_getter_t &getActionData)
{
    describe(object, "customControl", signal, moduleName, controlFullname, controls, additional, action, getActionData);
}

void vex_button_uistep_custom(QObject *object, const vex_uistep_getter_t &getActionData)
{
    vex_button_uistep_custom(object, QStringLiteral("clicked"), {}, {}, {}, {}, QStringLiteral("Click"), getActionData);
}

void vex_button_uistep_custom(QObject *object, const QString &signal, const vex_uistep_getter_t &getActionData)
{
    vex_button_uistep_custom(object, signal, {}, {}, {}, {}, QStringLiteral("Click"), getActionData);
}

void vex_button_uistep_custom(QObject *object, const QString &signal, const QString &action,
                              const vex_uistep_getter_t &getActionData)
{
    vex_button_uistep_custom(object, signal, {}, {}, {}, {}, action, getActionData);
}

void vex_button_uistep_custom(QObject *object, const QString &signal, const QString &moduleName, const QString &action,
                              const vex_uistep_getter_t &getActionData)
{
    vex_button_uistep_custom(object, signal, moduleName, {}, {}, {}, action, getActionData);
}

void vex_button_uistep_custom(QObject *object, const QString &signal, const QString &moduleName,
                              const QString &controlFullname, const QString &action,
                              const vex_uistep_getter_t &getActionData)
{
    vex_button_uistep_custom(object, signal, moduleName, controlFullname, {}, {}, action, getActionData);
}

void vex_button_uistep_custom(QObject *object, const QString &signal, const QString &moduleName,
                              const QString &controls, const QString &additional, const QString &action,
                              const vex_uistep_getter_t &getActionData)
{
    vex_button_uistep_custom(object, signal, moduleName, {}, controls, additional, action, getActionData);
}

void vex_control_uistep_custom(QObject *object, const QString &signal, const QString &action,
                               const vex_uistep_getter_t &getActionData)
{
    vex_control_uistep_custom(object, signal, {}, {}, {}, {}, action, getActionData);
}

void vex_control_uistep_custom(QObject *object, const QString &signal, const QString &moduleName, const QString &action,
                               const vex_uistep_getter_t &getActionData)
{
    vex_control_uistep_custom(object, signal, moduleName, {}, {}, {}, action, getActionData);
}

void vex_control_uistep_custom(QObject *object, const QString &signal, const QString &moduleName,
                               const QString &controlFullname, const QString &action,
                               const vex_uistep_getter_t &getActionData)
{
    vex_control_uistep_custom(object, signal, moduleName, controlFullname, {}, {}, action, getActionData);
}

void vex_control_uistep_custom(QObject *object, const QString &signal, const QString &moduleName,
                               const QString &controls, const QString &additional, const QString &action,
                               const vex_uistep_getter_t &getActionData)
{
    vex_control_uistep_custom(object, signal, moduleName, {}, controls, additional, action, getActionData);
}
