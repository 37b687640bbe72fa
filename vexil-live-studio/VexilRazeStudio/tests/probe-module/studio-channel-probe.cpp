// A plug-in module for the command-line test: it turns on the switch of the first custom server
// channel in the channels bar, as a user would, and writes "selected" to the JSON file that
// VEX_CHANNEL_PROBE_REPORT names once the channel is on.
#include "probe-report.h"

#include <rir-frontend-api.h>
#include <rir/rir-module.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTest>
#include <QTimer>

RIR_DECLARE_MODULE()

namespace {

void writeReport(const QJsonObject &report)
{
    vex_probe_write_report(qEnvironmentVariable("VEX_CHANNEL_PROBE_REPORT"), report);
}

bool inside(const QWidget *widget, const char *className)
{
    for (const QWidget *parent = widget; parent; parent = parent->parentWidget())
        if (parent->inherits(className))
            return true;
    return false;
}

QAbstractButton *channelSwitch()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button && button->objectName() == QLatin1String("EnableSwitch") && button->isEnabled() &&
            inside(button, "ChannelCapsule"))
            return button;
    }
    return nullptr;
}

// The channels menu's refresh (its third entry) fetches the account's channels again, as a user
// asks for them when they did not come with the start.
void refreshTheChannels()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *menu = qobject_cast<QMenu *>(widget);
            menu && menu->objectName() == QLatin1String("MyChannelsMenu") && menu->actions().size() > 2) {
            menu->actions().at(2)->trigger();
            return;
        }
}

void selectTheChannel()
{
    auto *watch = new QTimer(QApplication::instance());
    auto *ticks = new int(0);
    QObject::connect(watch, &QObject::destroyed, [ticks] { delete ticks; });
    QObject::connect(watch, &QTimer::timeout, watch, [watch, ticks] {
        QAbstractButton *onOff = channelSwitch();
        if (!onOff) {
            if (++*ticks % 50 == 0)
                refreshTheChannels();
            return;
        }
        if (!onOff->isChecked()) {
            // A switch that a click on its middle does not reach is toggled by its own click.
            if (++*ticks % 5 == 0)
                onOff->click();
            else if (*ticks % 5 == 1)
                QTest::mouseClick(onOff, Qt::LeftButton);
            return;
        }
        watch->stop();
        writeReport({{"selected", true}});
    });
    watch->start(200);
}

void onEvent(enum rir_frontend_event event, void *)
{
    if (event == RIR_FRONTEND_EVENT_FINISHED_LOADING)
        selectTheChannel();
}

} // namespace

bool rir_module_load(void)
{
    rir_frontend_add_event_callback(onEvent, nullptr);
    return true;
}

void rir_module_unload(void)
{
    rir_frontend_remove_event_callback(onEvent, nullptr);
}

const char *rir_module_description(void)
{
    return "Channel selection probe";
}
