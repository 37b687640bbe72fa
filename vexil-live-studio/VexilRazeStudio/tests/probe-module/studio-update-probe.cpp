// A plug-in module for the update program test. In the first run it answers the offered
// release's dialog "update now" as a user would; the run the update restarts downloads and
// installs the package by itself; the installed program's run reports its bundle once its
// main window was built. With VEX_UPDATE_PROBE_ONLY_OFFER set it only reports the dialog it
// found (at the first show or after the check, mandatory or not). The JSON report is the
// file VEX_UPDATE_PROBE_REPORT names.
#include "probe-report.h"

#include <rir-frontend-api.h>
#include <rir/rir-module.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>

RIR_DECLARE_MODULE()

namespace {

QString reportPath()
{
    return qEnvironmentVariable("VEX_UPDATE_PROBE_REPORT");
}

QJsonObject readReport()
{
    QFile file(reportPath());
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

void writeReport(const QJsonObject &report)
{
    vex_probe_write_report(reportPath(), report);
}

QString bundleDir()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

// The update dialog of the first show: "update now". Without one after a while, the title
// bar's logo asks for the check as a user would.
void acceptTheUpdate()
{
    auto *answer = new QTimer(QCoreApplication::instance());
    auto *ticks = new int(0);
    QObject::connect(answer, &QTimer::destroyed, [ticks] { delete ticks; });
    QObject::connect(answer, &QTimer::timeout, answer, [answer, ticks] {
        // The click runs the check and its dialog in a loop of their own: outside this timer's call.
        if (++*ticks == 100)
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *logo = widget->findChild<QPushButton *>(QStringLiteral("logo_update"))) {
                    QTimer::singleShot(0, logo, [logo] { QTest::mouseClick(logo, Qt::LeftButton); });
                    break;
                }
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *now =
                widget->isVisible() ? widget->findChild<QPushButton *>(QStringLiteral("nowUpdateBtn")) : nullptr;
            if (!now || !now->isVisible())
                continue;
            answer->stop();
            QJsonObject report = readReport();
            auto *next = widget->findChild<QPushButton *>(QStringLiteral("nextUpdateBtn"));
            const QJsonObject offer{{"atFirstShow", *ticks < 100}, {"mandatory", !next || !next->isVisible()}};
            if (qEnvironmentVariableIsSet("VEX_UPDATE_PROBE_ONLY_OFFER")) {
                // Only what was offered: the dialog stays for the program's end.
                report.insert("offered", offer);
                writeReport(report);
                return;
            }
            report.insert("accepted", QJsonObject{{"bundle", bundleDir()}, {"offer", offer}});
            writeReport(report);
            QTest::mouseClick(now, Qt::LeftButton);
            return;
        }
    });
    answer->start(100);
}

void onEvent(enum rir_frontend_event event, void *)
{
    if (event != RIR_FRONTEND_EVENT_FINISHED_LOADING)
        return;
    QJsonObject report = readReport();
    if (!report.contains(QLatin1String("accepted"))) {
        acceptTheUpdate();
        return;
    }
    // The run after the install: what it found.
    QFile info(bundleDir() + QStringLiteral("/data/bundle-info.json"));
    const QJsonObject bundle =
        info.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(info.readAll()).object() : QJsonObject();
    report.insert("installedRun",
                  QJsonObject{{"bundle", bundleDir()},
                              {"version", bundle.value(QStringLiteral("CFBundleShortVersionString"))},
                              {"arguments", QJsonArray::fromStringList(QCoreApplication::arguments())}});
    writeReport(report);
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
    return "Update install probe";
}
